// A control's text as the program sets and reads it: an edit box set from code shows its text
// from the first character (caret at 0, scrolled to its start), and the name a screen reader
// gets follows the text wherever the control has no fixed name.
#pragma once

#include <QString>

class QWidget;

// Labels, single- and multi-line edits, buttons and check boxes; other widgets are left alone.
void SetControlText(QWidget* control, const QString& text);
QString ControlText(const QWidget* control);
