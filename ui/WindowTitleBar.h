// The title bar of a dialog whose frame Qt's wayland platform would draw itself (on a compositor
// that leaves frames to its clients, such as weston and GNOME Shell): drawn by the style, with the
// window's icon and caption and only the buttons that the window's flags ask for, so that a dialog
// of fixed size offers no maximise button, as a window manager's frame does on X11. A press on the
// caption hands the move to the compositor; the icon and a right click open the system menu.
#pragma once

#include <QStyle>
#include <QWidget>

class QStyleOptionTitleBar;

class CWindowTitleBar : public QWidget {
    Q_OBJECT

public:
    // A child of `window`, along its top edge; the window places it.
    explicit CWindowTitleBar(QWidget* window);

    // The bar as the style draws it now.
    void InitStyleOption(QStyleOptionTitleBar* option) const;
    QStyle::SubControl ControlAt(const QPoint& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OpenSystemMenu(const QPoint& at);

    QWidget* m_window;
    QStyle::SubControl m_pressed = QStyle::SC_None;
    QStyle::SubControl m_hovered = QStyle::SC_None;
};
