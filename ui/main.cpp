#include <QApplication>
#include <clocale>

#include "CalcApp.h"

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Numora"));
    // Ties the window to numora.desktop, so that a Wayland desktop shows its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("numora"));
    theApp.InitInstance();
    return theApp.ExitInstance();
}
