// The object names by which the kit and its frame find a dialog's own children.
#pragma once

// A dialog that draws its controls into a client-area child names it so; the kit then keeps
// that child inside the frame instead of adjusting the dialog's layout margins.
inline constexpr const char* SkinKitClientAreaName = "ClientArea";
// A window's own system menu (a QMenu child of that name) opens from the skinned caption.
inline constexpr const char* SkinKitSystemMenuName = "SystemMenu";
