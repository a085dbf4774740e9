// The window's language. Its texts are written in Simplified Chinese; an English translation is
// built into the program and shown when the desktop's language setting names English.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// "en" when the language setting names English, otherwise empty: the window keeps its own
// texts. `variable` gives the value of an environment variable, empty when it is not set.
QString ChooseUiLanguage(const std::function<QByteArray(const char*)>& variable);

// Installs the translation that the process environment asks for into the application, which
// must exist; returns its language as ChooseUiLanguage does.
QString InstallUiTranslation();
