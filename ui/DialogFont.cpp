#include "DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString SongFamily = QStringLiteral("宋体");

// The first installed face of "宋体" and its substitutes, alone. A character that face lacks
// comes from the desktop's own fallback faces, which Qt asks fontconfig for only when such a
// character is shown; naming a second face would make Qt ask at once, for every script of every
// size, whether or not a character ever needs it.
const QStringList& SongFamilies()
{
    static const QStringList families = [] {
        InstallDialogFontSubstitutes();
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : QStringList{SongFamily} + QFont::substitutes(SongFamily)) {
            if (installed.contains(family, Qt::CaseInsensitive)) {
                return QStringList{family};
            }
        }
        return QStringList{SongFamily};
    }();
    return families;
}

QFont SongFont(int pixelSize)
{
    QFont font;
    font.setFamilies(SongFamilies());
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
