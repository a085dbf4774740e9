#include "DialogFont.h"

#include <QStringList>

namespace {

const QString SongFamily = QStringLiteral("宋体");

QFont SongFont(int pixelSize)
{
    InstallDialogFontSubstitutes();
    QFont font(SongFamily);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

void InstallDialogFontSubstitutes()
{
    static const bool done = [] {
        QFont::insertSubstitutions(SongFamily, {QStringLiteral("AR PL UMing CN"),
                                                QStringLiteral("WenQuanYi Zen Hei")});
        return true;
    }();
    (void)done;
}

// 9 points at 96 dots per inch.
QFont DialogFont()
{
    return SongFont(12);
}

// A LOGFONT with height 18 and every other field 0: the default face, 18 pixels.
QFont DialogLargeFont()
{
    return SongFont(18);
}
