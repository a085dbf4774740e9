/*
 * Draws a skinned window's borders, caption and buttons, and turns mouse input on them into
 * moving, minimising, closing or opening a menu. The frame is a child that covers the whole window
 * and filters the window's events, so that a resize refits it, the client area and the window
 * shape. PartRect is the single source of the part positions for both painting and hit testing.
 * The mouse handlers record the hovered and pressed parts, and PaintButton reads them at the next
 * repaint.
 */
#include "SkinKitFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>
#include <cmath>

#include "SkinKitNames.h"

namespace {

QLinearGradient VerticalGradient(const QGradientStops& stops, const QRect& rect, const QColor& fallback)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // A skin may leave a gradient out; the area is then filled evenly with the fallback colour.
    if (stops.isEmpty()) {
        gradient.setColorAt(0, fallback);
        gradient.setColorAt(1, fallback);
    } else {
        gradient.setStops(stops);
    }
    return gradient;
}

}  // namespace

CSkinFrame::CSkinFrame(QWidget* window, std::shared_ptr<const SkinData> skin)
    : QWidget(window), m_window(window), m_skin(std::move(skin))
{
    setObjectName(QStringLiteral("SkinFrame"));
    // Without tracking, move events arrive only while a button is held, and the buttons would show
    // no hover state.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A window with a client-area child gets that child placed by FitToWindow. Otherwise the
    // layout has to make room: margins of 9 on all sides plus a frame of 4, 28, 4, 4 become 13,
    // 37, 13, 13. The old margins are kept for the destructor.
    if (QLayout* layout = m_window->layout();
        layout && !m_window->findChild<QWidget*>(SkinKitClientAreaName, Qt::FindDirectChildrenOnly)) {
        m_oldLayoutMargins = layout->contentsMargins();
        layout->setContentsMargins(m_oldLayoutMargins + Margins());
        m_adjustedLayout = true;
    }
    m_window->installEventFilter(this);
    FitToWindow();
    // A new child starts on top of its siblings and would cover the dialog's controls.
    lower();
}

CSkinFrame::~CSkinFrame()
{
    // The layout is asked for again because the window may no longer have one by the time the
    // frame goes.
    if (m_adjustedLayout && m_window->layout()) {
        m_window->layout()->setContentsMargins(m_oldLayoutMargins);
    }
    m_window->clearMask();
}

void CSkinFrame::FitToWindow()
{
    setGeometry(m_window->rect());
    // Looked up on every call, so a client area created after the frame is placed at the next
    // resize.
    if (auto* client = m_window->findChild<QWidget*>(SkinKitClientAreaName, Qt::FindDirectChildrenOnly)) {
        client->setGeometry(m_window->rect().marginsRemoved(Margins()));
    }
    UpdateMask();
}

// Rounded corners need a window shape: without a mask a window is a rectangle.
void CSkinFrame::UpdateMask()
{
    const int r = m_skin->cornerRadius;
    // The offscreen platform, which renders for tests and screenshots, has no window shapes.
    if (r <= 0 || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return;
    }
    const QRect all = m_window->rect();
    QRegion region(all);
    for (int row = 0; row < r; ++row) {
        // Measures from the pixel row's centre to the circle's centre, and the circle equation
        // then gives the pixels to cut at each end. With r = 4, row 0 has dy 3.5 and cuts 2
        // pixels, row 1 has dy 2.5 and cuts 1, and rows 2 and 3 cut none.
        const double dy = r - row - 0.5;
        const int cut = int(std::lround(r - std::sqrt(std::max(0.0, double(r * r) - dy * dy))));
        if (cut <= 0) {
            continue;
        }
        region -= QRegion(0, row, cut, 1);
        region -= QRegion(all.width() - cut, row, cut, 1);
    }
    m_window->setMask(region);
}

bool CSkinFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            FitToWindow();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // The title and icon are painted by the frame, so it has to repaint when the window's
            // change.
            update();
            break;
        case QEvent::ChildAdded:
            // Children added later (a layout's widgets) must stay above the frame.
            lower();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect CSkinFrame::PartRect(Part part) const
{
    const QMargins m = Margins();
    const QSize b = m_skin->buttonSize;
    // The buttons are laid out from the right edge. With a width of 308, margins of 28 top and 4
    // right and 21x21 buttons, right is 302, Close starts at x 281, Minimise at 257, and both at y
    // 3.
    const int right = width() - std::max(m.right(), 4) - 2;
    const int buttonTop = std::max(1, (m.top() - b.height()) / 2);
    switch (part) {
    case Part::Close:
        return QRect(right - b.width(), buttonTop, b.width(), b.height());
    case Part::Minimise:
        if (!m_window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
            // A null rectangle means the part is absent: it contains no point, PaintButton skips
            // it, and the title may run up to Close.
            return {};
        }
        return QRect(right - 2 * b.width() - 3, buttonTop, b.width(), b.height());
    case Part::Icon:
        return QRect(std::max(m.left(), 6), std::max(0, (m.top() - 16) / 2), 16, 16);
    case Part::Caption:
        return QRect(0, 0, width(), m.top());
    case Part::None:
        break;
    }
    return {};
}

CSkinFrame::Part CSkinFrame::PartAt(QPoint point) const
{
    // The order matters: the caption rectangle spans the buttons and the icon, so it is tested
    // last. Points on the side and bottom borders give None.
    for (Part part : {Part::Close, Part::Minimise, Part::Icon, Part::Caption}) {
        if (PartRect(part).contains(point)) {
            return part;
        }
    }
    return Part::None;
}

void CSkinFrame::paintEvent(QPaintEvent*)
{
    const SkinData& s = *m_skin;
    const QMargins m = Margins();
    const QRect all = rect();
    const QRect client = all.marginsRemoved(m);
    QPainter painter(this);

    // Painted from back to front: the border fill covers everything, then caption, accent line and
    // client background go over it.
    painter.fillRect(all, VerticalGradient(s.borderFill, all, s.face));
    const QRect caption(0, 0, all.width(), m.top());
    painter.fillRect(caption, VerticalGradient(s.captionFill, caption, s.face));
    if (s.captionAccent.isValid() && s.captionAccentHeight > 0) {
        painter.fillRect(QRect(0, m.top() - s.captionAccentHeight, all.width(), s.captionAccentHeight),
                         s.captionAccent);
    }
    painter.fillRect(client, s.face);
    if (s.borderInner.isValid() && m.left() > 0 && m.top() > 0) {
        painter.setPen(s.borderInner);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so moving only
        // the left and top edges out puts the line just outside the client area on all four sides.
        painter.drawRect(client.adjusted(-1, -1, 0, 0));
    }
    if (s.borderOuter.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing, s.cornerRadius > 0);
        painter.setPen(QPen(s.borderOuter, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on the outermost pixels, which keeps the
        // line sharp and inside the widget.
        const QRectF outline = QRectF(all).adjusted(0.5, 0.5, -0.5, -0.5);
        if (s.cornerRadius > 0) {
            painter.drawRoundedRect(outline, s.cornerRadius, s.cornerRadius);
        } else {
            painter.drawRect(outline);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QRect iconRect = PartRect(Part::Icon);
    m_window->windowIcon().paint(&painter, iconRect);

    QFont font = s.captionFontFamily.isEmpty() ? painter.font() : QFont(s.captionFontFamily);
    font.setPixelSize(s.captionFontPixels);
    font.setBold(s.captionBold);
    painter.setFont(font);
    const int textLeft = iconRect.right() + 6;
    const QRect firstButton = PartRect(Part::Minimise).isNull() ? PartRect(Part::Close) : PartRect(Part::Minimise);
    const int textRight = firstButton.left() - 6;
    // The title fits between icon and first button, and the width stops at 0 in a very narrow
    // window. With the icon at x 6 and Minimise at 257, it runs from 27 to 251.
    QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), m.top() - s.captionAccentHeight);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (s.captionCentred) {
        // Centred titles use the full window width, so they sit in the middle of the window and
        // not of the gap between icon and buttons.
        textRect = QRect(0, 0, all.width(), textRect.height());
        flags |= Qt::AlignHCenter;
    } else {
        flags |= Qt::AlignLeft;
    }
    const QString title = m_window->windowTitle();
    if (s.captionShadow.isValid()) {
        painter.setPen(s.captionShadow);
        painter.drawText(textRect.translated(1, 1), flags, title);
    }
    painter.setPen(s.captionText);
    painter.drawText(textRect, flags, title);

    PaintButton(painter, Part::Minimise);
    PaintButton(painter, Part::Close);
}

void CSkinFrame::PaintButton(QPainter& painter, Part part) const
{
    const SkinData& s = *m_skin;
    const QRect r = PartRect(part);
    if (r.isNull()) {
        return;
    }
    const bool close = part == Part::Close;
    const bool hot = m_hot == part;
    // The button looks pressed only while the pointer is still on it; dragging off clears m_hot
    // and shows it released.
    const bool down = hot && m_pressed == part;
    // Hover fills fall back to the normal fill, and a close button without any fill of its own
    // uses the general button fill.
    QGradientStops fill = close ? (hot && !s.closeHover.isEmpty() ? s.closeHover : s.closeFill)
                                : (hot && !s.buttonHover.isEmpty() ? s.buttonHover : s.buttonFill);
    if (fill.isEmpty()) {
        fill = s.buttonFill;
    }
    if (down) {
        for (auto& stop : fill) {
            // Works on a copy of the stops, so the shared skin keeps its colours.
            stop.second = stop.second.darker(125);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (s.buttonRound) {
        path.addEllipse(box);
    } else {
        path.addRoundedRect(box, s.buttonRadius, s.buttonRadius);
    }
    painter.fillPath(path, VerticalGradient(fill, r, s.face));
    if (s.buttonBorder.isValid()) {
        painter.setPen(QPen(s.buttonBorder, 1));
        painter.drawPath(path);
    }
    const QColor glyph = close && s.closeGlyph.isValid() ? s.closeGlyph : s.buttonGlyph;
    // The glyph scales with the button: a 21-pixel button gives a unit of 5.25, a cross 10.5 wide
    // and a pen of about 2.4.
    const double unit = std::min(r.width(), r.height()) / 4.0;
    const QPointF c = QRectF(r).center() + (down ? QPointF(0.5, 0.5) : QPointF());
    painter.setPen(QPen(glyph, std::max(1.5, unit / 2.2), Qt::SolidLine, Qt::SquareCap));
    if (close) {
        painter.drawLine(c + QPointF(-unit, -unit), c + QPointF(unit, unit));
        painter.drawLine(c + QPointF(-unit, unit), c + QPointF(unit, -unit));
    } else {
        painter.drawLine(c + QPointF(-unit, unit * 0.9), c + QPointF(unit, unit * 0.9));
    }
    painter.restore();
}

void CSkinFrame::ShowSystemMenu(QPoint globalPos)
{
    auto* menu = m_window->findChild<QMenu*>(SkinKitSystemMenuName, Qt::FindDirectChildrenOnly);
    if (!menu) {
        // The substitute menu is built once, on first use, and belongs to the frame, so it is
        // deleted with it.
        if (!m_fallbackMenu) {
            m_fallbackMenu = new QMenu(this);
            m_fallbackMenu->addAction(tr("移动(&M)"), m_window, [this] {
                if (QWindow* handle = m_window->windowHandle()) {
                    handle->startSystemMove();
                }
            });
            m_fallbackMenu->addAction(tr("关闭(&C)"), m_window, &QWidget::close);
        }
        menu = m_fallbackMenu;
    }
    menu->popup(globalPos);
}

void CSkinFrame::mousePressEvent(QMouseEvent* event)
{
    const Part part = PartAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && (part == Part::Caption || part == Part::Icon)) {
        ShowSystemMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = part;
    if (part == Part::Icon) {
        ShowSystemMenu(mapToGlobal(QPoint(PartRect(Part::Icon).left(), Margins().top())));
        m_pressed = Part::None;
    } else if (part == Part::Caption) {
        QWindow* handle = m_window->windowHandle();
        // The platform moves the window where it can. Otherwise mouseMoveEvent does it, keeping
        // the pointer at the same offset: pressed at 510,210 on a window at 500,200, the window
        // stays 10,10 behind the pointer.
        if (!handle || !handle->startSystemMove()) {
            m_ownMove = true;
            m_moveOffset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        }
    }
    update();
}

void CSkinFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ownMove) {
        m_window->move(event->globalPosition().toPoint() - m_moveOffset);
        return;
    }
    const Part part = PartAt(event->position().toPoint());
    const Part hot = (part == Part::Minimise || part == Part::Close) ? part : Part::None;
    // Repaints only when the hovered button changes, not for every move.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void CSkinFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_ownMove = false;
    // The state is cleared before acting, so no press is left over when the window is minimised or
    // closed.
    const Part pressed = m_pressed;
    m_pressed = Part::None;
    update();
    // A button acts only if the release lands on the part that was pressed, so dragging off it
    // cancels the click.
    if (event->button() != Qt::LeftButton || PartAt(event->position().toPoint()) != pressed) {
        return;
    }
    if (pressed == Part::Minimise) {
        m_window->showMinimized();
    } else if (pressed == Part::Close) {
        m_window->close();
    }
}

// A double click on the frame is not a double click on the dialog's background.
void CSkinFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a quick pair as a double click instead of a press; passing it
    // on lets fast clicks on a button each count.
    mousePressEvent(event);
}

void CSkinFrame::leaveEvent(QEvent*)
{
    // No move event follows once the pointer has left, so the highlight has to be removed here.
    if (m_hot != Part::None) {
        m_hot = Part::None;
        update();
    }
}
