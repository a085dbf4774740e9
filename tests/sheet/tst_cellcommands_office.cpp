// The four cell commands through the dialog's buttons against a real LibreOffice Calc that the
// test starts on its own pipe and profile; cells are checked beside the program with python3-uno.
#include <QProcess>
#include <QtTest>

#include <signal.h>

#include "CellDialog.h"
#include "OfficeProcess.h"
#include "SheetError.h"
#include "SheetLink.h"

namespace {

QStringList Cell(const COfficeProcess& office, const QString& address)
{
    return QString::fromStdString(office.ProbeOne("get:" + address.toStdString())).split('\t');
}

QString Selection(const COfficeProcess& office) { return QString::fromStdString(office.ProbeOne("selection")); }

}  // namespace

class CellCommandsOfficeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<COfficeProcess> m_office;
    std::unique_ptr<CCellDialog> m_ui;
    SheetLinkSettings m_saved;

    void Use(const COfficeProcess& office)
    {
        SheetLink().pipeName = office.Pipe();
        SheetLink().officePrograms = {};
    }

private slots:
    void initTestCase()
    {
        if (COfficeProcess::Program().empty())
            QSKIP("LibreOffice is not installed");
        m_saved = SheetLink();
        m_office = std::make_unique<COfficeProcess>();
        QVERIFY(m_office->Start());
    }
    void cleanupTestCase()
    {
        m_office.reset();
        SheetLink() = m_saved;
    }
    void init()
    {
        Use(*m_office);
        SheetLink().callLimit = std::chrono::milliseconds(3000);
        m_ui = std::make_unique<CCellDialog>();
        QVERIFY(m_ui->exposed);
    }
    void cleanup()
    {
        if (m_ui)
            QVERIFY(m_ui->Alive());
        m_ui.reset();
    }

    void writeResultInTheOpeningState()
    {
        m_office->Probe({"set:A1=", "select:C3"});
        m_ui->TypeExpression("2*3+1");
        m_ui->Click(IdWriteResult);
        QCOMPARE(Cell(*m_office, "A1"), (QStringList{"7", "7", "VALUE", "0"}));
        QCOMPARE(Selection(*m_office), QString("A1"));
        QVERIFY(m_ui->messages.isEmpty());
    }

    void writeExpressionAsAFormula()
    {
        m_ui->TypeExpression("2*3+1");
        m_ui->SetText(IdCellPosition, "b2");
        m_ui->Click(IdWriteExpression);
        QCOMPARE(Cell(*m_office, "B2"), (QStringList{"=2*3+1", "7", "FORMULA", "0"}));
        QCOMPARE(Selection(*m_office), QString("B2"));
        QCOMPARE(m_ui->Text(IdCellPosition), QString("b2"));
    }

    void writeIntoTheSelection_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("cellBox");
        QTest::newRow("block") << "B2:D5" << "B2:D5";
        QTest::newRow("several blocks") << "C3:D4,F7" << "C3:D4,F7";
        QTest::newRow("one cell") << "E9" << "E9";
    }
    void writeIntoTheSelection()
    {
        QFETCH(QString, selected);
        QFETCH(QString, cellBox);
        std::string first = selected.section(':', 0, 0).section(',', 0, 0).toStdString();
        m_office->Probe({"set:" + first + "=", "set:D4=", "select:" + selected.toStdString()});
        m_ui->TypeExpression("10/4");
        m_ui->Position(false);
        m_ui->Click(IdWriteResult);
        QCOMPARE(Cell(*m_office, QString::fromStdString(first)).mid(0, 3), (QStringList{"2.5", "2.5", "VALUE"}));
        QCOMPARE(m_ui->Text(IdCellPosition), cellBox);
        QCOMPARE(Cell(*m_office, "D4").at(2), QString("EMPTY"));

        // The expression goes to the same cell and leaves the cell box alone.
        m_ui->SetText(IdCellPosition, "kept");
        m_ui->TypeExpression("2^3");
        m_ui->Click(IdWriteExpression);
        QCOMPARE(Cell(*m_office, QString::fromStdString(first)).mid(0, 2), (QStringList{"=2^3", "8"}));
        QCOMPARE(m_ui->Text(IdCellPosition), QString("kept"));
        QVERIFY(m_ui->messages.isEmpty());
    }

    void readCellExpression_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expression");
        QTest::newRow("functions and cells") << "=sin(a1)*2" << "sin(a1)*2";
        QTest::newRow("every equals sign") << "=IF(B1=1;2;3)" << "if(b11;2;3)";
        QTest::newRow("number") << "12.5" << "12.5";
        QTest::newRow("empty cell") << "" << "";
    }
    void readCellExpression()
    {
        QFETCH(QString, content);
        QFETCH(QString, expression);
        m_office->ProbeOne("set:F2=" + content.toStdString());
        m_ui->TypeExpression("9+9");
        m_ui->SetText(IdCellPosition, "F2");
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->Text(IdExpression), expression);
        QCOMPARE(Selection(*m_office), QString("F2"));
    }

    void readFromTheSelectionRunsTheCalculation()
    {
        m_office->Probe({"set:G3==2*3+1", "select:G3:H4"});
        m_ui->Position(false);
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->Text(IdExpression), QString("2*3+1"));
        QCOMPARE(m_ui->Text(IdResult), QString("7"));
    }

    void unreadableAddressWritesNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("row zero") << "A0";
        QTest::newRow("other sheet") << "Sheet9.A1";
    }
    void unreadableAddressWritesNothing()
    {
        QFETCH(QString, address);
        m_ui->TypeExpression("1+1");
        m_ui->SetText(IdCellPosition, address);
        m_ui->Click(IdWriteResult);
        QCOMPARE(m_ui->messages.size(), 1);
        QVERIFY2(m_ui->messages.at(0).contains(address), qPrintable(m_ui->messages.at(0)));
    }

    void refusedFormulaKeepsTheFormerContent()
    {
        m_office->ProbeOne("set:H8==1+1");
        m_ui->TypeExpression("2*3+");
        m_ui->SetText(IdCellPosition, "H8");
        m_ui->Click(IdWriteExpression);
        QCOMPARE(m_ui->messages.size(), 1);
        QVERIFY(m_ui->messages.at(0).contains("=2*3+"));
        QCOMPARE(Cell(*m_office, "H8").mid(0, 2), (QStringList{"=1+1", "2"}));
    }

    // Through the window: a refused formula over an area gives every cell back as it was, and a
    // write into a cell of an array formula is refused with a message and changes nothing.
    void writesThatChangeNothing_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused over an area") << true << "P1:P6" << "1+" << "(Err:520)";
        // The syntax error is the formula's own, though the cell it refers to holds an error too.
        QTest::newRow("refused, refers to an error") << true << "P1:P6" << "h1+" << "(Err:520)";
        QTest::newRow("array formula in the selection") << false << "Q10:Q11,V10:V11" << "5*5" << SheetArrayPartText;
        QTest::newRow("array formula at the position") << true << "R11" << "5*5" << SheetArrayPartText;
    }
    void writesThatChangeNothing()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, where);
        QFETCH(QString, expression);
        QFETCH(QString, message);
        m_office->Probe({"set:H1==1/0", "number:P1=0.3333333333333333", "number:P2=123456789012345678",
                         "text:P3==SUM(1)",
                         "set:P4=", "number:P5=45000.25:date", "set:P6==P1*3", "set:P8==SUM(P1:P6)",
                         "number:T10=1", "array:Q10:R11==T10:U11*2"});
        const auto cells = [this] { return m_office->Probe({"cells:P1:P8", "cells:Q10:V11"}); };
        const auto before = cells();
        m_ui->TypeExpression(expression);
        m_ui->Position(ticked);
        if (ticked)
            m_ui->SetText(IdCellPosition, where);
        else
            m_office->ProbeOne("select:" + where.toStdString());
        m_ui->Click(IdWriteExpression);
        QCOMPARE(m_ui->messages.size(), 1);
        QVERIFY2(m_ui->messages.at(0).endsWith(message), qPrintable(m_ui->messages.at(0)));
        QVERIFY(!m_ui->messages.at(0).contains(QStringLiteral(".cxx")));
        QCOMPARE(cells(), before);
    }

    void noDocumentIsReported()
    {
        m_office->ProbeOne("closeall");
        m_ui->TypeExpression("1+1");
        m_ui->Click(IdWriteResult);
        m_office->ProbeOne("newdoc");
        QCOMPARE(m_ui->messages, QStringList{SheetNoWorkbookText});
    }

    void noOfficeIsReported()
    {
        SheetLink().pipeName = COfficeProcess::UniqueName("numora_nobody_");
        m_ui->TypeExpression("1+1");
        m_ui->Click(IdWriteResult);
        QCOMPARE(m_ui->messages, QStringList{SheetUnreachableText});
    }

    void killedOfficeIsReported()
    {
        COfficeProcess office;
        QVERIFY(office.Start());
        Use(office);
        m_ui->TypeExpression("1+1");
        m_ui->Click(IdWriteResult);
        QVERIFY(m_ui->messages.isEmpty());
        kill(-office.Pid(), SIGKILL);
        m_ui->Click(IdWriteResult);
        QCOMPARE(m_ui->messages, QStringList{SheetUnreachableText});
    }

    // A stopped office holds the write; the window tells the user that it waits, takes their
    // typing meanwhile, and once the office goes on reports what really happened: the write was
    // done, so nothing is reported. Stopped in the middle of a write of a million cells, then
    // before a command begins, then killed in the middle of one.
    void stoppedOfficeIsWaitedFor()
    {
        COfficeProcess office;
        QVERIFY(office.Start());
        Use(office);
        SheetLink().callLimit = std::chrono::milliseconds(1000);
        const auto stop = [&] { kill(-office.Pid(), SIGSTOP); };
        const auto goOn = [&] { kill(-office.Pid(), SIGCONT); };
        bool typedMeanwhile = false;
        // Once the notice shows: the user types, the window answers, and the office goes on.
        const auto typeThenGoOn = [&] {
            if (m_ui->Notice() == nullptr)
                return false;
            m_ui->TypeExpression("9*9");
            typedMeanwhile = m_ui->Text(IdResult) == QString("81");
            goOn();
            return true;
        };

        m_ui->TypeExpression("2+3");
        m_ui->SetText(IdCellPosition, "A1:J100000");
        QTimer::singleShot(300, stop);
        m_ui->During(typeThenGoOn);
        m_ui->Click(IdWriteResult);
        goOn();
        QCOMPARE(m_ui->messages, QStringList{});
        QVERIFY(m_ui->Notice() == nullptr);
        QCOMPARE(office.ProbeOne("count:A1:J100000=5"), std::string("1000000"));

        m_ui->TypeExpression("2+3");
        m_ui->SetText(IdCellPosition, "C3");
        m_ui->Click(IdWriteResult);
        QCOMPARE(Cell(office, "C3").at(1), QString("5"));

        stop();
        m_ui->TypeExpression("2*3");
        m_ui->SetText(IdCellPosition, "D4");
        m_ui->During(typeThenGoOn);
        m_ui->Click(IdWriteResult);
        QVERIFY(typedMeanwhile);
        QCOMPARE(m_ui->messages, QStringList{});
        // What the user clicked for, not what they typed while waiting.
        QCOMPARE(Cell(office, "D4"), (QStringList{"6", "6", "VALUE", "0"}));

        // A read that comes back after the user changed the expression keeps what they typed.
        office.ProbeOne("set:E5==1+2");
        m_ui->TypeExpression("1-1");
        m_ui->SetText(IdCellPosition, "E5");
        stop();
        m_ui->During(typeThenGoOn);
        m_ui->Click(IdReadExpression);
        QCOMPARE(m_ui->messages, QStringList{SheetReadTooLateText});
        QCOMPARE(m_ui->Text(IdExpression), QString("9*9"));
        m_ui->messages.clear();

        // Killed in the middle: the connection is gone, and the window says so.
        m_ui->TypeExpression("7");
        m_ui->SetText(IdCellPosition, "A1:J100000");
        QElapsedTimer sinceKill;
        QTimer::singleShot(300, [&] {
            kill(-office.Pid(), SIGKILL);
            sinceKill.start();
        });
        m_ui->Click(IdWriteResult);
        QCOMPARE(m_ui->messages, QStringList{SheetGoneText});
        qInfo("the kill was reported after %lld ms", sinceKill.elapsed());
    }

    // A stopped office that the user gives up on by closing the window: the command ends without
    // a message and the window closes.
    void closingTheWindowGivesUpTheWait()
    {
        COfficeProcess office;
        QVERIFY(office.Start());
        Use(office);
        SheetLink().callLimit = std::chrono::milliseconds(500);
        kill(-office.Pid(), SIGSTOP);
        m_ui->TypeExpression("1+1");
        m_ui->During([&] {
            if (m_ui->Notice() == nullptr)
                return false;
            m_ui->dialog->reject();
            return true;
        });
        m_ui->Click(IdWriteResult);
        kill(-office.Pid(), SIGCONT);
        QCOMPARE(m_ui->messages, QStringList{});
        QVERIFY(!m_ui->dialog->isVisible());
        m_ui.reset();
    }
};

QTEST_MAIN(CellCommandsOfficeTest)
#include "tst_cellcommands_office.moc"
