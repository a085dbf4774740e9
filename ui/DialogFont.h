// The dialogs' font "宋体" 9 pt and the 18-pixel font of the main dialog's five larger controls.
// Linux has no 宋体: the family is mapped to AR PL UMing (a Song face like it), or WenQuanYi Zen
// Hei where that is missing, and drawn without antialiasing for the crisp look of the bitmap face.
#pragma once

#include <QFont>

// Maps "宋体" to the installed faces; safe to call more than once.
void InstallDialogFontSubstitutes();

QFont DialogFont();
QFont DialogLargeFont();
