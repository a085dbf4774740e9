#include <QApplication>
#include <clocale>
#include <memory>

#include "CalcApp.h"
#include "CommandLine.h"
#include "Translation.h"

int main(int argc, char* argv[])
{
    if (const auto status = HandleCommandLine(argc, argv))
        return *status;
    std::setlocale(LC_ALL, "");
    std::unique_ptr<QApplication> application;
    {
        const CDisplayGuard guard;
        application = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setApplicationName(QStringLiteral("Numora"));
    // Ties the window to numora.desktop, so that a Wayland desktop shows its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("numora"));
    InstallUiTranslation();
    theApp.InitInstance();
    return theApp.ExitInstance();
}
