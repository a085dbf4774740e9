// The window in the language that the environment chooses. CTest starts this test three times,
// under an English locale, under zh_CN.UTF-8 and under C; its first argument says which texts
// the window must then show: "en" for the English translation, "source" for its own Chinese.
// The program's start-up installs the translation exactly as the calculator does.
#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <map>

#include "AboutDlg.h"
#include "BitmapButton.h"
#include "CalcEngine.h"
#include "CellDialog.h"
#include "ControlIds.h"
#include "DialogTestHelper.h"
#include "ExpressionEdit.h"
#include "FakeSheet.h"
#include "SheetError.h"
#include "SheetLink.h"
#include "Translation.h"

namespace {

bool g_english = false;
QString g_installed;

// One text the window shows: where it is, the source text and its English translation.
struct ShownText {
    const char* where;
    const char* source;
    const char* english;
};

// Every text of the window, its About box and its system menu, keyed as Collect() names them.
const ShownText Texts[] = {
    {"control 0", "输入计算表达式:", "Expression:"},
    {"control 1026", "抓取变量名", "Analyze"},
    {"control 1040", "自动计算结果:", "Automatic result:"},
    {"control 1027", "计算变量", "Calculate"},
    {"control 1048", "当变量较多时,方便显示.", "the variables."},
    {"control 1049", "按钮用作查看变量与取值.", "Arrows scroll"},
    {"control 1052", "变量赋值区", "V\nA\nR\nS"},
    {"control 16", "存储格位置:", "Cell:"},
    {"control 1053", "A1", "A1"},
    {"control 1054", "选择", "Select"},
    {"control 1055", "写单元格表达式", "Write formula"},
    {"control 1056", "读单元格表达式", "Read formula"},
    {"control 1057", "<<", "<<"},
    {"control 1058", "按照当前指定位置.", "Use this address"},
    {"control 1059", "结果写单元格", "Write result"},
    {"control 1060", "精简模式显示.", "Compact view"},
    {"control 1062", "清除变量", "Clear"},
    {"control 1061", "错误逐步提示.", "Live errors"},
    {"control 1064", "关闭自动计算.", "No auto-calc"},
    {"control 1065", "精确5位.", "5 dec."},
    {"control 1066", "精确10位.", "10 dec."},
    {"control 1067", "精确15位.", "15 dec."},
    {"accessible 1024", "输入计算表达式:", "Expression:"},
    {"accessible 1025", "自动计算结果:", "Automatic result:"},
    {"accessible 1053", "存储格位置:", "Cell:"},
    {"accessible 1041", "帮助", "Help"},
    {"accessible 1", "退出", "Exit"},
    {"menu 0", "还原(&R)", "&Restore"},
    {"menu 1", "移动(&M)", "&Move"},
    {"menu 2", "最小化(&N)", "Mi&nimize"},
    {"menu 3", "关闭(&C)\tAlt+F4", "&Close\tAlt+F4"},
    {"menu 5", "Numora(&A)...", "&About Numora..."},
    {"about title", "关于计算器", "About Calculator"},
    {"about text", "计算器 3.0 版", "Calculator 3.0"},
    {"about ok", "确定", "OK"},
    {"after a change 1040", "结果:", "Result:"},
    {"after a change 1052", "变量赋值区", "V\nA\nR\nS"},
};

QString Expected(const ShownText& text)
{
    return QString::fromUtf8(g_english ? text.english : text.source);
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* help = qobject_cast<QPlainTextEdit*>(w)) return help->toPlainText();
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

bool HasHanCharacter(const QString& text)
{
    for (const uint ch : text.toUcs4()) {
        if ((ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFF00 && ch <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

// What the opened dialog shows, by the keys of Texts; template controls without an id by index.
std::map<QString, QString> Collect(CCalcDlg& dialog)
{
    std::map<QString, QString> shown;
    const auto& controls = dialog.TemplateControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QString name = controls[i]->objectName();
        const QString key = name.startsWith(QLatin1String("dlgItem")) ? name.mid(7) : QString::number(i);
        // The help box is read on its own; a bitmap button's caption names its pictures.
        if (!TextOf(controls[i]).isEmpty() && !qobject_cast<QPlainTextEdit*>(controls[i]) &&
            !qobject_cast<CBitmapButton*>(controls[i])) {
            shown[QStringLiteral("control ") + key] = TextOf(controls[i]);
        }
    }
    for (int id : {IdExpression, IdResult, IdCellPosition, IdHelp, 1}) {
        shown[QStringLiteral("accessible %1").arg(id)] = AccessibleName(dialog.GetDlgItem(id));
    }
    const QList<QAction*> actions = dialog.SystemMenu()->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (!actions[i]->isSeparator()) {
            shown[QStringLiteral("menu %1").arg(i)] = actions[i]->text();
        }
    }
    CAboutDlg about(&dialog);
    about.show();
    shown[QStringLiteral("about title")] = about.windowTitle();
    shown[QStringLiteral("about text")] = about.findChild<QLabel*>(QStringLiteral("aboutText"))->text();
    shown[QStringLiteral("about ok")] = AccessibleName(about.GetDlgItem(1));
    about.hide();
    return shown;
}

// The part of a control that its text is drawn in, as the style lays it out.
QRect TextArea(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return control->contentsRect();
}

// The rectangle that the text needs, laid out in `area` as the control lays it out.
QRect TextNeeds(QWidget* control, const QRect& area)
{
    const QFontMetrics metrics(control->font());
    const QString text = TextOf(control);
    int flags = Qt::TextShowMnemonic;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        flags |= int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    } else if (qobject_cast<QCheckBox*>(control)) {
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        flags |= Qt::AlignCenter;
    }
    return metrics.boundingRect(area, flags, text);
}

// The pixels in which `control` drawn with its text differs from the same control drawn
// without it, at the control's size grown by `extra`: the text's ink, as a bounding box.
QRect InkBox(QWidget* control, QSize extra)
{
    const QRect geometry = control->geometry();
    const QString text = TextOf(control);
    const auto setText = [control](const QString& t) {
        if (auto* label = qobject_cast<QLabel*>(control)) label->setText(t);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(t);
    };
    control->resize(geometry.size() + extra);
    const QImage with = control->grab().toImage();
    setText(QString());
    const QImage without = control->grab().toImage();
    setText(text);
    control->setGeometry(geometry);
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The environment as a function of variable names, for the language choice.
std::function<QByteArray(const char*)> Environment(const QString& assignments)
{
    std::map<QByteArray, QByteArray> values;
    for (const QString& assignment : assignments.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        values[assignment.left(equals).toUtf8()] = assignment.mid(equals + 1).toUtf8();
    }
    return [values](const char* name) {
        const auto found = values.find(QByteArray(name));
        return found == values.end() ? QByteArray() : found->second;
    };
}

}  // namespace

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_dialog = OpenDialog(); }
    void cleanup()
    {
        m_dialog.reset();
        ResetStartUp();
    }

    void startUpInstallsTheLanguageOfTheEnvironment();
    void languageChoice_data();
    void languageChoice();
    void everyTextOfTheWindow();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void mnemonicsAreKept();
    void helpTextRulesAndExamples_data();
    void helpTextRulesAndExamples();
    void engineMessagesAndResultsAreUntranslated();
    void linkMessages_data();
    void emptyValueMessage();
    void linkMessages();
    void cellPickerTexts();
    void linguistSourcesAreComplete();

private:
    std::unique_ptr<CCalcDlg> m_dialog;
};

void TranslationTest::startUpInstallsTheLanguageOfTheEnvironment()
{
    QCOMPARE(g_installed, g_english ? QStringLiteral("en") : QString());
}

void TranslationTest::languageChoice_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("language");
    const struct {
        const char* environment;
        const char* language;
    } rows[] = {
        {"", ""},
        {"LANG=en_US.UTF-8", "en"},
        {"LANG=en", "en"},
        {"LANG=en_GB@euro", "en"},
        {"LANG=en.UTF-8", "en"},
        {"LANG=zh_CN.UTF-8", ""},
        {"LANG=de_DE.UTF-8", ""},
        {"LANG=english", ""},
        {"LANG=C", ""},
        {"LANG=POSIX", ""},
        {"LANG=C.UTF-8", ""},
        {"LC_ALL=C LANG=en_US.UTF-8", ""},
        {"LC_ALL=en_US.UTF-8 LANG=zh_CN.UTF-8", "en"},
        {"LC_ALL=zh_CN.UTF-8 LC_MESSAGES=en_US.UTF-8", ""},
        {"LC_MESSAGES=en_US.UTF-8 LANG=zh_CN.UTF-8", "en"},
        {"LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8", ""},
        {"LC_MESSAGES=C LANG=en_US.UTF-8", ""},
        {"LANGUAGE=en LANG=zh_CN.UTF-8", "en"},
        {"LANGUAGE=en_GB:en LANG=de_DE.UTF-8", "en"},
        {"LANGUAGE=fr::en LANG=de_DE.UTF-8", "en"},
        {"LANGUAGE=zh_CN:en LANG=en_US.UTF-8", ""},
        {"LANGUAGE=fr LANG=en_US.UTF-8", ""},
        // gettext ignores LANGUAGE in the C locale, which is also the locale without any setting.
        {"LANGUAGE=en LANG=C", ""},
        {"LANGUAGE=en", ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(*row.environment ? row.environment : "nothing set")
            << QString::fromLatin1(row.environment) << QString::fromLatin1(row.language);
    }
}

void TranslationTest::languageChoice()
{
    QFETCH(QString, environment);
    QFETCH(QString, language);
    QCOMPARE(ChooseUiLanguage(Environment(environment)), language);
}

void TranslationTest::everyTextOfTheWindow()
{
    std::map<QString, QString> shown = Collect(*m_dialog);
    QTest::keyClick(m_dialog->GetDlgItem(IdExpression), Qt::Key_1);
    shown[QStringLiteral("after a change 1040")] = TextOf(m_dialog->GetDlgItem(IdResultLabel));
    shown[QStringLiteral("after a change 1052")] = TextOf(m_dialog->GetDlgItem(IdPanelTitle));

    std::map<QString, QString> expected;
    for (const ShownText& text : Texts) {
        expected[QString::fromLatin1(text.where)] = Expected(text);
    }
    for (const auto& [where, text] : shown) {
        QVERIFY2(expected.count(where), qPrintable(QStringLiteral("no expected text for ") + where));
        QCOMPARE(text, expected[where]);
        if (g_english) {
            QVERIFY2(!HasHanCharacter(text), qPrintable(where));
        }
    }
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Numora"));
}

// Each text is measured against the area that the style draws it in, and drawn: the ink of the
// text at the control's size must be all of the ink that it has when the control is larger.
void TranslationTest::textsFitTheirControls_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("plain") << QString();
    for (const char* skin : {"XPLUS", "DEVIOR", "TUSK", "KROMO"}) {
        QTest::newRow(skin) << QString::fromLatin1(skin);
    }
}

void TranslationTest::textsFitTheirControls()
{
    if (!g_english) {
        QSKIP("the window's own texts are measured by the window's tests");
    }
    QFETCH(QString, skin);
    m_dialog.reset();
    if (!skin.isEmpty()) {
        SkinKitInit();
        QVERIFY(SkinKitLoadSkinFromResource(skin.toUtf8().constData(), "SKINMAGIC"));
        QVERIFY(SkinKitSetDialogSkin("Dialog"));
    }
    m_dialog = OpenDialog();
    QTest::keyClick(m_dialog->GetDlgItem(IdExpression), Qt::Key_1);  // the result label's later text
    CAboutDlg about(m_dialog.get());
    about.show();
    QList<QWidget*> controls;
    for (QWidget* control : m_dialog->TemplateControls()) {
        if ((qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) &&
            !TextOf(control).isEmpty() && control != m_dialog->GetDlgItem(1) &&
            !qobject_cast<CBitmapButton*>(control)) {
            controls << control;
        }
    }
    controls << about.findChild<QLabel*>(QStringLiteral("aboutText"));
    QCOMPARE(controls.size(), 22);
    QStringList wrong;
    for (QWidget* control : controls) {
        const QString what = TextOf(control).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Across, the text must lie within its area; down, the area must hold its lines (a
        // line may be lower than the font's line, and what that cuts shows in the ink below).
        const QRect area = TextArea(control);
        const QRect needs = TextNeeds(control, area);
        const QFontMetrics metrics(control->font());
        const auto lines = [&metrics](int height) {
            return 1 + std::max(0, height - metrics.height()) / metrics.lineSpacing();
        };
        if (needs.left() < area.left() || needs.right() > area.right() ||
            lines(needs.height()) > lines(area.height())) {
            wrong << QStringLiteral("%1: needs %2x%3 at %4,%5 in %6x%7 at %8,%9")
                         .arg(what)
                         .arg(needs.width())
                         .arg(needs.height())
                         .arg(needs.x())
                         .arg(needs.y())
                         .arg(area.width())
                         .arg(area.height())
                         .arg(area.x())
                         .arg(area.y());
        }
        // A wrapped label keeps its width, so that its lines break where they do.
        const bool wraps = qobject_cast<QLabel*>(control) && static_cast<QLabel*>(control)->wordWrap();
        const QRect drawn = InkBox(control, {});
        const QRect whole = InkBox(control, wraps ? QSize(0, 60) : QSize(200, 60));
        if (drawn.isEmpty() || drawn.size() != whole.size()) {
            wrong << QStringLiteral("%1: drawn %2x%3 of %4x%5")
                         .arg(what)
                         .arg(drawn.width())
                         .arg(drawn.height())
                         .arg(whole.width())
                         .arg(whole.height());
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The translation keeps every access key of the source texts, and adds none.
void TranslationTest::mnemonicsAreKept()
{
    for (const ShownText& text : Texts) {
        const QString source = QString::fromUtf8(text.source);
        const QString english = QString::fromUtf8(text.english);
        QCOMPARE(QKeySequence::mnemonic(english), QKeySequence::mnemonic(source));
        QCOMPARE(english.section(QLatin1Char('\t'), 1), source.section(QLatin1Char('\t'), 1));
    }
    for (QWidget* control : m_dialog->TemplateControls()) {
        if (qobject_cast<QAbstractButton*>(control)) {
            QVERIFY2(QKeySequence::mnemonic(TextOf(control)).isEmpty(), qPrintable(TextOf(control)));
        }
    }
}

// The help text, in either language, has its shape (four spaces, one line feed) and every rule
// and example, and the examples are what the calculator answers.
void TranslationTest::helpTextRulesAndExamples_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("value");
    QTest::newRow("mod") << "9mod4=1" << "9mod4" << 1.0;
    QTest::newRow("round") << "(2/3)round2=0.67" << "(2/3)round2" << 0.67;
    QTest::newRow("max") << "99max100=100" << "99max100" << 100.0;
    QTest::newRow("nn") << "9nn3=9*8*7=504" << "9nn3" << 504.0;
    QTest::newRow("pi") << "pi(5)=3.14159" << "pi(5)" << 3.14159;
    QTest::newRow("e") << "e(5)=2.71828" << "e(5)" << 2.71828;
    // With E1 = 100, log(E1) and logE1 are the same.
    QTest::newRow("log with brackets") << "log(E1)" << "log(E1)" << 2.0;
    QTest::newRow("log without") << "logE1" << "logE1" << 2.0;
}

void TranslationTest::helpTextRulesAndExamples()
{
    QFETCH(QString, example);
    QFETCH(QString, expression);
    QFETCH(double, value);
    const QString help = TextOf(m_dialog->GetDlgItem(IdHelp));
    QVERIFY(help.startsWith(QLatin1String("    ")) && help.at(4) != QLatin1Char(' '));
    QCOMPARE(help.count(QLatin1Char('\n')), 1);
    QCOMPARE(HasHanCharacter(help), !g_english);
    QVERIFY2(help.contains(example), qPrintable(example));
    for (const char* name : {"sin", "cos", "tan", "cot", "sqrt", "asin", "acos", "atan", "log", "int", "abs", "pi",
                             "mod", "round", "max", "min", "nn", "+", "-", "*", "/", "^"}) {
        QVERIFY2(help.contains(QLatin1String(name)), name);
    }
    for (const char c : {'\\', '|', '=', '&', '%', '$', '@', '#', '`', '~'}) {
        QVERIFY2(help.contains(QLatin1Char(c)), QByteArray(1, c).constData());
    }

    CCalcEngine engine;
    engine.SetExpression(expression.toStdString());
    const std::vector<double> values(static_cast<std::size_t>(engine.m_variableCount), 100.0);
    const double answer = engine.Evaluate(values);
    QCOMPARE(engine.GetStatusCode(), 0);
    QVERIFY2(std::abs(answer - value) < 1e-9, qPrintable(QString::number(answer, 'g', 15)));
}

void TranslationTest::engineMessagesAndResultsAreUntranslated()
{
    auto* line = qobject_cast<CExpressionEdit*>(m_dialog->GetDlgItem(IdExpression));
    QVERIFY(line);
    auto* result = qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(IdResult));
    QTest::keyClicks(line, QStringLiteral("2+"));
    QCOMPARE(result->text(), QStringLiteral("Expression Error: Oprand less!"));
    QTest::keyClicks(line, QStringLiteral("1/3"));
    QCOMPARE(result->text(), QStringLiteral("2.3333333333"));
    line->setText(QStringLiteral("2*x+3"));
    QCOMPARE(result->text(), QStringLiteral("3.0000000000"));
    QCOMPARE(TextOf(m_dialog->GetDlgItem(IdResultLabel)), QStringLiteral("2*0.0000000000+3="));
    QCOMPARE(TextOf(m_dialog->Labels().Controls().at(0)), QStringLiteral("x = "));
}

// The message boxes of the cell commands, against the in-memory spreadsheet; what follows a
// fixed text (here a formula and an address) is shown as it came.
void TranslationTest::linkMessages_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message");
    const struct {
        const char* name;
        int button;
        const char* source;
        const char* english;
    } rows[] = {
        {"unreachable", IdWriteResult, "创建电子表格服务 (LibreOffice Calc) 失败!",
         "Could not start the spreadsheet service (LibreOffice Calc)!"},
        {"no workbook", IdReadExpression, "没有打开的电子表格文档!", "No spreadsheet document is open!"},
        {"address", IdWriteExpression, "无法识别的单元格地址: \"B\"", "Unrecognized cell address: \"B\""},
        {"refused", IdWriteExpression, "电子表格不能接受这个公式: =2*3+",
         "The spreadsheet cannot accept this formula: =2*3+"},
        // The notice beside the window while the command waits.
        {"hang", IdReadExpression, "电子表格没有应答, 正在等待它完成这个操作。",
         "The spreadsheet is not answering; waiting for it to finish this operation."},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << row.name << row.button << QString::fromUtf8(g_english ? row.english : row.source);
    }
}

void TranslationTest::linkMessages()
{
    QFETCH(QString, failure);
    QFETCH(int, button);
    QFETCH(QString, message);
    m_dialog.reset();
    const SheetLinkSettings saved = SheetLink();
    auto fake = std::make_shared<CFakeSheet>();
    SheetLink().makeBackend = [fake] { return fake; };
    SheetLink().officePrograms = {};
    SheetLink().callLimit = std::chrono::milliseconds(300);
    CCellDialog ui;
    QVERIFY(ui.exposed);
    ui.TypeExpression(QStringLiteral("2*3+"));
    if (failure == QLatin1String("unreachable")) {
        fake->state.reachable = false;
    } else if (failure == QLatin1String("no workbook")) {
        fake->state.hasWorkbook = false;
    } else if (failure == QLatin1String("address")) {
        ui.SetText(IdCellPosition, QStringLiteral("B"));
    } else if (failure == QLatin1String("hang")) {
        fake->state.hanging = DispidFormula;
        ui.During([&] {
            QMessageBox* notice = ui.Notice();
            if (notice != nullptr) {
                ui.messages << notice->text();
                fake->LetGo();
            }
            return notice != nullptr;
        });
    }
    ui.Click(button);
    QCOMPARE(ui.messages, QStringList{message});
    QVERIFY(ui.Alive());
    SheetLink() = saved;
}

// The one message box of the window itself: a value box left empty.
void TranslationTest::emptyValueMessage()
{
    m_dialog.reset();
    CCellDialog ui;
    QVERIFY(ui.exposed);
    ui.TypeExpression(QStringLiteral("x+1"));
    ui.dialog->ValueBoxes().Controls().at(0)->clear();
    ui.Click(IdCompute);
    QCOMPARE(ui.messages, QStringList{g_english ? QStringLiteral("Variable x has no value; 0 is used instead.")
                                                : QStringLiteral("变量 x 没有赋值，将以0代替")});
    QCOMPARE(ui.Text(IdResult), QStringLiteral("1.0000000000"));
}

// The prompt and title of the spreadsheet's cell picker are the window's texts too.
void TranslationTest::cellPickerTexts()
{
    m_dialog.reset();
    const SheetLinkSettings saved = SheetLink();
    auto fake = std::make_shared<CFakeSheet>();
    SheetLink().makeBackend = [fake] { return fake; };
    SheetLink().officePrograms = {};
    CCellDialog ui;
    QVERIFY(ui.exposed);
    ui.Click(IdSelectCell);
    QVERIFY(ui.messages.isEmpty());
    QCOMPARE(ui.Text(IdCellPosition), QStringLiteral("C3"));
    const std::vector<FakeCall> calls = fake->Calls();
    const auto picker = std::find_if(calls.begin(), calls.end(),
                                     [](const FakeCall& call) { return call.dispatchId == DispidInputBox; });
    QVERIFY(picker != calls.end());
    QCOMPARE(std::get<std::string>(picker->args.at(0)),
             std::string(g_english ? "Please select a single cell:" : "请选择指定的一个单元格:"));
    QCOMPARE(std::get<std::string>(picker->args.at(1)), std::string(g_english ? "Choose a cell:" : "选择存储格:"));
    SheetLink() = saved;
}

// Every text of the Linguist source is translated and keeps what the program relies on: its
// place markers, a closing space before the detail that follows it, and no Chinese left over.
void TranslationTest::linguistSourcesAreComplete()
{
    QFile file(QStringLiteral(NUMORA_TRANSLATIONS_DIR "/numora_en.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    int count = 0;
    QString source;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (reader.name() == QLatin1String("source")) {
            source = reader.readElementText();
        } else if (reader.name() == QLatin1String("translation")) {
            QVERIFY2(reader.attributes().value(QLatin1String("type")).isEmpty(), qPrintable(source));
            const QString english = reader.readElementText();
            QVERIFY2(!english.isEmpty() && !HasHanCharacter(english), qPrintable(source));
            QCOMPARE(english.count(QStringLiteral("%1")), source.count(QStringLiteral("%1")));
            QCOMPARE(english.endsWith(QLatin1Char(' ')), source.endsWith(QLatin1Char(' ')));
            ++count;
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(count > 50);
}

int main(int argc, char* argv[])
{
    // The first argument is this test's own; the rest go to QtTest.
    if (argc < 2 || (std::strcmp(argv[1], "en") != 0 && std::strcmp(argv[1], "source") != 0)) {
        std::fprintf(stderr, "usage: tst_translation en|source [QtTest options]\n");
        return 2;
    }
    g_english = std::strcmp(argv[1], "en") == 0;
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = static_cast<int>(arguments.size());
    QApplication application(count, arguments.data());
    g_installed = InstallUiTranslation();
    TranslationTest test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "tst_translation.moc"
