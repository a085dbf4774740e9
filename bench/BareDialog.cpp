// The start-up floor: a Qt dialog run the way Numora runs its main dialog, holding one line of
// text (so that, like any dialog that shows text, it loads the font configuration), or nothing
// at all with --empty. With --captions it shows the main dialog's captions instead, each in a
// plain label where the calculator has its control, in the calculator's faces and size: what
// any Qt dialog pays to draw the same Chinese text. With --texts it shows every text the main
// dialog shows at start: the captions, those the calculator draws in its 18-pixel face in that
// face, and the help text in a plain text box.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "CalcDlgTemplate.h"
#include "ControlIds.h"
#include "StringTable.h"

namespace {

QFont CaptionFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The controls the calculator shows in its 18-pixel face: the two hints and the panel's title.
constexpr int LargeCaptionIds[] = {IdHintBelow, IdHintAbove, IdPanelTitle};

void AddCaptions(QDialog& dialog, bool allTexts)
{
    dialog.setFont(CaptionFont(12));
    dialog.setFixedSize(DialogUnitsToPixels(DialogUnitsWide), DialogUnitsToPixels(DialogUnitsHigh));
    const QFont large = CaptionFont(18);
    for (const DialogControl& control : MainDialogTemplate) {
        const bool isLarge = std::find(std::begin(LargeCaptionIds), std::end(LargeCaptionIds), control.id) !=
                             std::end(LargeCaptionIds);
        if (allTexts && control.id == IdHelp) {
            // The text in one edit, the cheapest way in (as the calculator does it).
            auto* help = new QPlainTextEdit(&dialog);
            help->document()->setPlainText(QString::fromUtf8(StringTableText(IdsHelpText)));
            help->setReadOnly(true);
            help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            help->setGeometry(DialogRect(control));
            continue;
        }
        QString text = control.text != nullptr ? QString::fromUtf8(control.text) : QString();
        if (allTexts && control.id == IdPanelTitle) {
            text = QStringLiteral("变量赋值区");
        }
        if (!text.isEmpty()) {
            auto* label = new QLabel(text, &dialog);
            label->setGeometry(DialogRect(control));
            if (allTexts && isLarge) {
                label->setWordWrap(true);
                label->setFont(large);
            }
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
    if (std::strcmp(mode, "--captions") == 0 || std::strcmp(mode, "--texts") == 0) {
        AddCaptions(dialog, std::strcmp(mode, "--texts") == 0);
    } else if (std::strcmp(mode, "--empty") != 0) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit(QStringLiteral("2+3*4"), &dialog));
    }
    return dialog.exec();
}
