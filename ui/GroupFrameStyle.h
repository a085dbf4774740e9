// The frames of the dialog's group boxes, drawn as the application's Fusion style draws them but
// with their picture read as the PNG it is: Fusion reads it without a format, which makes Qt
// load every image-format plugin to ask whether it knows the file, at the first paint.
#pragma once

class QGroupBox;

// Gives the box the frame style when the application's style is Fusion; otherwise nothing.
void UseGroupFrameStyle(QGroupBox* box);
