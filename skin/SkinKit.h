// Numora's own skinning kit: built-in skins (resources of type "SKINMAGIC") that restyle the
// controls and give every dialog a frame of its own, with caption bar, icon, caption, minimise
// and close buttons and borders. The application drives it with the four calls below.
#pragma once

#include <QMargins>
#include <QSize>
#include <optional>
#include <string>

#include "SkinKitNames.h"

class QWidget;

// From now on the kit watches the dialogs of this thread, so that it can skin them.
bool SkinKitInit();
// Makes the skin resource `name` of `type` the current skin; false (and no change) when it
// cannot be found or read, or the kit is not initialised.
bool SkinKitLoadSkinFromResource(const char* name, const char* type);
// Every dialog shown afterwards is drawn with the skin object `skinObjectName` of the current skin.
bool SkinKitSetDialogSkin(const char* skinObjectName);
// Takes the skins off every window and forgets the current skin.
void SkinKitExit();

// What the kit was asked to do since SkinKitInit.
struct SkinKitRecord {
    bool initialised = false;
    std::string loadedSkin;   // the name of the current skin, empty when none was loaded
    std::string dialogSkin;   // the default dialog skin object, empty when none was set
};
SkinKitRecord SkinKitState();

// The thickness of the frame the kit draws around `window`, or nullopt when the window has the
// window manager's frame.
std::optional<QMargins> SkinKitFrameMargins(const QWidget* window);
// The outer size of `window` for a client area of clientSize.
QSize SkinKitOuterSize(const QWidget* window, QSize clientSize);
// Places `client` inside `window` at the frame's offset, filling what the frame leaves.
void SkinKitPlaceClient(QWidget* window, QWidget* client);
