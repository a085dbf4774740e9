#include <QApplication>
#include <clocale>

#include "CalcApp.h"

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Numora"));
    theApp.InitInstance();
    return theApp.ExitInstance();
}
