/*
 * Deals with what can end the program before it has a window. HandleCommandLine answers help and
 * version requests. A CDisplayGuard routes Qt's messages to HoldMessage, which collects them in
 * HeldMessages for the guard's destructor to print, or ends the process with NoDisplayLine's text
 * on a fatal one. The handler state is shared by the whole file, so only one guard may live at a
 * time.
 */
#include "CommandLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Version.h"

const char* const NumoraUsageText =
    "Usage: numora [--help | --version]\n"
    "Numora is a calculator for the desktop: it answers while you type an expression, lists\n"
    "the expression's variables for their values, and writes to and reads from the cells of\n"
    "a LibreOffice Calc document that is open beside it. Its look is chosen by Register.ini\n"
    "in the current directory (section [SKINSELECT], key AddinSKIN, 0 to 4). Other arguments\n"
    "are ignored.\n"
    "\n"
    "  -h, --help  shows this help\n"
    "  --version   shows the version\n"
    "\n"
    "Numora needs a display (X11 or Wayland); without one, run it as: xvfb-run -a numora\n";

std::optional<int> HandleCommandLine(int argc, char* argv[])
{
    // The first match wins: "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(NumoraUsageText, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("numora %s\n", NumoraVersion);
            return 0;
        }
    }
    return std::nullopt;
}

namespace {

QStringList HeldMessages;
QtMessageHandler PreviousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Qt ends the process here when no platform plugin could open its display.
        const std::string line = NoDisplayLine();
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        // Returning from a fatal message would let Qt abort the process. _Exit runs no destructors
        // or exit handlers and need not flush stdio, hence the flush before it.
        std::_Exit(1);
    }
    HeldMessages << qFormatLogMessage(type, context, message);
}

bool WaylandChosen()
{
    // A platform named here outranks the session type: "wayland-egl" gives true, "xcb" false.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return qgetenv("XDG_SESSION_TYPE") == "wayland" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

std::string NoDisplayLine()
{
    const char* variable = WaylandChosen() ? "WAYLAND_DISPLAY" : "DISPLAY";
    const QByteArray name = qgetenv(variable);
    std::string line = "numora: ";
    // An unset variable and an empty one both read as empty. DISPLAY=:5 takes the other branch and
    // gives: cannot open the display ":5" (DISPLAY).
    if (name.isEmpty())
        line += std::string("no display to open (") + variable + " is not set)";
    else
        line += "cannot open the display \"" + name.toStdString() + "\" (" + variable + ")";
    return line + "; run it on a desktop, or without one as: xvfb-run -a numora";
}

CDisplayGuard::CDisplayGuard() { PreviousHandler = qInstallMessageHandler(HoldMessage); }

CDisplayGuard::~CDisplayGuard()
{
    qInstallMessageHandler(PreviousHandler);
    // The display opened: what Qt said on the way is passed on as it would have been.
    for (const QString& message : std::as_const(HeldMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    HeldMessages.clear();
}
