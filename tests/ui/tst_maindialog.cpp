// The main dialog as it opens: every control of its template, the initial states, the help
// text, the About box, and the ways the dialog ends.
#include <QAccessible>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>

#include "AboutDlg.h"
#include "BitmapButton.h"
#include "CalcDlg.h"
#include "DialogTestHelper.h"
#include "ExpressionEdit.h"
#include "Resources.h"

namespace {

// Drives a CCalcDlg through simulated keys, clicks and menu actions and compares what its controls
// show with fixed texts, pixel rectangles, font sizes and dialog results. init opens a new dialog
// and cleanup destroys it, also between the data rows of one test, so a test may end its dialog
// and the next still starts with an open one. Controls are reached by number through GetDlgItem or
// by position through TemplateControls, and the template table ties the two together. Tests that
// end the dialog read its visibility and result afterwards, which works because m_dialog still
// owns the hidden object.
const char* const HelpText =
    "    表达式中只能有圆括号、函数名、运算符、常数与变量。\n"
    "一、变量名的命名规则：1、可以是字符、或字符串;  2、不能以数字开头;  3、不能夹杂有空格、运算符或标点符号，"
    "以及以下字符: \\、|、=、&、%、$、@、#、`、~.  二、函数有sin、cos、tan、cot、sqrt、asin、acos、atan、log、"
    "int、abs、pi，e，均必须小写。函数后的变量名可以加括号，也可以不要括号，如：log(E1)与logE1是相同的，"
    "pi(5)=3.14159(取5位小数)，e(5)=2.71828(取5位小数)。 三、运算符有+(加)、-(减)、*(乘)、/(除)与^(幂次)、"
    "mod(取余)、round(四舍五入)、max(取大)、min(取小)、nn(阶乘)。 新版本增加了mod(取余数)、round(四舍五入)、"
    "max(取两者较大值)、min(取两者较小值)、nn(取阶乘)等。例如9mod4=1，(2/3)round2=0.67，99max100=100，"
    "9nn3=9*8*7=504。";

// Goes through Qt's accessibility interface, so it sees the name a screen reader would get,
// including one derived from a caption. A widget without an interface gives an empty string, which
// fails the comparison instead of crashing.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Tries one widget class after another, because Qt has no common accessor for the shown text. A
// plain QFrame matches none of them and gives the empty string that its table rows expect.
QString ShownText(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* edit = qobject_cast<CExpressionEdit*>(w)) return edit->text();
    if (auto* help = qobject_cast<QPlainTextEdit*>(w)) return help->toPlainText();
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

}  // namespace

// QtTest runs the private slots and pairs each test with the slot of the same name plus "_data",
// which supplies its rows. A renamed test therefore needs its data slot renamed with it.
class MainDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_dialog = OpenDialog(); }
    void cleanup() { m_dialog.reset(); }

    void templateControl_data();
    void templateControl();
    void initialState();
    void tabOrderIsTemplateOrder();
    void helpTextByteForByte();
    void fontsDrawEveryCharacter();
    void charactersTheFaceLacksComeFromAnotherFace();
    void accessibleNames();
    void systemMenuHasAboutEntry();
    void aboutBox();
    void enterEndsTheDialog_data();
    void enterEndsTheDialog();
    void enterOnAFocusedButtonPressesIt();
    void escapeCancels();
    void doubleClickOnBackgroundEnds_data();
    void doubleClickOnBackgroundEnds();
    void doubleClickOnAControlDoesNotEnd();
    void positionCheckBox();
    void expressionLineHasNoLengthLimit();
    void plainFrameOpensSystemMenuFromBackground();
    void closeFromSystemMenuEnds();
    void draggingTheBackgroundMovesTheWindow();
    void missingPictureIsQuietlyNull();

private:
    // Owned here and not by a parent widget; closing the dialog only hides it, and cleanup is what
    // frees it.
    std::unique_ptr<CCalcDlg> m_dialog;
};

void MainDialogTest::templateControl_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");

    // Pixels of the client area after initialisation; the bitmap buttons take their bitmaps' size.
    struct Row {
        // -1 marks a control without a number of its own, which templateControl can find by
        // position only.
        int id;
        const char* kind;
        const char* text;
        QRect geometry;
        bool enabled;
        // Compared for check boxes only; in the other rows the value has no effect.
        bool checked;
    };
    // The order is part of the check: entry n is compared with TemplateControls().at(n), so a
    // control inserted into the template needs its row at the same place, or the rows after it are
    // compared with the wrong controls.
    const Row rows[] = {
        {-1, "QLabel", "输入计算表达式:", {12, 17, 95, 14}, true, false},
        {1024, "CExpressionEdit", "", {14, 38, 291, 21}, true, false},
        {-1, "QFrame", "", {14, 39, 291, 20}, true, false},
        {1025, "QLineEdit", "", {14, 107, 194, 18}, true, false},
        {-1, "QFrame", "", {11, 105, 198, 21}, true, false},
        {1026, "QPushButton", "抓取变量名", {228, 11, 75, 21}, true, false},
        {1040, "QLabel", "自动计算结果:", {11, 86, 291, 15}, true, false},
        {1027, "QPushButton", "计算变量", {228, 105, 75, 21}, true, false},
        {1041, "QPlainTextEdit", HelpText, {11, 140, 294, 80}, true, false},
        {1045, "CBitmapButton", "up", {504, 18, 26, 24}, false, false},
        {1046, "CBitmapButton", "down", {504, 54, 26, 24}, false, false},
        {1048, "QLabel", "当变量较多时,方便显示.", {393, 105, 138, 17}, true, false},
        {1049, "QLabel", "按钮用作查看变量与取值.", {387, 87, 144, 17}, true, false},
        {1, "QPushButton", "", {11, 231, 35, 24}, true, false},
        {1052, "QLabel", "变量赋值区", {353, 24, 23, 99}, true, false},
        {-1, "QGroupBox", "", {315, 135, 219, 120}, true, false},
        {-1, "QLabel", "存储格位置:", {323, 144, 72, 15}, true, false},
        {1053, "QLineEdit", "A1", {323, 167, 126, 21}, true, false},
        {-1, "QGroupBox", "", {315, 11, 219, 117}, true, false},
        {1054, "QPushButton", "选择", {459, 167, 68, 21}, true, false},
        {1055, "QPushButton", "写单元格表达式", {323, 201, 98, 21}, true, false},
        {1056, "QPushButton", "读单元格表达式", {432, 201, 95, 21}, true, false},
        {1057, "QPushButton", "<<", {261, 231, 42, 24}, true, false},
        {1058, "QCheckBox", "按照当前指定位置.", {401, 144, 119, 14}, true, true},
        {1059, "QPushButton", "结果写单元格", {158, 231, 81, 24}, true, false},
        {1060, "QCheckBox", "精简模式显示.", {114, 18, 96, 14}, true, false},
        {1062, "QPushButton", "清除变量", {71, 231, 66, 24}, true, false},
        {1061, "QCheckBox", "错误逐步提示.", {114, 68, 93, 14}, true, true},
        {1064, "QCheckBox", "关闭自动计算.", {215, 68, 95, 14}, true, false},
        {1065, "QCheckBox", "精确5位.", {323, 236, 65, 14}, true, false},
        {1066, "QCheckBox", "精确10位.", {390, 236, 68, 14}, true, true},
        {1067, "QCheckBox", "精确15位.", {461, 236, 68, 14}, true, false},
    };
    int index = 0;
    for (const Row& row : rows) {
        // Several rows share the id -1, so the index goes in front to keep the names distinct: the
        // first row is "0 id -1", the third "2 id -1".
        const QByteArray name = QByteArray::number(index) + " id " + QByteArray::number(row.id);
        // The class names are plain ASCII, but the texts are UTF-8 literals; read as Latin-1, each
        // Chinese character would become three wrong ones.
        QTest::newRow(name.constData()) << index << row.id << QString::fromLatin1(row.kind)
                                        << QString::fromUtf8(row.text) << row.geometry << row.enabled
                                        << row.checked;
        ++index;
    }
}

void MainDialogTest::templateControl()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);

    const auto& controls = m_dialog->TemplateControls();
    // Comes before the lookup by index and also catches a control that was added at the end of the
    // template without a row here.
    QCOMPARE(controls.size(), std::size_t{32});
    QWidget* control = controls.at(static_cast<std::size_t>(index));
    // Compares the exact class name, since a cast would be too lenient: a QLabel is also a QFrame,
    // so a label standing in a frame's place would pass.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    if (id > 0) {
        // The lookup by number must give the very same object as the position in the template, not
        // just one that looks alike.
        QCOMPARE(m_dialog->GetDlgItem(id), control);
    }
    QCOMPARE(control->parentWidget(), m_dialog->ClientArea());
    QCOMPARE(ShownText(control), text);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isEnabled(), enabled);
    QVERIFY(control->isVisible());
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QCOMPARE(box->isChecked(), checked);
    }
}

void MainDialogTest::initialState()
{
    CCalcDlg& d = *m_dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Numora"));
    QCOMPARE(d.ClientArea()->size(), QSize(542, 266));
    QCOMPARE(d.size(), QSize(542, 266));  // the window manager's frame lies outside
    QCOMPARE(PrecisionDigits, 10);
    QCOMPARE(d.PageOffset(), 0);
    // The tab order test relies on this starting point.
    QCOMPARE(QApplication::focusWidget(), d.GetDlgItem(1024));

    auto* exitButton = qobject_cast<QPushButton*>(d.GetDlgItem(1));
    QVERIFY(exitButton->text().isEmpty());
    QVERIFY(!exitButton->icon().isNull());
    // The button shows only an icon, so the accessible name is the only text that tells a screen
    // reader what it does.
    QCOMPARE(exitButton->accessibleName(), QStringLiteral("退出"));

    QVERIFY(!d.windowIcon().isNull());
    QVERIFY(d.windowIcon().availableSizes().contains(QSize(16, 16)));
    // Equal cache keys mean that both icons share the same data, which is stricter than looking
    // the same.
    QCOMPARE(d.OnQueryDragIcon().cacheKey(), d.windowIcon().cacheKey());
    // The larger sizes follow the first frame.
    QTRY_COMPARE(d.windowIcon().availableSizes().size(), 7);
    // Checked again because adding sizes to a QIcon changes its key: a drag icon copied before the
    // larger sizes arrived would no longer match.
    QCOMPARE(d.OnQueryDragIcon().cacheKey(), d.windowIcon().cacheKey());

    auto* up = qobject_cast<CBitmapButton*>(d.GetDlgItem(1045));
    auto* down = qobject_cast<CBitmapButton*>(d.GetDlgItem(1046));
    QCOMPARE(up->CurrentBitmap().size(), QSize(26, 24));
    QCOMPARE(down->CurrentBitmap().size(), QSize(26, 24));
    // A disabled button shows its greyed bitmap, which differs from the normal one.
    const QImage greyed = up->CurrentBitmap().toImage();
    // The greyed picture was copied into a QImage first, because enabling the button changes what
    // CurrentBitmap returns.
    up->setEnabled(true);
    QVERIFY(up->CurrentBitmap().toImage() != greyed);
    QVERIFY(up->CurrentBitmap().toImage() != down->CurrentBitmap().toImage());

    // pixelSize is -1 for a font set in points, so these checks also require that the fonts are
    // set in pixels. The two groups, 18 and 12 pixels, are why the font tests below each look at
    // two controls.
    for (int id : {1048, 1049, 1024, 1025, 1052}) {
        QCOMPARE(d.GetDlgItem(id)->font().pixelSize(), 18);
    }
    for (int id : {1026, 1040, 1041, 1053, 1058}) {
        QCOMPARE(d.GetDlgItem(id)->font().pixelSize(), 12);
    }
    auto* result = qobject_cast<QLineEdit*>(d.GetDlgItem(1025));
    QVERIFY(result->isReadOnly());
    QVERIFY(!result->hasFrame());
    QVERIFY(qobject_cast<QPlainTextEdit*>(d.GetDlgItem(1041))->isReadOnly());
    QVERIFY(d.Labels().Controls().empty());
    QVERIFY(d.ValueBoxes().Controls().empty());
}

// Tab visits the controls that take the focus in template order; the disabled bitmap buttons
// and the captions, frames and group boxes are passed over.
void MainDialogTest::tabOrderIsTemplateOrder()
{
    // Focus starts in 1024, so the first Tab reaches 1025 and the twentieth wraps round to 1024.
    // The read-only boxes 1025 and 1041 are stops too, and 1062 comes before 1061 because the
    // template has them in that order.
    const QList<int> expected = {1025, 1026, 1027, 1041, 1, 1053, 1054, 1055, 1056, 1057, 1058,
                                 1059, 1060, 1062, 1061, 1064, 1065, 1066, 1067, 1024};
    QList<int> visited;
    for (int i = 0; i < expected.size(); ++i) {
        // Each key goes to the widget that has the focus now, so a control that swallowed Tab
        // would show up as a repeated number.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = QApplication::focusWidget()->objectName();
        // The number follows the seven letters of "dlgItem", so "dlgItem1025" gives 1025. Any
        // other widget is recorded as -1, and the final comparison then shows where the order went
        // wrong.
        visited << (name.startsWith(QLatin1String("dlgItem")) ? name.mid(7).toInt() : -1);
    }
    QCOMPARE(visited, expected);
}

void MainDialogTest::helpTextByteForByte()
{
    const QByteArray shown = qobject_cast<QPlainTextEdit*>(m_dialog->GetDlgItem(1041))->toPlainText().toUtf8();
    QCOMPARE(shown, QByteArray(HelpText));
    // HelpText depends on the compiler reading this source as UTF-8, and a wrong reading could
    // change both sides of the comparison above alike. The bytes written out here, the first
    // character after the four spaces, do not depend on it.
    QVERIFY(shown.startsWith("    \xE8\xA1\xA8"));
    // toPlainText leaves out the breaks made by word wrapping, so the single '\n' is the one
    // between the two paragraphs, and none may be added at the end.
    QCOMPARE(shown.count('\n'), 1);
}

// The dialog font must reach a face that has every character the window shows.
void MainDialogTest::fontsDrawEveryCharacter()
{
    // QFontInfo describes the face the system really chose, whereas the font itself would only
    // repeat the requested name.
    const QFontInfo info(m_dialog->GetDlgItem(1040)->font());
    QVERIFY2(info.family().contains(QStringLiteral("UMing")) || info.family().contains(QStringLiteral("WenQuanYi")),
             qPrintable(info.family()));
    // The About box is not open here, so its title and texts are added by hand; the template's own
    // texts follow in the loop.
    QString texts = QString::fromUtf8(HelpText) + QStringLiteral("关于计算器计算器 3.0 版确定变量赋值区");
    for (QWidget* control : m_dialog->TemplateControls()) {
        texts += ShownText(control);
    }
    for (QWidget* control : {m_dialog->GetDlgItem(1040), m_dialog->GetDlgItem(1052)}) {
        const QFontMetrics metrics(control->font());
        // Goes by whole code points, so a character outside the basic plane is not split into
        // surrogates that no font has. The line break is left out because it needs no glyph.
        for (const uint ch : texts.toUcs4()) {
            if (ch != '\n') {
                QVERIFY2(metrics.inFontUcs4(ch), qPrintable(QString::number(ch, 16)));
            }
        }
    }
}

// The dialogs name one face; what it lacks (Hangul, CJK extension A, a few symbols) is drawn from
// another installed face that has it, never as the empty box of the face itself.
void MainDialogTest::charactersTheFaceLacksComeFromAnotherFace()
{
    if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei"))) {
        QSKIP("needs WenQuanYi Zen Hei, which has every character below");
    }
    for (QWidget* control : {m_dialog->GetDlgItem(1040), m_dialog->GetDlgItem(1024)}) {
        const QFont font = control->font();
        for (const char32_t ch : {U'\uD55C', U'\u3400', U'\u2200', U'\u2122'}) {
            const QString text = QString::fromUcs4(&ch, 1);
            // A text layout reports which face really drew each glyph, which the control's font
            // cannot tell. The glyph runs exist only once a line has been created, hence the
            // begin, create and end calls.
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QCOMPARE(runs.size(), 1);
            const QRawFont face = runs.first().rawFont();
            QVERIFY2(face.supportsCharacter(ch), qPrintable(face.familyName() + QLatin1Char(' ') + text));
            // Glyph 0 is the box a face draws for a character it lacks. value(0) also gives 0 for
            // an empty list, so a run without glyphs fails as well.
            QVERIFY(runs.first().glyphIndexes().value(0) != 0);
        }
    }
}

void MainDialogTest::accessibleNames()
{
    // The three input and result boxes must take the text of the caption beside them, for instance
    // 1025 that of label 1040. The help box and the exit button have names shown nowhere on the
    // dialog, and the remaining entries use their own text.
    const struct {
        int id;
        const char* name;
    } expected[] = {
        {1024, "输入计算表达式:"}, {1025, "自动计算结果:"}, {1053, "存储格位置:"}, {1041, "帮助"},
        {1, "退出"},          {1026, "抓取变量名"},    {1058, "按照当前指定位置."}, {1067, "精确15位."},
        {1057, "<<"},
    };
    for (const auto& e : expected) {
        QCOMPARE(AccessibleName(m_dialog->GetDlgItem(e.id)), QString::fromUtf8(e.name));
    }
}

void MainDialogTest::systemMenuHasAboutEntry()
{
    const QList<QAction*> actions = m_dialog->SystemMenu()->actions();
    // Other tests pick entries by position: closeFromSystemMenuEnds triggers number 3 and aboutBox
    // the last one, so a new entry means changing them too.
    QCOMPARE(actions.size(), 6);
    QCOMPARE(actions[0]->text(), QStringLiteral("还原(&R)"));
    QCOMPARE(actions[1]->text(), QStringLiteral("移动(&M)"));
    QCOMPARE(actions[2]->text(), QStringLiteral("最小化(&N)"));
    QVERIFY(actions[3]->text().startsWith(QStringLiteral("关闭(&C)")));
    QVERIFY(actions[4]->isSeparator());
    QCOMPARE(actions[5]->text(), QStringLiteral("Numora(&A)..."));
    QCOMPARE(actions[5]->data().toInt(), 16);
}

void MainDialogTest::aboutBox()
{
    bool inspected = false;
    // Must be set up before the menu action is triggered, because the checks run while the box is
    // open and the Return at their end is what closes it.
    WhenModalOpens([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        QVERIFY(about);
        QCOMPARE(about->parentWidget(), m_dialog.get());
        QCOMPARE(about->windowTitle(), QStringLiteral("关于计算器"));
        QCOMPARE(about->ClientArea()->size(), QSize(224, 83));
        auto* icon = about->findChild<QLabel*>(QStringLiteral("aboutIcon"));
        QCOMPARE(icon->geometry(), QRect(17, 26, 32, 32));
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        auto* text = about->findChild<QLabel*>(QStringLiteral("aboutText"));
        QCOMPARE(text->text(), QStringLiteral("计算器 3.0 版"));
        QCOMPARE(text->geometry(), QRect(60, 15, 96, 12));
        // Numbers are looked up per dialog: 1 is the OK button here, but the exit button in the
        // main dialog.
        auto* ok = qobject_cast<QPushButton*>(about->GetDlgItem(1));
        QCOMPARE(ok->geometry(), QRect(174, 11, 39, 26));
        QVERIFY(ok->isDefault());
        QVERIFY(!ok->icon().isNull());
        QCOMPARE(ok->accessibleName(), QStringLiteral("确定"));
        // A failing check in the lambda leaves only the lambda. Setting the flag after the last
        // check lets the outer test notice a box that never opened or was not examined to the end.
        inspected = true;
        QTest::keyClick(about, Qt::Key_Return);
    });
    m_dialog->SystemMenu()->actions().last()->trigger();
    QVERIFY(inspected);
    QVERIFY(m_dialog->isVisible());
    // The box was a child of the main dialog, so without being deleted it would stay until that
    // dialog goes, one more for each opening.
    QVERIFY(!m_dialog->findChild<CAboutDlg*>());
}

void MainDialogTest::enterEndsTheDialog_data()
{
    QTest::addColumn<int>("focusId");
    // Each kind of control treats Return differently by itself, a text box above all, so each of
    // them has to be shown to let the key through to the dialog.
    QTest::newRow("expression line") << 1024;
    QTest::newRow("cell position box") << 1053;
    QTest::newRow("check box") << 1061;
    QTest::newRow("help box") << 1041;
}

void MainDialogTest::enterEndsTheDialog()
{
    QFETCH(int, focusId);
    QWidget* focus = m_dialog->GetDlgItem(focusId);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

// The first half must leave the dialog open for the second: Return on the clear button clicks it
// exactly once and does not reach the dialog's own ending. The exit button is then pressed with
// the keypad's Enter, a different key code from Return.
void MainDialogTest::enterOnAFocusedButtonPressesIt()
{
    auto* clear = qobject_cast<QPushButton*>(m_dialog->GetDlgItem(1062));
    QSignalSpy clicks(clear, &QPushButton::clicked);
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(m_dialog->isVisible());

    auto* exitButton = m_dialog->GetDlgItem(1);
    exitButton->setFocus();
    QTest::keyClick(exitButton, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

void MainDialogTest::escapeCancels()
{
    QTest::keyClick(m_dialog->GetDlgItem(1024), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    // Escape and the system menu's close entry give Rejected, while Enter, the exit button and a
    // double click give Accepted.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

void MainDialogTest::doubleClickOnBackgroundEnds_data()
{
    QTest::addColumn<QPoint>("point");
    // The lowest controls end at 231 + 24 = 255 and the client area is 266 high, so y 262 lies in
    // the free strip below them.
    QTest::newRow("empty background") << QPoint(150, 262);
    // The left column ends at 11 + 294 = 305 and the group boxes begin at 315, so x 310 falls in
    // the gap.
    QTest::newRow("between the columns") << QPoint(310, 130);
    QTest::newRow("on a caption") << QPoint(30, 22);
    // y 230 passes between the cell buttons, which end at 201 + 21 = 222, and the precision check
    // boxes, which begin at 236; a point on either would hit a control instead of the box's
    // background.
    QTest::newRow("inside a group box") << QPoint(420, 130 + 100);
}

void MainDialogTest::doubleClickOnBackgroundEnds()
{
    QFETCH(QPoint, point);
    QTest::mouseDClick(m_dialog.get(), Qt::LeftButton, {}, ClientPoint(*m_dialog, point));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

void MainDialogTest::doubleClickOnAControlDoesNotEnd()
{
    QWidget* line = m_dialog->GetDlgItem(1024);
    QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(20, 10));
    QWidget* help = m_dialog->GetDlgItem(1041);
    // In a scroll area the viewport receives the mouse, so the double click has to go to that
    // inner widget to act like a user's.
    QTest::mouseDClick(help->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")), Qt::LeftButton, {},
                       QPoint(20, 10));
    QVERIFY(m_dialog->isVisible());
}

void MainDialogTest::positionCheckBox()
{
    auto* box = qobject_cast<QCheckBox*>(m_dialog->GetDlgItem(1058));
    auto* cell = qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(1053));
    // Aims at the left end of the control, where the tick box is drawn. Clearing it empties the
    // cell box, and setting it again below puts "A1" back over the "C12" typed in between.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    QCOMPARE(cell->text(), QString());
    cell->setFocus();
    QTest::keyClicks(cell, QStringLiteral("C12"));
    QCOMPARE(cell->text(), QStringLiteral("C12"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->isChecked());
    QCOMPARE(cell->text(), QStringLiteral("A1"));
}

void MainDialogTest::expressionLineHasNoLengthLimit()
{
    auto* line = qobject_cast<CExpressionEdit*>(m_dialog->GetDlgItem(1024));
    qobject_cast<QCheckBox*>(m_dialog->GetDlgItem(1064))->setChecked(true);  // keeps the engine out of it
    // A QLineEdit stops at 32767 characters unless told otherwise, so 40000 is long enough to
    // reveal such a limit.
    const QString longText(40000, QLatin1Char('1'));
    line->setText(longText);
    QCOMPARE(line->text().size(), 40000);
}

void MainDialogTest::plainFrameOpensSystemMenuFromBackground()
{
    // Without a skin the client area fills the whole dialog, so the point from ClientPoint is
    // valid for the client area that gets the event.
    QVERIFY(!SkinKitFrameMargins(m_dialog.get()));
    QContextMenuEvent event(QContextMenuEvent::Mouse, ClientPoint(*m_dialog, {150, 262}),
                            m_dialog->mapToGlobal(ClientPoint(*m_dialog, {150, 262})));
    QApplication::sendEvent(m_dialog->ClientArea(), &event);
    QTRY_VERIFY(m_dialog->SystemMenu()->isVisible());
    m_dialog->SystemMenu()->hide();
}

void MainDialogTest::closeFromSystemMenuEnds()
{
    m_dialog->SystemMenu()->actions().at(3)->trigger();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

// The offscreen platform has no window manager to move windows, so the dialog moves itself.
void MainDialogTest::draggingTheBackgroundMovesTheWindow()
{
    // A known starting place, waited for because a move may take effect late. Dragging by 30 and
    // 20 must then end at exactly (130, 120).
    m_dialog->move(100, 100);
    QTRY_COMPARE(m_dialog->pos(), QPoint(100, 100));
    const QPoint start = ClientPoint(*m_dialog, {150, 262});
    QTest::mousePress(m_dialog.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(m_dialog.get(), start + QPoint(30, 20));
    QTest::mouseRelease(m_dialog.get(), Qt::LeftButton, {}, start + QPoint(30, 20));
    QTRY_COMPARE(m_dialog->pos(), QPoint(130, 120));
    QVERIFY(m_dialog->isVisible());
}

// Supplies main with the QApplication that widgets need. It uses only the class declaration, so
// the test defined after it runs like the others.
QTEST_MAIN(MainDialogTest)
// The bitmap buttons ask for a focused picture ("UPF") that does not exist; that must give a null
// picture without a word on the console, while the pictures that exist load.
void MainDialogTest::missingPictureIsQuietlyNull()
{
    // Has to come before the loads: from here on any warning, whatever its text, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(LoadResourceBitmap(QStringLiteral("UPF")).isNull());
    QVERIFY(LoadResourceBitmap(QStringLiteral("DOWNF")).isNull());
    // The pictures that do load show that the null results above come from the missing names and
    // not from resources that are absent altogether.
    QCOMPARE(LoadResourceBitmap(QStringLiteral("UPU")).size(), QSize(26, 24));
    QCOMPARE(LoadResourceBitmap(IdbTick).size(), QSize(32, 32));
}

#include "tst_maindialog.moc"
