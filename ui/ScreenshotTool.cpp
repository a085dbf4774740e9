// Renders the main dialog as the start-up shows it into a PNG file:
//   numora-screenshot <directory with Register.ini or none> <out.png> [expression]
#include <QApplication>
#include <QLineEdit>
#include <clocale>
#include <cstdio>

#include "CalcApp.h"
#include "CalcDlg.h"
#include "ExpressionEdit.h"
#include "SkinKit.h"
#include "Translation.h"

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: numora-screenshot SKIN-DIRECTORY OUT.png [EXPRESSION]\n");
        return 2;
    }
    InstallUiTranslation();
    CCalcDlg dialog;
    SkinKitInit();
    ChooseSkin(argv[1]);
    dialog.show();
    if (argc > 3) {
        static_cast<CExpressionEdit*>(dialog.GetDlgItem(1024))->setText(QString::fromLocal8Bit(argv[3]));
    }
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromLocal8Bit(argv[2]));
    dialog.hide();
    SkinKitExit();
    return saved ? 0 : 1;
}
