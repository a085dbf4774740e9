// The four cell commands through the dialog's buttons, against the in-memory spreadsheet: the
// exact calls each one makes, the empty-source rules, and the failure paths, each of which
// leaves the dialog alive with a message and nothing held.
#include <QLabel>
#include <QtTest>

#include "CellDialog.h"
#include "FakeSheet.h"
#include "SheetError.h"
#include "SheetLink.h"

Q_DECLARE_METATYPE(SheetVariant)

namespace {

// Renders one recorded call as its dispatch id followed by its arguments, separated by spaces.
// Strings are quoted and 32-bit integers are bare, so '10' and 10 stay apart in the expected
// lists; a value of another type shows as "?".
QString Describe(const FakeCall& call)
{
    QString text = QString::number(call.dispatchId);
    for (const SheetVariant& arg : call.args) {
        text += " ";
        if (const auto* s = std::get_if<std::string>(&arg))
            text += "'" + QString::fromStdString(*s) + "'";
        else if (const auto* i = std::get_if<std::int32_t>(&arg))
            text += QString::number(*i);
        else if (IsNull(arg))
            text += "null";
        else
            text += "?";
    }
    return text;
}

// Keeps the calls in the order they were made, so comparing with a whole list also checks their
// number and order. An extra or missing call fails the test.
QStringList Describe(const std::vector<FakeCall>& calls)
{
    QStringList texts;
    for (const FakeCall& call : calls)
        texts << Describe(call);
    return texts;
}

}  // namespace

// QtTest runs init() and cleanup() around each test slot, and around each row where a slot has a
// matching _data function. Every row thus starts with a new fake spreadsheet and a new dialog.
class CellCommandsTest : public QObject {
    Q_OBJECT

    std::shared_ptr<CFakeSheet> m_fake;
    std::unique_ptr<CCellDialog> m_ui;
    SheetLinkSettings m_saved;

private slots:
    void init()
    {
        // The copy must be taken before the assignments below, because they change the shared
        // settings in place and cleanup() puts this copy back.
        m_saved = SheetLink();
        m_fake = std::make_shared<CFakeSheet>();
        // The link and the test share one fake, so a test can prepare its state beforehand and
        // read its cells and calls afterwards.
        SheetLink().makeBackend = [this] { return m_fake; };
        SheetLink().officePrograms = {};
        // Short limits let the stalled-command rows pass them after 300 ms instead of holding up
        // the whole run.
        SheetLink().callLimit = std::chrono::milliseconds(300);
        SheetLink().pointLimit = std::chrono::milliseconds(300);
        // Built last, so that the dialog finds the fake backend and the short limits already in
        // place.
        m_ui = std::make_unique<CCellDialog>();
        QVERIFY(m_ui->exposed);
    }
    void cleanup()
    {
        // The dialog has to go before the count is taken: the check then covers whatever it held
        // until its end as well.
        m_ui.reset();
        QCOMPARE(m_fake->LiveObjects(), 0);
        SheetLink() = m_saved;
    }

    // The dialog opens with A1 as its target, which the test relies on without setting it. The
    // address call comes before the write, and the result travels as the text '7', not as an
    // integer.
    void writeResultInTheOpeningState()
    {
        m_ui->TypeExpression("2*3+1");
        QCOMPARE(m_ui->Text(IdResult), QString("7"));
        m_ui->Click(IdWriteResult);
        QCOMPARE(Describe(m_fake->Calls()), (QStringList{"308", "238", "197 'A1' 'A1'", "6 '10' '7'", "304"}));
        QCOMPARE(m_fake->Cell(1, 1), std::string("7"));
        QCOMPARE(m_fake->state.activeCell, std::make_pair(1, 1));
        QVERIFY(m_ui->messages.isEmpty());
    }

    // The write command takes the result box as it stands. "2*" is incomplete, so the box holds an
    // error text, and exactly that text must reach B7, which is Cell(7, 2): row first, then
    // column.
    void writeResultWritesAnErrorMessageLikeAnyText()
    {
        m_ui->TypeExpression("2*");
        QString shown = m_ui->Text(IdResult);
        QVERIFY(shown.startsWith("Expression Error: "));
        m_ui->SetText(IdCellPosition, "B7");
        m_ui->Click(IdWriteResult);
        QCOMPARE(QString::fromStdString(m_fake->Cell(7, 2)), shown);
    }

    // The last column is what the emptied cell box holds after the command: writing the result
    // fills in the selection's address, writing the expression leaves the box empty.
    void writeIntoTheSelection_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("cellBox");
        QTest::newRow("result") << int(IdWriteResult) << "7" << "B2:D5";
        QTest::newRow("expression") << int(IdWriteExpression) << "=2*3+1" << "";
    }
    void writeIntoTheSelection()
    {
        QFETCH(int, button);
        QFETCH(QString, written);
        QFETCH(QString, cellBox);
        m_ui->TypeExpression("2*3+1");
        m_ui->Position(false);
        QCOMPARE(m_ui->Text(IdCellPosition), QString());
        // The order is first row, first column, last row, last column, so {2, 2, 5, 4} is B2:D5.
        // Only its top left cell may be written; Cell(3, 3) lies inside the range and must stay
        // empty.
        m_fake->state.selection = {{2, 2, 5, 4}};
        m_ui->Click(button);
        QCOMPARE(QString::fromStdString(m_fake->Cell(2, 2)), written);
        QCOMPARE(m_fake->Cell(3, 3), std::string());
        QCOMPARE(m_ui->Text(IdCellPosition), cellBox);
        QStringList calls = Describe(m_fake->Calls());
        // The first five calls are the same for both buttons and the sixth is the write, with row
        // 2 and column 2. Calls after it are left open.
        QCOMPARE(calls.mid(0, 5), (QStringList{"308", "238", "147", "257", "240"}));
        QCOMPARE(calls.at(5), "170 2 2 '" + written + "'");
    }

    // The dollar signs are accepted in the address and stay in the box as typed: $C$4 leads to row
    // 4, column 3. The formula goes out as text, with x still in it.
    void writeExpressionAddsTheEqualsSign()
    {
        m_ui->TypeExpression("sin(x)*2");
        m_ui->SetText(IdCellPosition, "$C$4");
        m_ui->Click(IdWriteExpression);
        QCOMPARE(m_fake->Cell(4, 3), std::string("=sin(x)*2"));
        QCOMPARE(m_fake->state.activeCell, std::make_pair(4, 3));
        QCOMPARE(m_ui->Text(IdCellPosition), QString("$C$4"));
    }

    // The address is looked up before the source is found empty; nothing is written.
    void emptySources_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("result, ticked") << int(IdWriteResult) << true << QStringList{"308", "238", "197 'A1' 'A1'"};
        QTest::newRow("expression, ticked") << int(IdWriteExpression) << true << QStringList{"308", "238", "197 'A1' 'A1'"};
        QTest::newRow("result, selection") << int(IdWriteResult) << false << QStringList{"308", "238", "147", "257", "240"};
        QTest::newRow("expression, selection")
            << int(IdWriteExpression) << false << QStringList{"308", "238", "147", "257", "240"};
    }
    // Nothing is typed, so both sources are empty. The recorded calls end just before the write
    // that the filled cases make, and the user gets no message.
    void emptySources()
    {
        QFETCH(int, button);
        QFETCH(bool, ticked);
        QFETCH(QStringList, calls);
        m_ui->Position(ticked);
        m_ui->Click(button);
        QCOMPARE(Describe(m_fake->Calls()), calls);
        QVERIFY(m_fake->state.cells.empty());
        QVERIFY(m_ui->messages.isEmpty());
    }

    // Reading removes each equals sign, not just the leading one, so B1=1 becomes b11. Latin
    // letters turn to lower case, while the Chinese characters pass unchanged.
    void readCellExpression_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expression");
        QTest::newRow("functions and cells") << "=SIN(A1)*2" << "sin(a1)*2";
        QTest::newRow("every equals sign") << "=IF(B1=1,2,3)" << "if(b11,2,3)";
        QTest::newRow("double-byte text kept") << "=变量X+Ab" << "变量x+ab";
        QTest::newRow("number") << "42" << "42";
        QTest::newRow("empty cell") << "" << "";
    }
    void readCellExpression()
    {
        QFETCH(QString, content);
        QFETCH(QString, expression);
        // Something must stand on the line first; otherwise the empty-cell row could not tell a
        // cleared line from one never touched.
        m_ui->TypeExpression("9+9");
        m_fake->state.cells[{3, 2}] = content.toStdString();
        m_ui->SetText(IdCellPosition, "B3");
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->Text(IdExpression), expression);
        // For an empty cell only the line itself is checked, not what the engine holds.
        if (!expression.isEmpty())
            QCOMPARE(QString::fromStdString(m_ui->dialog->Engine().GetExpression()), expression);
        QCOMPARE(m_fake->state.activeCell, std::make_pair(3, 2));
    }

    // With a range selected, the top left cell B2 is the one read. The result 7 appears without a
    // click on the compute button.
    void readFromTheSelectionRunsTheCalculation()
    {
        m_fake->state.cells[{2, 2}] = "=2*3+1";
        m_fake->state.selection = {{2, 2, 5, 4}};
        m_ui->Position(false);
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->Text(IdExpression), QString("2*3+1"));
        QCOMPARE(m_ui->Text(IdResult), QString("7"));
        QCOMPARE(Describe(m_fake->Calls()), (QStringList{"308", "238", "147", "261"}));
    }

    // A formula equal to the expression on the line is still a change of the line: the panel
    // is built anew with its values back at "0" and the result follows. The line, set by the
    // program, shows its text from the start.
    void readingTheSameExpressionStartsAfresh()
    {
        m_ui->TypeExpression("x+1");
        // This pointer serves only until the read below, which builds the panel anew; the later
        // checks therefore fetch the box again.
        QLineEdit* box = m_ui->dialog->ValueBoxes().Controls().at(0);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        // Selecting everything makes the 5 replace the "0" instead of joining it, so the result is
        // 5+1=6.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "5");
        m_ui->Click(IdCompute);
        QCOMPARE(m_ui->Text(IdResult), QString("6.0000000000"));

        m_fake->state.cells[{1, 1}] = "=X+1";
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->Text(IdExpression), QString("x+1"));
        QCOMPARE(m_ui->dialog->ValueBoxes().Controls().size(), std::size_t{1});
        QCOMPARE(m_ui->dialog->ValueBoxes().Controls().at(0)->text(), QString("0"));
        // With x back at 0 the result is 0+1=1. A 6 here would mean that the old value had
        // survived the read.
        QCOMPARE(m_ui->Text(IdResult), QString("1.0000000000"));
        QCOMPARE(m_ui->Item<QLabel>(IdResultLabel)->text(), QString("0.0000000000+1="));
        QCOMPARE(m_ui->Item<CExpressionEdit>(IdExpression)->cursorPosition(), 0);
    }

    void selectCellPutsTheAddressWithoutDollars()
    {
        m_fake->state.pointedCell = "$E$10";
        m_ui->Position(false);
        m_ui->Click(IdSelectCell);
        QCOMPARE(m_ui->Text(IdCellPosition), QString("E10"));
        QCOMPARE(m_ui->Item<QLineEdit>(IdCellPosition)->cursorPosition(), 0);
        QVERIFY(m_fake->state.broughtToTop);
        // The spreadsheet's window is brought to the top before the user is prompted for a cell.
        // The 10, 10 and 8 are quoted because they go as text, and arguments left out go as null.
        QCOMPARE(Describe(m_fake->Calls()),
                 (QStringList{"308", "1950", QString::number(DispidBringWindowToTop) + " 4242",
                              "357 '请选择指定的一个单元格:' '选择存储格:' 'A1' '10' '10' null null '8'", "236 null null 1 null null"}));
        // The box is filled, but the commands follow the selection until it is ticked again.
        QVERIFY(!m_ui->Item<QCheckBox>(IdPositionCheck)->isChecked());
    }

    // A cancelled choice does not keep the former address: the box, which held A1, ends up empty,
    // and no message is shown.
    void cancelledSelectionEmptiesTheCellBox()
    {
        m_fake->state.pointedCell.reset();
        m_ui->Click(IdSelectCell);
        QCOMPARE(m_ui->Text(IdCellPosition), QString());
        QVERIFY(m_ui->messages.isEmpty());
    }

    void failuresLeaveTheDialogAliveWithAMessage_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("no office") << "unreachable" << int(IdWriteResult) << QString(SheetUnreachableText);
        QTest::newRow("no document") << "no workbook" << int(IdReadExpression) << QString(SheetNoWorkbookText);
        QTest::newRow("unreadable address") << "address" << int(IdWriteExpression) << "无法识别的单元格地址: \"\"";
        // This row needs no branch in the test: the typed "2*3+" is itself the formula that gets
        // refused.
        QTest::newRow("refused formula") << "refused" << int(IdWriteExpression) << "电子表格不能接受这个公式: =2*3+";
        QTest::newRow("selection no range") << "no range" << int(IdWriteResult) << "所选的对象不是单元格区域。";
        QTest::newRow("fails midway") << "midway" << int(IdWriteResult) << "写入失败";
    }
    void failuresLeaveTheDialogAliveWithAMessage()
    {
        QFETCH(QString, failure);
        QFETCH(int, button);
        QFETCH(QString, message);
        m_fake->state.cells[{1, 1}] = "former";
        m_ui->TypeExpression("2*3+");
        if (failure == "unreachable")
            m_fake->state.reachable = false;
        else if (failure == "no workbook")
            m_fake->state.hasWorkbook = false;
        else if (failure == "address")
            m_ui->SetText(IdCellPosition, "");
        else if (failure == "no range") {
            // The selection is consulted only while the position box is unticked; with it ticked,
            // the command would go to the address and never meet this failure.
            m_ui->Position(false);
            m_fake->state.selectionIsRange = false;
        } else if (failure == "midway")
            m_fake->state.failing[DispidValue] = "写入失败";
        // Taken after the failure is set up, since some rows change the cell box themselves, and
        // before the click, which must alter neither text.
        QString expression = m_ui->Text(IdExpression);
        QString cellBox = m_ui->Text(IdCellPosition);
        m_ui->Click(button);
        QCOMPARE(m_ui->messages, QStringList{message});
        QVERIFY(m_ui->Alive());
        QCOMPARE(m_fake->Cell(1, 1), std::string("former"));
        QCOMPARE(m_ui->Text(IdExpression), expression);
        QCOMPARE(m_ui->Text(IdCellPosition), cellBox);
        // Counted while the dialog is still open: a failed command has to release its objects
        // itself, not leave them until the dialog is destroyed as the check in cleanup() would
        // allow.
        QCOMPARE(m_fake->LiveObjects(), 0);
    }

    // A call that the spreadsheet holds past the limit: the notice shows and the window takes
    // the user's typing; a second cell command brings the notice back instead of starting; when
    // the spreadsheet answers, the command ends as it would have and the notice goes.
    void stalledCommandEndsWithTheSpreadsheetsAnswer_data()
    {
        // The second column is the dispatch id at which the fake stops answering, so the rows
        // stall in different phases: reading the formula, pointing at a cell, and connecting.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("hanging");
        QTest::newRow("read") << int(IdReadExpression) << int(DispidFormula);
        QTest::newRow("select") << int(IdSelectCell) << int(DispidInputBox);
        QTest::newRow("write, connecting") << int(IdWriteResult) << int(DispidActiveWorkbook);
    }
    void stalledCommandEndsWithTheSpreadsheetsAnswer()
    {
        QFETCH(int, button);
        QFETCH(int, hanging);
        m_fake->state.cells[{1, 1}] = "=SIN(B1)*2";
        m_fake->state.hanging = hanging;
        m_ui->TypeExpression("6*7");
        // Typed while the command waits, into a box the command does not fill.
        const int typedInto = button == IdReadExpression ? IdCellPosition : IdExpression;
        QWidget* target = m_ui->Item(typedInto);
        const QString before = m_ui->Text(typedInto);
        bool noticeBack = false;
        QString noticeText;
        // Handed over before the click because it has to run while the command waits. It is called
        // again after returning false: first until the notice shows, then until the typed key has
        // arrived. Only then does it try the second command, let the spreadsheet answer and return
        // true.
        m_ui->During([&] {
            QMessageBox* notice = m_ui->Notice();
            if (notice == nullptr)
                return false;
            noticeText = notice->text();
            if (m_ui->Text(typedInto) == before) {
                // Queued as a user's key is, so that only a window taking input sees it.
                target->setFocus();
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9"));
                return false;
            }
            // Hidden first, so that a notice seen after the next click can only have been brought
            // back by that click.
            notice->hide();
            m_ui->Click(IdWriteExpression);
            noticeBack = m_ui->Notice() != nullptr;
            // Must follow the check above, because the answer ends the first command and takes the
            // notice away.
            m_fake->LetGo();
            return true;
        });
        m_ui->Click(button);
        QCOMPARE(noticeText, QString(SheetStalledText));
        QVERIFY(noticeBack);
        QVERIFY(m_ui->Notice() == nullptr);
        QCOMPARE(m_ui->messages, QStringList{});
        // Tests for a 9 anywhere, since the key may be posted more than once before the text
        // changes.
        QVERIFY(m_ui->Text(typedInto).contains('9'));
        // Each command ends with its usual outcome. In the write case 6*7 gives 42, although a 9
        // was typed into the expression while the command waited.
        if (button == IdReadExpression)
            QCOMPARE(m_ui->Text(IdExpression), QString("sin(b1)*2"));
        else if (button == IdSelectCell)
            QCOMPARE(m_ui->Text(IdCellPosition), QString("C3"));
        else
            QCOMPARE(m_fake->Cell(1, 1), std::string("42"));
        // The second click started nothing: the expression was never written.
        QVERIFY(m_fake->Cell(1, 1).rfind("=6*7", 0) != 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CellCommandsTest)
#include "tst_cellcommands.moc"
