// The start-up floor: a Qt dialog run the way Numora runs its main dialog, holding one line of
// text (so that, like any dialog that shows text, it loads the font configuration), or nothing
// at all with --empty. With --captions it shows the main dialog's captions instead, each in a
// plain label where the calculator has its control, in the calculator's faces and size: what
// any Qt dialog pays to draw the same Chinese text.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

#include "CalcDlgTemplate.h"

namespace {

void AddCaptions(QDialog& dialog)
{
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    dialog.setFont(font);
    dialog.setFixedSize(DialogUnitsToPixels(DialogUnitsWide), DialogUnitsToPixels(DialogUnitsHigh));
    for (const DialogControl& control : MainDialogTemplate) {
        if (control.text != nullptr && *control.text != '\0') {
            auto* label = new QLabel(QString::fromUtf8(control.text), &dialog);
            label->setGeometry(DialogRect(control));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    const char* mode = argc < 2 ? "" : argv[1];
    if (std::strcmp(mode, "--captions") == 0) {
        AddCaptions(dialog);
    } else if (std::strcmp(mode, "--empty") != 0) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit(QStringLiteral("2+3*4"), &dialog));
    }
    return dialog.exec();
}
