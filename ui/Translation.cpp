#include "Translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

static void InitialiseTranslationBlob()
{
    Q_INIT_RESOURCE(numora_i18n);
}

namespace {

// The language part of a locale or language name: "en" of "en_GB.UTF-8", "en.UTF-8" or "en@euro".
QByteArray LanguageOf(const QByteArray& name)
{
    qsizetype end = 0;
    while (end < name.size() && name[end] != '_' && name[end] != '.' && name[end] != '@') {
        ++end;
    }
    return name.left(end);
}

bool IsCLocale(const QByteArray& name)
{
    return name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C.") || name.startsWith("C@");
}

}  // namespace

// As gettext chooses a message catalogue: the locale of messages is the first one set of LC_ALL,
// LC_MESSAGES and LANG; in the C (or POSIX) locale the program's own texts are shown whatever
// LANGUAGE says. Otherwise LANGUAGE, a list separated by colons, names the languages in order
// of preference: the first that the program has, English or its own Chinese, wins, and a list
// without either also keeps the program's own texts. Without LANGUAGE the locale decides.
QString ChooseUiLanguage(const std::function<QByteArray(const char*)>& variable)
{
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.isEmpty()) {
            break;
        }
    }
    if (IsCLocale(locale)) {
        return {};
    }
    const QByteArray preference = variable("LANGUAGE");
    if (!preference.isEmpty()) {
        for (const QByteArray& entry : preference.split(':')) {
            const QByteArray language = LanguageOf(entry);
            if (language == "en") {
                return QStringLiteral("en");
            }
            if (language == "zh") {
                return {};
            }
        }
        return {};
    }
    return LanguageOf(locale) == "en" ? QStringLiteral("en") : QString();
}

QString InstallUiTranslation()
{
    const QString language = ChooseUiLanguage([](const char* name) { return qgetenv(name); });
    if (language.isEmpty()) {
        return {};
    }
    static const bool done = (InitialiseTranslationBlob(), true);
    (void)done;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/numora_%1.qm").arg(language))) {
        return {};
    }
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator.release());
    return language;
}
