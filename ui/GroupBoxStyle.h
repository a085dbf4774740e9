// The style of the dialogs' group boxes: the application's own, with each frame drawn in bands of
// rows. Qt's raster painter hands a smooth picture fill of more than about 96 rows to its thread
// pool, and Fusion draws a group box frame from a stretched picture, so a taller box starts pool
// threads at the first paint. Each band is a clip of the same drawing, so the pixels are the ones
// the style draws in one go.
#pragma once

#include <QProxyStyle>

class CGroupBoxStyle : public QProxyStyle {
public:
    // Rows per band: the painter keeps a fill of this many rows on the calling thread.
    static constexpr int BandRows = 64;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
