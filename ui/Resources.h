// The program's own resources (res/numora.qrc), addressed as the dialogs name them:
// strings (a table built into the code, translated) and icons by number, bitmaps by number or
// by name.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Makes the resources of the static ui library available; called by every loader below.
void EnsureResources();

// Decodes the pictures Qt's own style draws the dialogs with before their first paint, so that
// the style finds them ready instead of asking the image-format plugins for them.
void PreloadStylePictures();
// The key under which QPixmap::load keeps the picture of file `path` in QPixmapCache.
QString PixmapFileCacheKey(const QString& path);
inline const QString FusionGroupBoxPicture =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

QString LoadResourceString(int id);
QIcon LoadResourceIcon(int id);
QPixmap LoadResourceBitmap(int id);
QPixmap LoadResourceBitmap(const QString& name);

inline constexpr int IdsHelpText = 1;
inline constexpr int IdsAboutEntry = 101;
inline constexpr int IdiSmallIcon = 144;
inline constexpr int IdiAboutIcon = 128;
inline constexpr int IdbTick = 137;
