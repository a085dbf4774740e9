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
#include "DialogFont.h"
#include "SkinIndex.h"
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

// Whether 宋体 at `em` pixels shows the whole caption in a control of the dialog's classic
// proportions: a check box keeps 13 pixels for its box and half a digit before its text, a
// push button two pixels of edge on each side; a static text wraps between characters, one em
// a line.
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

// Whether a line edit draws its text from the first character: what it shows, where its first
// characters go, matches a line edit of the same look holding those characters alone.
bool ShowsBeginning(QLineEdit* edit)
{
    const QString start = edit->text().left(3);
    QLineEdit reference(start, edit->parentWidget());
    reference.setFont(edit->font());
    reference.setFrame(edit->hasFrame());
    reference.setReadOnly(edit->isReadOnly());
    reference.setPalette(edit->palette());
    reference.setAlignment(edit->alignment());
    reference.setTextMargins(edit->textMargins());
    reference.resize(edit->size());
    const QImage expected = reference.grab().toImage();
    const QImage shown = edit->grab().toImage();
    const int width = edit->fontMetrics().horizontalAdvance(start);
    return shown.copy(0, 0, width, shown.height()) == expected.copy(0, 0, width, expected.height());
}

// A panel label as the dialog framework draws a right-aligned static text: from the top, the
// longest start of the text that fits on the first line, at the right.
QImage StaticFirstLine(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    qsizetype fits = text.size();
    while (fits > 1 && metrics.horizontalAdvance(text.left(fits)) > label->width()) {
        --fits;
    }
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(label->palette().color(label->backgroundRole()));
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(label->foregroundRole()));
    painter.drawText(QRect(0, 0, label->width(), metrics.height()),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextIncludeTrailingSpaces, text.left(fits));
    return image.copy(0, 0, label->width(), metrics.height());
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class TestShown : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void standInFontsHaveSongMetrics_data();
    void standInFontsHaveSongMetrics();
    void captionsFitAsInSong_data();
    void captionsFitAsInSong();
    void boxesFilledByTheProgramShowTheirStart();
    void expressionLineFollowsTheTyping();
    void panelLabelsKeepTheirBeginning_data();
    void panelLabelsKeepTheirBeginning();
    void resultLabelShowsWhatFits_data();
    void resultLabelShowsWhatFits();
    void accessibleNamesFollowTheShownText();
};

void TestShown::cleanup()
{
    SkinKitExit();
    SkinIndex = 0;
}

void TestShown::standInFontsHaveSongMetrics_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("em");
    QTest::newRow("dialog font, 9 points") << DialogFont() << 12;
    QTest::newRow("the larger font, 18 pixels") << DialogLargeFont() << 18;
}

// The stand-in for 宋体 sets every CJK character one em wide and every other character half an
// em, as 宋体 does; the layout of the dialog rests on these widths.
void TestShown::standInFontsHaveSongMetrics()
{
    QFETCH(QFont, font);
    QFETCH(int, em);
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("输入变量，")) {
        QCOMPARE(metrics.horizontalAdvance(c), em);
    }
    for (const QChar c : QStringLiteral("0159.,:<>=xyAW ")) {
        QCOMPARE(metrics.horizontalAdvance(c), em / 2);
    }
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
    CAboutDlg about(driver.dialog.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* aboutText = about.findChild<QLabel*>(QStringLiteral("aboutText"));
    QCOMPARE(aboutText->font(), driver.Item(IdResultLabel)->font());
    QVERIFY(FitsInSong(ControlKind::Static, aboutText->text(), aboutText->size(), aboutText->font().pixelSize()));
    if (const int cut = InkCut(aboutText, ControlKind::Static); cut != 0) {
        wrong << QStringLiteral("%1: %2 pixels cut").arg(aboutText->text()).arg(cut);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestShown::boxesFilledByTheProgramShowTheirStart()
{
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    driver.Type(QStringLiteral("2+"));
    auto* result = driver.Item<QLineEdit>(IdResult);
    QCOMPARE(result->text(), QStringLiteral("Expression Error: Oprand less!"));
    // The message is wider than the box, so showing its end would show other characters here.
    QVERIFY(result->fontMetrics().horizontalAdvance(result->text()) > result->width());
    QVERIFY(ShowsBeginning(result));
    QCOMPARE(result->cursorPosition(), 0);

    driver.Type(QStringLiteral("x"));
    QCOMPARE(driver.Rows(), 1);
    QCOMPARE(driver.ValueBox(0)->cursorPosition(), 0);
    QVERIFY(ShowsBeginning(driver.ValueBox(0)));

    driver.Click(IdPositionCheck);
    driver.Click(IdPositionCheck);
    auto* cell = driver.Item<QLineEdit>(IdCellPosition);
    QCOMPARE(cell->text(), QStringLiteral("A1"));
    QCOMPARE(cell->cursorPosition(), 0);

    // The help text opens at its first line, its first character at the top left.
    auto* help = driver.Item<QPlainTextEdit>(IdHelp);
    QCOMPARE(help->verticalScrollBar()->value(), 0);
    QCOMPARE(help->cursorForPosition(QPoint(0, 0)).position(), 0);
}

// The user's own typing is never moved by the program: the caret stays where the user types,
// and after "=" it goes to the end of the line, which shows its end.
void TestShown::expressionLineFollowsTheTyping()
{
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    CExpressionEdit* line = driver.Line();
    const QString longSum = QStringLiteral("1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24");
    driver.Type(longSum);
    QCOMPARE(line->cursorPosition(), longSum.size());
    line->setCursorPosition(2);
    QTest::keyClicks(line, QStringLiteral("0"));
    QCOMPARE(line->cursorPosition(), 3);
    QCOMPARE(line->text(), QStringLiteral("1+02+3") + longSum.mid(5));

    line->end(false);
    QTest::keyClicks(line, QStringLiteral("="));
    QCOMPARE(line->cursorPosition(), line->text().size());
    line->grab();
    const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(line->contentsRect().contains(caret.center()), "the caret after the last character is in view");
}

void TestShown::panelLabelsKeepTheirBeginning_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short, at the top right") << QStringLiteral("x");
    QTest::newRow("longer than the box") << QStringLiteral("abcdfghijklmnopqrstuvwxyz");
    QTest::newRow("Chinese, longer than the box") << QStringLiteral("长长长长长长长长长长长变量");
}

void TestShown::panelLabelsKeepTheirBeginning()
{
    QFETCH(QString, name);
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    driver.Commit(name + QStringLiteral("+1"));
    QCOMPARE(driver.LabelTexts(), QStringList{name + QStringLiteral(" = ")});
    QLabel* label = driver.Label(0);
    const QImage expected = StaticFirstLine(label);
    const QImage shown = label->grab().toImage().convertToFormat(expected.format());
    QCOMPARE(shown.copy(expected.rect()), expected);
}

void TestShown::resultLabelShowsWhatFits_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a text that fits, as a static text draws it") << QStringLiteral("2*x+3") << false;
    QTest::newRow("a text longer than the box") << Variables(40) << true;
    QTest::newRow("a line of a megabyte")
        << QStringLiteral("x+") + QStringLiteral("1234567.8+").repeated(100'000) + "1" << true;
}

// The label over the result box draws the expression with its values as a word-wrapped static
// text does while it fits; a longer one shows its beginning on the line the box has room for,
// ended by "…". Its text, and what a screen reader reads, stays whole.
void TestShown::resultLabelShowsWhatFits()
{
    QFETCH(QString, expression);
    QFETCH(bool, cut);
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    driver.Paste(driver.Line(), expression);
    auto* label = driver.Item<QLabel>(IdResultLabel);
    const QString whole = label->text();
    QVERIFY(whole.endsWith(QLatin1Char('=')));
    QCOMPARE(whole.size() > 1000, expression.size() > 1000);
    QCOMPARE(AccessibleName(label), whole);

    QLabel plain(cut ? label->fontMetrics().elidedText(whole.left(1000), Qt::ElideRight, label->width()) : whole);
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setAlignment(label->alignment());
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    plain.resize(label->size());
    if (cut) {
        QVERIFY(plain.text().endsWith(QChar(0x2026)));
        QVERIFY(whole.startsWith(plain.text().chopped(1)));
    }
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestShown::accessibleNamesFollowTheShownText()
{
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    QWidget* layoutButton = driver.Item(IdExpandCollapse);
    driver.Click(IdExpandCollapse);
    QCOMPARE(AccessibleName(layoutButton), QStringLiteral(">>"));
    driver.Click(IdExpandCollapse);
    QCOMPARE(AccessibleName(layoutButton), QStringLiteral("<<"));
    driver.Click(IdExpandCollapse);
    driver.Click(IdCompactMode);
    QCOMPARE(AccessibleName(layoutButton), QStringLiteral("<<"));

    driver.Type(QStringLiteral("2*x+3"));
    QCOMPARE(AccessibleName(driver.Item(IdResultLabel)), QStringLiteral("2*0.0000000000+3="));
    QCOMPARE(AccessibleName(driver.Item(IdPanelTitle)), QString());
    // The edit boxes keep the names of their captions; their texts are their values.
    QCOMPARE(AccessibleName(driver.Item(IdResult)), QStringLiteral("自动计算结果:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(driver.Item(IdResult))->text(QAccessible::Value),
             QStringLiteral("3.0000000000"));
    QCOMPARE(AccessibleName(driver.Item(1)), QStringLiteral("退出"));
    // Off screen in the compact layout, the panel's rows have controls once it shows again.
    QCOMPARE(driver.ValueBox(0), nullptr);
    driver.Click(IdCompactMode);
    QCOMPARE(AccessibleName(driver.ValueBox(0)), QStringLiteral("x = "));
}

QTEST_MAIN(TestShown)
#include "tst_shown.moc"
