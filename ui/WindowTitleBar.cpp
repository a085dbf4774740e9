#include "WindowTitleBar.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QWindow>

CWindowTitleBar::CWindowTitleBar(QWidget* window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("WindowTitleBar"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QStyleOptionTitleBar option;
    InitStyleOption(&option);
    setFixedHeight(style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this));
    m_window->installEventFilter(this);
}

void CWindowTitleBar::InitStyleOption(QStyleOptionTitleBar* option) const
{
    option->initFrom(this);
    option->rect = rect();
    option->text = m_window->windowTitle();
    option->icon = m_window->windowIcon();
    // The window's own flags, which ask for no maximise button, without the frameless flag that
    // keeps Qt from drawing its own bar.
    option->titleBarFlags = m_window->windowFlags() & ~Qt::FramelessWindowHint;
    option->titleBarState = m_window->windowState();
    option->subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | QStyle::SC_TitleBarMinButton |
                          QStyle::SC_TitleBarCloseButton;
    if (m_window->isActiveWindow()) {
        option->state |= QStyle::State_Active;
        option->titleBarState |= QStyle::State_Active;
    } else {
        option->state &= ~QStyle::State_Active;
    }
    option->activeSubControls = m_pressed != QStyle::SC_None ? m_pressed : m_hovered;
    if (m_pressed != QStyle::SC_None) {
        option->state |= QStyle::State_Sunken;
    } else if (m_hovered != QStyle::SC_None) {
        option->state |= QStyle::State_MouseOver;
    }
}

QStyle::SubControl CWindowTitleBar::ControlAt(const QPoint& point) const
{
    QStyleOptionTitleBar option;
    InitStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, point, this);
}

bool CWindowTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::WindowStateChange:
        case QEvent::ActivationChange:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CWindowTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTitleBar option;
    InitStyleOption(&option);
    // The style rounds the bar's corners; the window itself is square.
    painter.fillRect(rect(), palette().window());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

void CWindowTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // A right click reaches the window as a context menu event, which opens its system menu.
        event->ignore();
        return;
    }
    const QStyle::SubControl control = ControlAt(event->position().toPoint());
    if (control == QStyle::SC_TitleBarMinButton || control == QStyle::SC_TitleBarCloseButton) {
        m_pressed = control;
        update();
    } else if (control == QStyle::SC_TitleBarSysMenu) {
        QStyleOptionTitleBar option;
        InitStyleOption(&option);
        OpenSystemMenu(
            style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, this).bottomLeft());
    } else if (QWindow* handle = m_window->windowHandle()) {
        handle->startSystemMove();
    }
    event->accept();
}

void CWindowTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    const QStyle::SubControl control = ControlAt(event->position().toPoint());
    const QStyle::SubControl hovered =
        control == QStyle::SC_TitleBarMinButton || control == QStyle::SC_TitleBarCloseButton ? control
                                                                                             : QStyle::SC_None;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void CWindowTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed == QStyle::SC_None) {
        return;
    }
    const QStyle::SubControl pressed = m_pressed;
    m_pressed = QStyle::SC_None;
    update();
    // A button acts when the press ends on it, as a push button does.
    if (ControlAt(event->position().toPoint()) != pressed) {
        return;
    }
    if (pressed == QStyle::SC_TitleBarMinButton) {
        m_window->showMinimized();
    } else {
        m_window->close();
    }
}

// A double click on a caption maximises a window that can be; this one cannot, and the click must
// not reach the dialog's background, where a double click closes it.
void CWindowTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CWindowTitleBar::leaveEvent(QEvent*)
{
    if (m_hovered != QStyle::SC_None) {
        m_hovered = QStyle::SC_None;
        update();
    }
}

void CWindowTitleBar::OpenSystemMenu(const QPoint& at)
{
    QContextMenuEvent menu(QContextMenuEvent::Mouse, mapTo(m_window, at), mapToGlobal(at));
    QCoreApplication::sendEvent(m_window, &menu);
}
