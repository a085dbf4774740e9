#include "DialogBase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "SkinKit.h"
#include "WindowTitleBar.h"

bool CanPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CDialogBase::CDialogBase(QWidget* parent, QSize clientSize) : QDialog(parent), m_client(new QWidget(this))
{
    m_client->setObjectName(SkinKitClientAreaName);
    m_client->setGeometry(0, 0, clientSize.width(), clientSize.height());
    // The client area is painted with every frame of the dialog, skinned or not.
    m_client->installEventFilter(this);
}

bool CDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_client->removeEventFilter(this);
        // Queued: it runs after this paint, once the frame has been flushed.
        QTimer::singleShot(0, this, [this] { OnFirstPainted(); });
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogBase::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDialogBase::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible && !m_titleBar) {
        DrawOwnTitleBarWhereQtWould();
    }
}

// Qt's wayland platform draws a title bar of its own where the compositor leaves frames to its
// clients (weston, GNOME Shell), with a maximise button whatever the window's flags say; it has
// made it by the time the window is shown, and only then do the frame's margins tell. The window
// then has not drawn its first frame yet: it loses Qt's bar in place and gets the style's.
void CDialogBase::DrawOwnTitleBarWhereQtWould()
{
    QWindow* handle = windowHandle();
    if (CanPlaceWindows() || !handle || (windowFlags() & Qt::FramelessWindowHint) || handle->frameMargins().isNull()) {
        return;
    }
    const Qt::WindowFlags flags = windowFlags() | Qt::FramelessWindowHint;
    overrideWindowFlags(flags);
    handle->setFlags(flags);
    m_titleBar = new CWindowTitleBar(this);
    m_titleBar->show();
    const QSize outer = m_client->size().grownBy(FrameMargins());
    if (minimumSize() == maximumSize()) {
        setFixedSize(outer);
    } else {
        resize(outer);
    }
    PlaceClient();
}

QMargins CDialogBase::FrameMargins() const
{
    if (const auto skinFrame = SkinKitFrameMargins(this)) {
        return *skinFrame;
    }
    return m_titleBar ? QMargins(0, m_titleBar->height(), 0, 0) : QMargins();
}

void CDialogBase::PlaceClient()
{
    if (m_titleBar) {
        m_titleBar->setGeometry(0, 0, width(), m_titleBar->height());
    }
    m_client->setGeometry(rect().marginsRemoved(FrameMargins()));
}

void CDialogBase::resizeEvent(QResizeEvent* event)
{
    PlaceClient();
    QDialog::resizeEvent(event);
}

void CDialogBase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    static constexpr Qt::WindowStates refused = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (event->type() == QEvent::WindowStateChange && (windowState() & refused)) {
        QTimer::singleShot(0, this, [this] {
            if (windowState() & refused) {
                setWindowState(windowState() & ~refused);
            }
        });
    }
}
