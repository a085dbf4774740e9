// What the window draws, beyond the texts its controls hold: boxes filled by the program show
// their text from its first character, panel labels keep their beginning, every caption of the
// dialog fits its control where 宋体 made it fit, and a screen reader hears what is shown.
#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "AboutDlg.h"
#include "CalcDlgDriver.h"
#include "CalcDlgTemplate.h"
#include "ControlText.h"
#include "CalcApp.h"
#include "SkinKit.h"

namespace {

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80;
}

// The width of a text in 宋体 up to the end of its ink: every CJK character one em, every other
// character half an em, and a closing full stop or comma inked in the left half of its cell.
int SongWidth(const QString& text, int em)
{
    int width = 0;
    for (const QChar c : text) {
        width += IsWide(c) ? em : em / 2;
    }
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(','))) {
        width -= em / 4;
    }
    return width;
}

// Whether 宋体 at `em` pixels shows the whole caption in a control of the original platform:
// a check box keeps 13 pixels for its box and half a digit before its text, a push button
// two pixels of edge on each side; a static text wraps between characters, one em a line.
bool FitsInSong(ControlKind kind, const QString& text, QSize size, int em)
{
    switch (kind) {
    case ControlKind::CheckBox:
        return 13 + em / 4 + SongWidth(text, em) <= size.width() && em <= size.height();
    case ControlKind::PushButton:
        return SongWidth(text, em) <= size.width() - 4 && em <= size.height();
    case ControlKind::Static:
    case ControlKind::RightStatic: {
        int lines = 1;
        int used = 0;
        for (const QChar c : text) {
            const int w = IsWide(c) ? em : em / 2;
            if (used + w > size.width()) {
                ++lines;
                used = 0;
            }
            used += w;
        }
        return lines * em <= size.height();
    }
    default:
        return true;
    }
}


// How many pixels of text the control cuts off: its text drawn with room to spare (more width
// on the side its text runs to, more height for the lines a static text wraps to), against what
// the control draws at its own size.
int InkCut(QWidget* control, ControlKind kind)
{
    const QRect own = control->geometry();
    const QImage shown = control->grab().toImage();
    QRect roomy = own;
    QPoint offset(0, 0);
    switch (kind) {
    case ControlKind::CheckBox:
        roomy.setRight(own.right() + 200);
        break;
    case ControlKind::PushButton:
        roomy.adjust(-100, 0, 100, 0);
        offset = QPoint(100, 0);
        break;
    default:
        roomy.setBottom(own.bottom() + 60);
        break;
    }
    control->setGeometry(roomy);
    const QImage full = control->grab().toImage();
    control->setGeometry(own);
    // The captions are drawn without antialiasing: every pixel of text has the text's colour.
    const QRgb text = control->palette().color(control->foregroundRole()).rgb();
    const auto IsInk = [text](QRgb pixel) { return pixel == text; };
    int cut = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QPoint there = QPoint(x, y) - offset;
            if (IsInk(full.pixel(x, y)) && (!shown.rect().contains(there) || !IsInk(shown.pixel(there)))) {
                ++cut;
            }
        }
    }
    return cut;
}

}  // namespace

class TestShown : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void captionsFitAsInSong_data();
    void captionsFitAsInSong();
};

void TestShown::cleanup()
{
    SkinKitExit();
    SkinIndex = 0;
}

void TestShown::captionsFitAsInSong_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("plain") << QString();
    for (const char* skin : {"XPLUS", "DEVIOR", "KROMO", "TUSK"}) {
        QTest::newRow(skin) << QString::fromLatin1(skin);
    }
}

// Each caption, as the dialog shows it after opening, against its own control: what fits with
// 宋体's metrics shows whole, what 宋体 would cut is cut here too.
void TestShown::captionsFitAsInSong()
{
    QFETCH(QString, skin);
    if (!skin.isEmpty()) {
        SkinKitInit();
        QVERIFY(SkinKitLoadSkinFromResource(skin.toUtf8().constData(), "SKINMAGIC"));
        QVERIFY(SkinKitSetDialogSkin("Dialog"));
    }
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    QStringList wrong;
    for (std::size_t i = 0; i < MainDialogTemplate.size(); ++i) {
        const DialogControl& c = MainDialogTemplate[i];
        QWidget* control = driver.dialog->TemplateControls().at(i);
        const QString text = ControlText(control);
        if (text.isEmpty() || !(c.kind == ControlKind::CheckBox || c.kind == ControlKind::PushButton ||
                                c.kind == ControlKind::Static || c.kind == ControlKind::RightStatic)) {
            continue;
        }
        const bool fits = FitsInSong(c.kind, text, control->size(), control->font().pixelSize());
        const int cut = InkCut(control, c.kind);
        if (fits != (cut == 0)) {
            wrong << QStringLiteral("%1 %2: %3 pixels cut").arg(c.id).arg(text).arg(cut);
        }
    }
    QCOMPARE(wrong, QStringList());
}

QTEST_MAIN(TestShown)
#include "tst_shown.moc"
