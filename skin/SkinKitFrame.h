// The frame the kit draws around a skinned window: a child widget under every other child,
// covering the whole window, that paints borders and caption bar and handles their mouse input.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "SkinKitData.h"

class QMenu;

class CSkinFrame : public QWidget {
    Q_OBJECT

public:
    CSkinFrame(QWidget* window, std::shared_ptr<const SkinData> skin);
    ~CSkinFrame() override;

    QMargins Margins() const { return m_skin->frame; }

    enum class Part { None, Caption, Icon, Minimise, Close };
    Part PartAt(QPoint point) const;
    QRect PartRect(Part part) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void FitToWindow();
    void UpdateMask();
    void ShowSystemMenu(QPoint globalPos);
    void PaintButton(QPainter& painter, Part part) const;

    QWidget* m_window;
    std::shared_ptr<const SkinData> m_skin;
    QMargins m_oldLayoutMargins;
    bool m_adjustedLayout = false;
    Part m_hot = Part::None;
    Part m_pressed = Part::None;
    bool m_ownMove = false;
    QPoint m_moveOffset;
    QPointer<QMenu> m_fallbackMenu;
};
