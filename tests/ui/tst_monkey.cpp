// The real dialog under thousands of random key presses, pastes and clicks, from a fixed seed so
// that a failure can be replayed step by step. Every control takes part except those that end the
// dialog (the exit button, Enter, Esc, a double click); the four spreadsheet commands work on the
// link's in-memory spreadsheet, which now and then fails, hangs or is missing. After each step the
// window must be alive and consistent, and the link must hold nothing.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <random>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "ExpressionEdit.h"
#include "FakeSheet.h"
#include "SheetLink.h"

namespace {

// Click() draws from this list and uses the control it gets without a null check, so each id here
// must exist in the dialog. The four spreadsheet buttons are left to CellCommand, which prepares
// the fake sheet before pressing one.
const int ClickableIds[] = {
    IdExpression, IdResult, IdGrabVariableNames, IdCompute, IdPanelUp, IdPanelDown, IdCellPosition, IdExpandCollapse, IdPositionCheck,
    IdCompactMode, IdStepErrors, IdClearVariables, IdAutoCalcOff, IdPrecision5, IdPrecision10, IdPrecision15,
};

// Texts that a paste or a value box can bring: hostile values, bytes the engine forbids,
// NUL, characters outside the Basic Multilingual Plane, a lone surrogate, long texts.
QStringList HostileTexts()
{
    // The literal before "1+1" is split because a hex escape takes in all hex digits that follow:
    // unsplit, the 1 would become part of the last escape.
    QStringList texts = {
        "2*x+3", "sin(x)^2+cos(y)^2", "x1+X1+x1", "(2/3)round2", "9nn3", "pi(15)", "1/0", "asin(2)",
        "10^400", "speed", "1e999", "nan", "-nan", "inf", "-0", "0x1p1023", "2+3=", "a=b=c", "((((x))))",
        ")(", "1.2.3", "2x", "x;y", "\t\n\r", "  ", "变量*2", "\xE2\x80\xAE" "1+1",
        QString(400, '9'), "1" + QString(399, '0'), "0." + QString(300, '3'), QString(5000, '('),
        QString(3000, 'x') + "+1", "1" + QString(2000, '+'),
    };
    // The NUL texts are put together from QChar(0), since a plain C string would end at the NUL.
    texts << QString(QChar(0)) << (QStringLiteral("x") + QChar(0) + QStringLiteral("+1"))
          << QString(QChar(0xD800)) << (QStringLiteral("y") + QChar(0xDFFF)) << QString::fromUtf8("\xF0\x9F\x98\x80*2")
          << QString::fromUtf8("\xC3\x28\xFF\xFE");
    QString allLatin1;
    // Starts at 1 and gives 255 characters; NUL already has its own texts above.
    for (int b = 1; b < 256; ++b)
        allLatin1 += QChar(b);
    texts << allLatin1;
    return texts;
}

// Pick chooses a position, not a distinct character, so repeated letters such as n are typed more
// often.
const char TypedKeys[] = "0123456789.+-*/^()xyzXab_ modroundmaxminnnsincostanlogintabspie=;#@$\"";

// Step() makes one random action and returns a description of it for the failure log. Choices are
// drawn from the single generator m_random, so one more, one fewer or a moved Pick call changes
// all the steps after it for the same seed. UseSheet must come before the first Step, because
// CellCommand dereferences m_sheet. The dialog is held by reference and must outlive this object.
class Monkey {
public:
    explicit Monkey(CCalcDlg& dialog, quint32 seed) : m_dialog(dialog), m_random(seed), m_texts(HostileTexts()) {}

    void UseSheet(std::shared_ptr<CFakeSheet> sheet) { m_sheet = std::move(sheet); }

    QString Step()
    {
        // Typing into the expression takes 4 of 12 draws. A cell command comes up in 1 of 24
        // steps, about 208 times in 5000, and the About box in 1 of 240, about 21 times.
        switch (Pick(12)) {
        case 0: case 1: case 2: case 3: return TypeKey(Widget<CExpressionEdit>(IdExpression));
        case 4: return EditKey(Widget<CExpressionEdit>(IdExpression));
        case 5: return Paste(Widget<CExpressionEdit>(IdExpression));
        case 6: case 7: return Click();
        case 8: case 9: return TypeIntoValueBox();
        case 10: return Pick(2) ? TypeKey(Widget<QLineEdit>(IdCellPosition)) : CellCommand();
        default: return Pick(20) == 0 ? About() : Click();
        }
    }

    template <class T>
    T* Widget(int id) const
    {
        // The cast gives null for a missing control and also for one of another class; both abort
        // the run.
        T* widget = qobject_cast<T*>(m_dialog.GetDlgItem(id));
        if (!widget)
            qFatal("control %d missing", id);
        return widget;
    }

private:
    // Returns 0 to n - 1, so n must be at least 1. The standard leaves the distribution's
    // algorithm to the library, so a seed replays the same steps only with the same standard
    // library.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    template <class Edit>
    QString TypeKey(Edit* line)
    {
        // The - 1 leaves out the literal's terminating NUL.
        const char c = TypedKeys[Pick(sizeof TypedKeys - 1)];
        QTest::keyClick(line, c);
        return QStringLiteral("type '%1' into %2").arg(QChar(c)).arg(line->objectName());
    }

    QString EditKey(CExpressionEdit* line)
    {
        static const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_Left, Qt::Key_Right};
        if (Pick(8) == 0) {
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            // The two draws are independent, so besides Backspace and Ctrl+Z this also presses
            // Ctrl+Backspace, or a plain Z that types over the selection.
            QTest::keyClick(line, Pick(2) ? Qt::Key_Backspace : Qt::Key_Z, Pick(2) ? Qt::NoModifier : Qt::ControlModifier);
            return QStringLiteral("select all, then delete or undo");
        }
        const Qt::Key key = keys[Pick(std::size(keys))];
        QTest::keyClick(line, key);
        return QStringLiteral("edit key %1").arg(key);
    }

    template <class Edit>
    QString Paste(Edit* line)
    {
        const QString text = RandomText();
        // Going through the clipboard and Ctrl+V makes the text pass the control's own paste
        // handling, which setText would bypass.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        return QStringLiteral("paste %1 characters").arg(text.size());
    }

    QString RandomText()
    {
        // One text in three is 1 to 40 random bytes. Read as UTF-8, malformed sequences become
        // replacement characters; read as Latin-1, each byte gives one character, NUL included.
        if (Pick(3) == 0) {
            QByteArray bytes(Pick(40) + 1, '\0');
            for (char& b : bytes)
                b = static_cast<char>(Pick(256));
            return Pick(2) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        }
        return m_texts[Pick(static_cast<int>(m_texts.size()))];
    }

    QString Click()
    {
        QWidget* widget = m_dialog.GetDlgItem(ClickableIds[Pick(std::size(ClickableIds))]);
        if (!widget->isVisible() || !widget->isEnabled())
            return QStringLiteral("skip hidden or disabled control");
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        return QStringLiteral("click %1").arg(widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                                            : widget->objectName());
    }

    QString TypeIntoValueBox()
    {
        // The column has controls just for rows on screen, so the list can be empty even when the
        // expression has variables, as in the compact layout. The box is looked up anew in each
        // step because earlier steps may have rebuilt the panel.
        const auto& boxes = m_dialog.ValueBoxes().Controls();
        if (boxes.empty())
            return Click();
        QLineEdit* box = boxes[Pick(static_cast<int>(boxes.size()))];
        if (Pick(2) == 0) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            if (Pick(2))
                return Paste(box);
            // The box stays empty, so a later compute can bring up the empty-value message.
            return QStringLiteral("empty a value box");
        }
        return TypeKey(box);
    }

    // One of the four cell commands, on a spreadsheet that may fail any call, hang, be missing or
    // hold a hostile formula.
    QString CellCommand()
    {
        static const int buttons[] = {IdSelectCell, IdWriteExpression, IdReadExpression, IdWriteResult};
        static const std::int32_t calls[] = {DispidValue, DispidSelection, DispidItem, DispidRange, DispidAddress,
                                             DispidCells, DispidColumn, DispidRow, DispidFormula, DispidActivate,
                                             DispidActiveWorkbook, DispidInputBox, DispidHwnd};
        // A fresh state keeps the faults of one command from carrying over into the next.
        m_sheet->state = CFakeSheet::State{};
        // Half the time the text becomes a formula. The cut to 200 counts UTF-16 units before the
        // conversion to UTF-8, so the cell can hold more than 200 bytes.
        m_sheet->state.cells[{1, 1}] = (Pick(2) ? "=" : "") + RandomText().left(200).toStdString();
        const int row = Pick(30) + 1, column = Pick(30) + 1;
        // The selection starts in row and column 1 to 30 and spans one to three cells each way;
        // from row 30 it can reach row 32.
        m_sheet->state.selection = {{row, column, row + Pick(3), column + Pick(3)}};
        if (Pick(4) == 0)
            m_sheet->state.pointedCell.reset();
        // Six draws in ten bring one of the faults below; the other four leave the sheet working.
        switch (Pick(10)) {
        case 0: case 1: m_sheet->state.failing[calls[Pick(std::size(calls))]] = "monkey fault"; break;
        case 2:
            // Past the call limit, so that the window waits with its notice and takes input.
            m_sheet->state.hanging = calls[Pick(std::size(calls))];
            // Gives 60 to 159 ms, which must stay above the 50 ms callLimit set in randomSteps or
            // the call would return in time.
            m_sheet->state.hangFor = std::chrono::milliseconds(60 + Pick(100));
            break;
        case 3: m_sheet->state.reachable = false; break;
        case 4: m_sheet->state.hasWorkbook = false; break;
        case 5: m_sheet->state.selectionIsRange = false; break;
        default: break;
        }
        QWidget* button = m_dialog.GetDlgItem(buttons[Pick(std::size(buttons))]);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return QStringLiteral("cell command %1").arg(qobject_cast<QPushButton*>(button)->text());
    }

    QString About()
    {
        // Nothing here closes the modal window; that is left to the timer in randomSteps, which
        // must be running.
        m_dialog.OnSysCommand(16);
        return QStringLiteral("About box");
    }

    CCalcDlg& m_dialog;
    std::mt19937 m_random;
    QStringList m_texts;
    std::shared_ptr<CFakeSheet> m_sheet;
};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private slots:
    void randomSteps_data();
    void randomSteps();
};

void TestMonkey::randomSteps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    // The u suffix matters: the streamed type has to match the quint32 column.
    QTest::newRow("seed 1") << 1u << 5000;
    QTest::newRow("seed 20261218") << 20261218u << 5000;
    QTest::newRow("seed 7") << 7u << 5000;
}

void TestMonkey::randomSteps()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);

    CCalcDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // QPointer turns null if the dialog is destroyed, which a plain pointer would not show.
    QPointer<CCalcDlg> alive(&dialog);
    Monkey monkey(dialog, seed);
    const SheetLinkSettings saved = SheetLink();
    auto sheet = std::make_shared<CFakeSheet>();
    // Each backend made is this same object, so the state set by CellCommand is what the link
    // meets, and LiveObjects() below counts what the link holds.
    SheetLink().makeBackend = [sheet] { return sheet; };
    SheetLink().officePrograms = {};
    SheetLink().callLimit = std::chrono::milliseconds(50);
    SheetLink().pointLimit = std::chrono::milliseconds(50);
    monkey.UseSheet(sheet);

    // Whatever modal window a step opens (the empty-value message, the About box) is answered at once.
    int answered = 0;
    QTimer answer;
    answer.setInterval(1);
    // A modal window runs its own event loop inside Step(), and the timer fires there, letting the
    // step return. The dialog itself is excluded, or the timer could end it.
    connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) {
            ++answered;
            if (auto* box = qobject_cast<QDialog*>(modal))
                box->reject();
            else
                modal->close();
        }
    });
    answer.start();

    // A number, never a non-finite value's word: that is refused with a status.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    auto* result = monkey.Widget<QLineEdit>(IdResult);
    const int precisionIds[] = {IdPrecision5, IdPrecision10, IdPrecision15};
    const int precisionDigits[] = {5, 10, 15};

    // The last steps with the expression line after each, to replay a failure by hand.
    QStringList recent;
    auto* expression = monkey.Widget<CExpressionEdit>(IdExpression);
    for (int step = 0; step < steps; ++step) {
        QString action;
        try {
            action = monkey.Step();
        } catch (const std::exception& failure) {
            QFAIL(qPrintable(QStringLiteral("step %1 threw %2 after:\n%3").arg(step).arg(failure.what(), recent.join('\n'))));
        }
        // The two-string arg() fills both places in one pass. Chained calls would treat a "%2"
        // inside the pasted expression as a place to fill.
        recent << QStringLiteral("%1: %2 -> \"%3\"").arg(step).arg(action, expression->text().left(80));
        if (recent.size() > 12)
            recent.removeFirst();
        const QByteArray where = QStringLiteral("step %1 (%2), after:\n%3").arg(step).arg(action, recent.join('\n')).toUtf8();

        QVERIFY2(alive && dialog.isVisible(), where);
        QVERIFY2(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dialog, where);

        int ticked = 0;
        for (int i = 0; i < 3; ++i) {
            // The three boxes act as one choice: exactly one is ticked, and PrecisionDigits must
            // agree with it, for example 10 with IdPrecision10.
            if (monkey.Widget<QCheckBox>(precisionIds[i])->isChecked()) {
                ++ticked;
                QVERIFY2(PrecisionDigits == precisionDigits[i], where);
            }
        }
        QVERIFY2(ticked == 1, where);

        const CStaticColumn& labels = dialog.Labels();
        const CEditColumn& boxes = dialog.ValueBoxes();
        QVERIFY2(labels.RowCount() == boxes.RowCount(), where);
        QVERIFY2(labels.Controls().size() == boxes.Controls().size(), where);
        QVERIFY2(labels.FirstRowInView() == boxes.FirstRowInView(), where);
        const CCalcEngine& engine = dialog.Engine();
        // The counts may differ in two cases: clearing the variables empties the panel while the
        // engine can still have some, and an expression without variables keeps the earlier rows.
        if (engine.m_variableCount > 0 && labels.RowCount() > 0) {
            QVERIFY2(labels.RowCount() == engine.m_variableCount, where);
            // The rows on screen show the names of their variables.
            for (std::size_t i = 0; i < labels.Controls().size(); ++i) {
                // Controls are numbered from the first row in view: with row 2 first, control 0
                // belongs to variable 2.
                const auto row = static_cast<std::size_t>(labels.FirstRowInView()) + i;
                const QString name = QString::fromUtf8(engine.GetVariables()[row].text);
                QVERIFY2(labels.Controls()[i]->text() == name + QStringLiteral(" = "), where);
                QVERIFY2(boxes.Controls()[i]->text() == boxes.Value(static_cast<int>(row)), where);
            }
        }

        // Holds after failed and hanging calls too: the link must have released what it obtained
        // by the end of the step.
        QVERIFY2(sheet->LiveObjects() == 0, where);
        const QString shown = result->text();
        QVERIFY2(shown.isEmpty() || number.match(shown).hasMatch() || shown.startsWith("Expression Error: ")
                     || shown.startsWith("Evaluate Error: "),
            where + " shows " + shown.toUtf8());
    }
    answer.stop();
    // Also drops the factory that holds the fake sheet, so later users of the link do not get it.
    SheetLink() = saved;
    qInfo("%d steps, %d modal windows answered", steps, answered);
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
