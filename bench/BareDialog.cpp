// The start-up floor: a Qt dialog run the way Numora runs its main dialog, holding one line of
// text (so that, like any dialog that shows text, it loads the font configuration), or nothing
// at all with --empty.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    if (argc < 2 || std::strcmp(argv[1], "--empty") != 0) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit(QStringLiteral("2+3*4"), &dialog));
    }
    return dialog.exec();
}
