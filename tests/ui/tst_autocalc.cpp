// The window answers while the user types: what the result box, the result label, the panel and
// the switches show after each key, click and paste.
#include "CalcDlgDriver.h"

#include "CalcDlg.h"

namespace {

// The tests compare these texts whole with what the result box shows, so they must match it letter
// for letter, odd spelling included.
const QString OprandLess = QStringLiteral("Expression Error: Oprand less!");
const QString LeftBrackets = QStringLiteral("Expression Error: There are some more left brackets!");
const QString TooFewValues = QStringLiteral("Evaluate Error: There are less digital number than variants");

}  // namespace

// Qt Test runs each private slot as a test, apart from init and cleanup, which it calls around
// every test and every data row, and the _data slots, which fill the table for the test of the
// same name. Each row therefore starts on a new dialog, with step-by-step mode ticked, automatic
// calculation working and ten digits chosen, and the tests click only the switches they want
// changed.
class TestAutoCalc : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void variablesWhileTyping_data();
    void variablesWhileTyping();
    void failedAnalysisKeepsOldPanel();
    void equalsAtEnd_data();
    void equalsAtEnd();
    void pastedEquals_data();
    void pastedEquals();
    void emptyingTheLine_data();
    void emptyingTheLine();
    void stepByStepOff_data();
    void stepByStepOff();
    void stepByStepOnComputesAtOnce();
    void precision_data();
    void precision();
    void precisionRebuildsPanelWithoutComputing();
    void autoCalcOff();
    void computeAfterAutoCalcOffRemovedPanel();
    void bytesOfTheLineAreUtf8();

private:
    // Declared before the answerer, so that even without cleanup the dialog would be destroyed
    // after it.
    std::unique_ptr<CDialogDriver> m_driver;
    std::unique_ptr<CMessageBoxAnswerer> m_answerer;
};

void TestAutoCalc::init()
{
    m_driver = std::make_unique<CDialogDriver>();
    // True only if the window was both exposed and active. Without an active window the focus and
    // keyboard checks would fail for reasons that have nothing to do with the dialog.
    QVERIFY(m_driver->exposed);
    m_answerer = std::make_unique<CMessageBoxAnswerer>();
}

void TestAutoCalc::cleanup()
{
    // The answerer goes first, so its timer cannot look for message boxes while the dialog is
    // being taken down.
    m_answerer.reset();
    m_driver.reset();
}

// The list in "results" has one entry per key, namely the content of the result box right after
// that key, so it must be as long as "keys".
void TestAutoCalc::typing_data()
{
    QTest::addColumn<bool>("stepByStep");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("results");

    QTest::newRow("2+3, step-by-step") << true << "2+3" << QStringList{"2", OprandLess, "5"};
    // With the mode off, only a digit or a closing bracket at the end of the line evaluates it.
    // After "2+" the box still shows the 2 of the first key.
    QTest::newRow("2+3, no step-by-step: 2+ keeps 2") << false << "2+3" << QStringList{"2", "2", "5"};
    QTest::newRow("brackets, step-by-step")
        << true << "(1+2)*3" << QStringList{LeftBrackets, LeftBrackets, LeftBrackets, LeftBrackets, "3", OprandLess, "9"};
    // The opening bracket evaluates nothing, so the box stays empty. The digit 1 brings the
    // bracket message, "+" leaves it standing, 2 brings it again, ")" gives 3, "*" keeps the 3 and
    // the last digit gives 9.
    QTest::newRow("brackets, no step-by-step: ) evaluates")
        << false << "(1+2)*3" << QStringList{"", LeftBrackets, LeftBrackets, LeftBrackets, "3", "3", "9"};
    QTest::newRow("negative result") << true << "0-5" << QStringList{"0", OprandLess, "-5"};
    // The quotient is cut to ten digits before it is multiplied, which is why 0.3333333333 times 3
    // gives 0.9999999999 and not 1.
    QTest::newRow("display form: 13 decimals at most, no trailing zeros")
        << true << "1/3*3" << QStringList{"1", OprandLess, "0.3333333333", OprandLess, "0.9999999999"};
}

void TestAutoCalc::typing()
{
    QFETCH(bool, stepByStep);
    QFETCH(QString, keys);
    QFETCH(QStringList, results);
    if (!stepByStep) {
        // The mode is on in a new dialog, so one click turns it off. The check that follows would
        // catch a different starting state.
        m_driver->Click(IdStepErrors);
    }
    QCOMPARE(m_driver->Checked(IdStepErrors), stepByStep);
    QCOMPARE(m_driver->Type(keys), results);
    // An expression without variables leaves the label and the title at their resting texts and
    // gives the compute button nothing to do.
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("结果:"));
    QCOMPARE(m_driver->PanelTitle(), QStringLiteral("变量赋值区"));
    QCOMPARE(m_driver->Rows(), 0);
    QVERIFY(!m_driver->Enabled(IdCompute));
}

void TestAutoCalc::variablesWhileTyping_data()
{
    QTest::addColumn<bool>("stepByStep");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("resultLabel");

    // A new variable has the value 0, so the line is computed as soon as x appears. The result
    // label then repeats the expression with the values in place of the names, and results with
    // variables keep their ten decimals.
    QTest::newRow("step-by-step: panel at x") << true << "2*x" << 1 << "0.0000000000" << "2*0.0000000000=";
    // Neither "*" nor "x" evaluates the line in this mode, so the 2 comes from the first key.
    QTest::newRow("no step-by-step: no panel while a letter ends the line") << false << "2*x" << 0 << "2" << "结果:";
    QTest::newRow("no step-by-step: a digit builds the panel")
        << false << "2*x+1" << 1 << "1.0000000000" << "2*0.0000000000+1=";
    QTest::newRow("no step-by-step: ) builds the panel")
        << false << "(x+y)" << 2 << "0.0000000000" << "(0.0000000000+0.0000000000)=";
}

void TestAutoCalc::variablesWhileTyping()
{
    QFETCH(bool, stepByStep);
    QFETCH(QString, keys);
    QFETCH(int, rows);
    QFETCH(QString, result);
    QFETCH(QString, resultLabel);
    if (!stepByStep) {
        m_driver->Click(IdStepErrors);
    }
    m_driver->Type(keys);
    QCOMPARE(m_driver->Rows(), rows);
    // A panel row is one label and one value box, so two visible widgets per row are expected
    // beyond the fixed controls.
    QCOMPARE(m_driver->PanelChildren(), 2 * rows);
    QCOMPARE(m_driver->Result(), result);
    QCOMPARE(m_driver->ResultLabel(), resultLabel);
    QCOMPARE(m_driver->Enabled(IdCompute), rows > 0);
    QCOMPARE(m_driver->PanelTitle(), rows > 0 ? QString() : QStringLiteral("变量赋值区"));
    QVERIFY(m_answerer->texts.isEmpty());

    // Only the row "2*x" with the mode off gets here, so the name and value expected below can be
    // fixed texts.
    if (rows == 0) {
        // "抓取变量名" builds the panel for what the line holds, and computes nothing.
        m_driver->Click(IdGrabVariableNames);
        QCOMPARE(m_driver->LabelTexts(), QStringList{"x = "});
        QCOMPARE(m_driver->ValueTexts(), QStringList{"0"});
        QCOMPARE(m_driver->Result(), result);
        QVERIFY(m_driver->Enabled(IdCompute));
    }
}

// The extra bracket makes the analysis fail. The row for x stays on screen, but the compute button
// is disabled and the label and title return to their resting texts, so the old panel cannot be
// used for a faulty line.
void TestAutoCalc::failedAnalysisKeepsOldPanel()
{
    m_driver->Type("2*x+1");
    QCOMPARE(m_driver->Rows(), 1);
    m_driver->Type(")");
    QCOMPARE(m_driver->Result(), QStringLiteral("Expression Error: There are some more right brackets!"));
    QCOMPARE(m_driver->LabelTexts(), QStringList{"x = "});
    QVERIFY(!m_driver->Enabled(IdCompute));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("结果:"));
    QCOMPARE(m_driver->PanelTitle(), QStringLiteral("变量赋值区"));
}

void TestAutoCalc::equalsAtEnd_data()
{
    QTest::addColumn<bool>("stepByStep");
    QTest::addColumn<QString>("result");

    // The "=" at the end is turned into "+", leaving "2+3+". Step-by-step mode evaluates that and
    // misses an operand; with the mode off a "+" evaluates nothing, so the 5 remains.
    QTest::newRow("step-by-step: 2+3+ is evaluated") << true << OprandLess;
    QTest::newRow("no step-by-step: 5 stays") << false << "5";
}

void TestAutoCalc::equalsAtEnd()
{
    QFETCH(bool, stepByStep);
    QFETCH(QString, result);
    if (!stepByStep) {
        m_driver->Click(IdStepErrors);
    }
    m_driver->Type("2+3");
    // Created after "2+3" is typed, so it counts only the changes that "=" causes.
    QSignalSpy changes(m_driver->Line(), &CExpressionEdit::textChanged);
    QCOMPARE(m_driver->Type("="), QStringList{result});
    // The typed "=" and the replacement: the handler runs once more, not again and again.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(m_driver->Line()->text(), QStringLiteral("2+3+"));
    // Checked before the next call of Type, which moves the cursor to the end itself and would
    // hide a wrong position.
    QCOMPARE(m_driver->Line()->cursorPosition(), 4);
    QVERIFY(!m_driver->Line()->hasSelectedText());
    QVERIFY(m_driver->Line()->hasFocus());
    // Typing goes on at the end of the line.
    QCOMPARE(m_driver->Type("1"), QStringList{"6"});
    QCOMPARE(m_driver->Line()->text(), QStringLiteral("2+3+1"));
}

void TestAutoCalc::pastedEquals_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");

    // The text ends with 1, so nothing is replaced and the analysis refuses the "=". The position
    // in the message counts from 1.
    QTest::newRow("= inside stays and is refused")
        << "2=3+1" << "2=3+1" << QStringLiteral("Expression Error: The 2th character,\"=\" is invalidated!");
    // The last character decides, but the replacement covers the whole line: "1=2=" becomes
    // "1+2+", which lacks its last operand.
    QTest::newRow("every = goes when the text ends with =") << "1=2=" << "1+2+" << OprandLess;
}

void TestAutoCalc::pastedEquals()
{
    QFETCH(QString, pasted);
    QFETCH(QString, line);
    QFETCH(QString, result);
    m_driver->Paste(m_driver->Line(), pasted);
    QCOMPARE(m_driver->Line()->text(), line);
    QCOMPARE(m_driver->Result(), result);
}

void TestAutoCalc::emptyingTheLine_data()
{
    QTest::addColumn<bool>("stepByStep");
    QTest::newRow("step-by-step") << true;
    QTest::newRow("no step-by-step") << false;
}

void TestAutoCalc::emptyingTheLine()
{
    QFETCH(bool, stepByStep);
    if (!stepByStep) {
        m_driver->Click(IdStepErrors);
    }
    // The final "+1" makes the line end with a digit, so the panel for x and y is built in both
    // modes.
    m_driver->Type("2*x+y+1");
    QCOMPARE(m_driver->Rows(), 2);
    QVERIFY(m_driver->Enabled(IdCompute));
    m_driver->Erase();
    QCOMPARE(m_driver->Line()->text(), QString());
    QCOMPARE(m_driver->Result(), QString());
    QCOMPARE(m_driver->Rows(), 0);
    // The controls must be gone from the column, not merely hidden, which the count of visible
    // children alone would not show.
    QCOMPARE(m_driver->dialog->Labels().Controls().size(), std::size_t{0});
    QCOMPARE(m_driver->PanelChildren(), 0);
    QVERIFY(!m_driver->Enabled(IdCompute));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("结果:"));
    QCOMPARE(m_driver->PanelTitle(), QStringLiteral("变量赋值区"));
}

// Switching the mode off clears a message or a negative number from the result box and leaves
// other results alone.
void TestAutoCalc::stepByStepOff_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("afterSwitchingOff");

    QTest::newRow("a fault message is cleared") << "2+" << OprandLess << "";
    QTest::newRow("a negative number is cleared") << "0-5" << "-5" << "";
    QTest::newRow("5 stays") << "2+3" << "5" << "5";
    QTest::newRow("a value text stays") << "x+1" << "1.0000000000" << "1.0000000000";
}

void TestAutoCalc::stepByStepOff()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, afterSwitchingOff);
    m_driver->Type(keys);
    QCOMPARE(m_driver->Result(), shown);
    // Remembered because the switch may touch only the result box: the panel of "x+1" keeps its
    // one row, and the lines without variables keep none.
    const int rows = m_driver->Rows();
    m_driver->Click(IdStepErrors);
    QVERIFY(!m_driver->Checked(IdStepErrors));
    QCOMPARE(m_driver->Result(), afterSwitchingOff);
    QCOMPARE(m_driver->Rows(), rows);
}

void TestAutoCalc::stepByStepOnComputesAtOnce()
{
    m_driver->Click(IdStepErrors);
    m_driver->Click(IdAutoCalcOff);
    // The line ends with a digit, which would build the panel even without step-by-step mode. That
    // no row appears is thus due to automatic calculation being off.
    m_driver->Type("x*3");
    QCOMPARE(m_driver->Rows(), 0);
    QCOMPARE(m_driver->Result(), QString());
    // Ticking step-by-step mode analyses and computes at once, also with automatic calculation off.
    m_driver->Click(IdStepErrors);
    QCOMPARE(m_driver->LabelTexts(), QStringList{"x = "});
    QCOMPARE(m_driver->Result(), QStringLiteral("0.0000000000"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("0.0000000000*3="));
}

void TestAutoCalc::precision_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("digits");
    // The states of the 5, 10 and 15 boxes, in that order; exactly one is ticked at a time.
    QTest::addColumn<QList<bool>>("ticked");

    QTest::newRow("5") << QList<int>{IdPrecision5} << "0.33333" << 5 << QList<bool>{true, false, false};
    QTest::newRow("5 twice stays 5") << QList<int>{IdPrecision5, IdPrecision5} << "0.33333" << 5
                                     << QList<bool>{true, false, false};
    QTest::newRow("15: 13 decimals shown") << QList<int>{IdPrecision15} << "0.3333333333333" << 15
                                           << QList<bool>{false, false, true};
    QTest::newRow("the ticked 10 changes nothing")
        << QList<int>{IdPrecision10} << "0.3333333333" << 10 << QList<bool>{false, true, false};
    QTest::newRow("5, then 10") << QList<int>{IdPrecision5, IdPrecision10} << "0.3333333333" << 10
                                << QList<bool>{false, true, false};
    QTest::newRow("15, then 5") << QList<int>{IdPrecision15, IdPrecision5} << "0.33333" << 5
                                << QList<bool>{true, false, false};
}

void TestAutoCalc::precision()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, result);
    QFETCH(int, digits);
    QFETCH(QList<bool>, ticked);
    // Must hold for every data row, although earlier rows leave the value at 5 or 15: a new dialog
    // starts with ten digits again.
    QCOMPARE(PrecisionDigits, 10);
    m_driver->Type("1/3");
    QCOMPARE(m_driver->Result(), QStringLiteral("0.3333333333"));
    // No key is typed here, so a changed result comes from the click itself: going from 10 to 5
    // turns 0.3333333333 into 0.33333.
    for (const int id : clicks) {
        m_driver->Click(id);
    }
    QCOMPARE(m_driver->Result(), result);
    QCOMPARE(PrecisionDigits, digits);
    const QList<bool> shown{m_driver->Checked(IdPrecision5), m_driver->Checked(IdPrecision10),
                            m_driver->Checked(IdPrecision15)};
    QCOMPARE(shown, ticked);
    // Typing goes on with the new precision.
    // 0.333333333333333 * 3 shows as 1: the display form keeps 13 decimals.
    const QString tripled = digits == 5 ? "0.99999" : digits == 10 ? "0.9999999999" : "1";
    // The "*" lacks an operand and gives the message. The 3 then multiplies the quotient as cut to
    // the chosen digits, so with five digits 0.33333 becomes 0.99999.
    QCOMPARE(m_driver->Type("*3"), (QStringList{OprandLess, tripled}));
}

void TestAutoCalc::precisionRebuildsPanelWithoutComputing()
{
    m_driver->Type("x/3");
    m_driver->TypeValue(0, "1");
    m_driver->Click(IdCompute);
    QCOMPARE(m_driver->Result(), QStringLiteral("0.3333333333"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("1.0000000000/3="));
    // With variables, a new precision sets the values back to 0 but leaves the result and its
    // label from the last computation, so for a moment they do not belong to the values in the
    // panel.
    m_driver->Click(IdPrecision5);
    QCOMPARE(m_driver->ValueTexts(), QStringList{"0"});
    QCOMPARE(m_driver->Result(), QStringLiteral("0.3333333333"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("1.0000000000/3="));
    QVERIFY(m_driver->Enabled(IdCompute));
    m_driver->TypeValue(0, "2");
    m_driver->Click(IdCompute);
    // Two thirds rounded to five digits; the value in the label below follows the new precision
    // too.
    QCOMPARE(m_driver->Result(), QStringLiteral("0.66667"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("2.00000/3="));
}

void TestAutoCalc::autoCalcOff()
{
    m_driver->Type("2*x+1");
    QCOMPARE(m_driver->Rows(), 1);
    m_driver->Click(IdAutoCalcOff);
    QVERIFY(m_driver->Checked(IdAutoCalcOff));
    QCOMPARE(m_driver->Rows(), 0);
    QCOMPARE(m_driver->PanelChildren(), 0);
    // Compute stays enabled though the panel is gone, since with automatic calculation off it is
    // the user who starts the computation.
    QVERIFY(m_driver->Enabled(IdCompute));

    // Two keys, two unchanged results: the line is no longer evaluated while typing, and even
    // erasing it below leaves the old result standing.
    QCOMPARE(m_driver->Type("+3"), (QStringList{"1.0000000000", "1.0000000000"}));
    QCOMPARE(m_driver->Rows(), 0);
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("2*0.0000000000+1="));
    QCOMPARE(m_driver->PanelTitle(), QString());
    m_driver->Erase();
    QCOMPARE(m_driver->Result(), QStringLiteral("1.0000000000"));

    m_driver->Type("x*y");
    m_driver->Click(IdGrabVariableNames);
    QCOMPARE(m_driver->LabelTexts(), (QStringList{"x = ", "y = "}));
    // Grabbing the names builds the two rows but computes nothing, so the result is still that of
    // the first expression.
    QCOMPARE(m_driver->Result(), QStringLiteral("1.0000000000"));
    m_driver->TypeValue(0, "3");
    m_driver->TypeValue(1, "4");
    m_driver->Click(IdCompute);
    QCOMPARE(m_driver->Result(), QStringLiteral("12.0000000000"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("3.0000000000*4.0000000000="));

    // Unticking changes nothing until the line changes again.
    m_driver->Click(IdAutoCalcOff);
    QCOMPARE(m_driver->Rows(), 2);
    QCOMPARE(m_driver->Result(), QStringLiteral("12.0000000000"));
    // The digit joins the name before it and makes the line "x*y1". The panel is rebuilt for x and
    // y1 with values of 0, so the 3 and 4 are lost and the product is 0.
    QCOMPARE(m_driver->Type("1"), QStringList{"0.0000000000"});
    QCOMPARE(m_driver->LabelTexts(), (QStringList{"x = ", "y1 = "}));
}

// With the panel removed there is no value for x. Compute reports this in the result box and opens
// no message box.
void TestAutoCalc::computeAfterAutoCalcOffRemovedPanel()
{
    m_driver->Type("x+1");
    m_driver->Click(IdAutoCalcOff);
    QCOMPARE(m_driver->Rows(), 0);
    m_driver->Click(IdCompute);
    QCOMPARE(m_driver->Result(), TooFewValues);
    QVERIFY(m_driver->ResultLabel().endsWith(QLatin1Char('=')));
    QVERIFY(m_answerer->texts.isEmpty());
}

void TestAutoCalc::bytesOfTheLineAreUtf8()
{
    // The whole text arrives as one change, so the line is analysed once, with the complete name
    // in it.
    m_driver->Commit(QStringLiteral("变量*2"));
    QCOMPARE(m_driver->LabelTexts(), QStringList{"变量 = "});
    QCOMPARE(m_driver->Result(), QStringLiteral("0.0000000000"));
    QCOMPARE(m_driver->ResultLabel(), QStringLiteral("0.0000000000*2="));
    m_driver->Erase();
    // Positions in messages count bytes: the space is the 4th byte after a 3-byte character.
    m_driver->Commit(QStringLiteral("变 "));
    QCOMPARE(m_driver->Result(), QStringLiteral("Expression Error: The 4th character,\" \" is invalidated!"));
    m_driver->Erase();
    m_driver->Click(IdStepErrors);
    // The last character, not its last byte, decides: 变 is not a digit.
    m_driver->Commit(QStringLiteral("2*变"));
    QCOMPARE(m_driver->Rows(), 0);
    // The digit joins the character before it, so the panel gets one row for the longer name
    // instead of a row for the name and a number.
    m_driver->Type("1");
    QCOMPARE(m_driver->LabelTexts(), QStringList{"变1 = "});
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAutoCalc)
#include "tst_autocalc.moc"
