/*
 * Paints a tall group box frame by repeating the base style's whole drawing once per band, each
 * pass clipped to its own rows.
 */
#include "GroupBoxStyle.h"

#include <QPainter>
#include <QStyleOption>

void CGroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || option == nullptr || option->rect.height() <= BandRows) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect frame = option->rect;
    for (int top = frame.top(); top <= frame.bottom(); top += BandRows) {
        painter->save();
        // Intersecting keeps any clip the caller set; a 150-row frame starting at row 0 gets bands
        // at 0, 64 and 128.
        painter->setClipRect(QRect(frame.left(), top, frame.width(), BandRows), Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
}
