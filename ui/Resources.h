// The program's own resources (res/numora.qrc), addressed as the dialogs name them:
// strings (a table built into the code, translated) and icons by number, bitmaps by number or
// by name.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "StringTable.h"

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
// An icon with every size its resources hold, decoding the larger pictures only when they are
// asked for. With FirstSizeListed the icon lists its first size alone, while it paints as the
// whole icon: a window given it hands the window manager only the small picture, to be given the
// whole icon once its first frame is up.
enum class IconSizes { All, FirstSizeListed };
QIcon LoadResourceIcon(int id, IconSizes listed = IconSizes::All);
QPixmap LoadResourceBitmap(int id);
QPixmap LoadResourceBitmap(const QString& name);
// The size of a bitmap, read from its file's header without decoding it; invalid when there is
// no such bitmap.
QSize ResourceBitmapSize(const QString& name);

inline constexpr int IdiSmallIcon = 144;
inline constexpr int IdiAboutIcon = 128;
inline constexpr int IdbTick = 137;
