#include "DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString SongFamily = QStringLiteral("宋体");

// "宋体" followed by its substitutes, keeping only the installed ones. Qt tries the same faces
// in the same order, but asks fontconfig for stand-ins of each missing family first; naming the
// installed faces spares that search for a family that is known not to be there.
const QStringList& SongFamilies()
{
    static const QStringList families = [] {
        InstallDialogFontSubstitutes();
        const QStringList installed = QFontDatabase::families();
        QStringList chosen;
        for (const QString& family : QStringList{SongFamily} + QFont::substitutes(SongFamily)) {
            if (installed.contains(family, Qt::CaseInsensitive)) {
                chosen.append(family);
            }
        }
        return chosen.isEmpty() ? QStringList{SongFamily} : chosen;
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
