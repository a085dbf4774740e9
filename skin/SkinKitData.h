// A skin as the kit reads it from its resource: frame thickness, colours of frame and caption,
// the palette and the style sheet for the controls.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QGradientStops>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <optional>

struct SkinData {
    QString name;
    QMargins frame;                 // left, top, right, bottom
    int cornerRadius = 0;           // of the window's outline
    QGradientStops captionFill;     // top to bottom over the caption bar
    QGradientStops borderFill;      // top to bottom over the side and bottom borders
    QColor borderOuter;             // the window's outline
    QColor borderInner;             // the line around the client area
    QColor captionAccent;           // a line under the caption bar, when valid
    int captionAccentHeight = 0;
    QColor captionText;
    QColor captionShadow;           // drawn one pixel below right of the caption, when valid
    QString captionFontFamily;
    int captionFontPixels = 12;
    bool captionBold = true;
    bool captionCentred = false;
    QSize buttonSize{21, 21};
    int buttonRadius = 3;
    bool buttonRound = false;
    QGradientStops buttonFill;
    QGradientStops buttonHover;
    QColor buttonBorder;
    QColor buttonGlyph;
    QGradientStops closeFill;
    QGradientStops closeHover;
    QColor closeGlyph;
    QColor face;                    // the client area's background
    QPalette palette;
    QString styleSheet;
};

// Reads a skin; nullopt when the data is not a skin (no name, no frame or no face colour).
std::optional<SkinData> ParseSkinData(const QByteArray& data);
