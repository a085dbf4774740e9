// The spreadsheet link under faults, through the real dialog. Against the in-memory spreadsheet:
// every call of every cell command fails or hangs in turn. Against a real LibreOffice: an office
// killed in the middle of a command, the pipe file it leaves behind, a document closed between
// two calls and a protected sheet. Each fault must end with one message, the dialog alive,
// nothing held and no cell half-written. Also the link's pipe: private to the user, and never
// another user's.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "CellDialog.h"
#include "FakeSheet.h"
#include "OfficeProcess.h"
#include "SheetApplication.h"
#include "SheetError.h"
#include "SheetLink.h"

namespace {

// Where LibreOffice's runtime puts the socket of a named pipe of this user.
std::string PipePath(const std::string& pipe)
{
    return "/tmp/OSL_PIPE_" + std::to_string(geteuid()) + "_" + pipe;
}

QString ProtectScript()
{
    return QFileInfo(QString::fromStdString(ProbeScriptPath())).dir().filePath(QStringLiteral("sheet_protect.py"));
}

bool Protect(const COfficeProcess& office, bool on)
{
    QProcess helper;
    helper.start(QStringLiteral("/usr/bin/python3"), {ProtectScript(), QString::fromStdString(office.Pipe()),
                                                       on ? QStringLiteral("protect") : QStringLiteral("unprotect")});
    return helper.waitForFinished(30000) && helper.exitCode() == 0;
}

QString CellFormula(const COfficeProcess& office, const std::string& address)
{
    return QString::fromStdString(office.ProbeOne("get:" + address)).section('\t', 0, 0);
}

struct CommandSetup {
    int button;
    bool positionTicked;
};

}  // namespace

Q_DECLARE_METATYPE(CommandSetup)

class SheetFaultsTest : public QObject {
    Q_OBJECT

    SheetLinkSettings m_saved;
    int m_faultsInjected = 0;

    // A dialog over a fresh in-memory spreadsheet, in the state the command starts from.
    std::unique_ptr<CCellDialog> Prepare(const std::shared_ptr<CFakeSheet>& fake, const CommandSetup& setup)
    {
        fake->state.cells[{1, 1}] = "=SIN(B1)*2";
        SheetLink().makeBackend = [fake] { return fake; };
        auto ui = std::make_unique<CCellDialog>();
        ui->Position(setup.positionTicked);
        if (setup.positionTicked)
            ui->SetText(IdCellPosition, "A1");
        ui->TypeExpression("6*7");
        return ui;
    }

    // Points the link at a real office of the test's own, started with an open document.
    static bool UseOffice(COfficeProcess& office, std::chrono::milliseconds callLimit)
    {
        SheetLink().makeBackend = nullptr;
        SheetLink().callLimit = callLimit;
        if (!office.Start())
            return false;
        SheetLink().pipeName = office.Pipe();
        return true;
    }

private slots:
    void init()
    {
        m_saved = SheetLink();
        SheetLink().officePrograms = {};
        SheetLink().callLimit = std::chrono::milliseconds(300);
        SheetLink().pointLimit = std::chrono::milliseconds(300);
    }
    void cleanup() { SheetLink() = m_saved; }
    void cleanupTestCase() { qInfo("%d faults injected", m_faultsInjected); }

    void everyCallFailsOrHangs_data();
    void everyCallFailsOrHangs();
    void cellContentIsNeverExecuted();

    void officeKilledDuringACommand();
    void documentClosedBetweenCalls();
    void protectedSheetRefusesWrites();
    void pipeIsPrivateToTheUser();
    void officeStartsFromAFixedArgumentList();
    void anotherUsersPipeIsNeverUsed();
};

void SheetFaultsTest::everyCallFailsOrHangs_data()
{
    QTest::addColumn<CommandSetup>("setup");
    QTest::newRow("write result, position") << CommandSetup{IdWriteResult, true};
    QTest::newRow("write result, selection") << CommandSetup{IdWriteResult, false};
    QTest::newRow("write expression, position") << CommandSetup{IdWriteExpression, true};
    QTest::newRow("write expression, selection") << CommandSetup{IdWriteExpression, false};
    QTest::newRow("read expression, position") << CommandSetup{IdReadExpression, true};
    QTest::newRow("read expression, selection") << CommandSetup{IdReadExpression, false};
    QTest::newRow("select cell") << CommandSetup{IdSelectCell, true};
}

// The command runs once without a fault to learn its calls; then each of those calls fails, and
// hangs, in a run of its own. A failure ends the command with one message: calls before the
// faulty one keep their effect, as the spreadsheet saw them, and nothing after it happens. A hang
// shows the notice until the spreadsheet goes on, and the command then ends as the clean run did.
void SheetFaultsTest::everyCallFailsOrHangs()
{
    QFETCH(CommandSetup, setup);

    auto clean = std::make_shared<CFakeSheet>();
    std::vector<FakeCall> calls;
    std::string writtenCell;
    QString expressionAfter, cellBoxAfter;
    {
        auto ui = Prepare(clean, setup);
        ui->Click(setup.button);
        QCOMPARE(ui->messages, QStringList{});
        calls = clean->Calls();
        writtenCell = clean->Cell(1, 1);
        expressionAfter = ui->Text(IdExpression);
        cellBoxAfter = ui->Text(IdCellPosition);
    }
    QVERIFY(calls.size() >= 2);
    std::size_t writeAt = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].dispatchId == DispidValue || calls[i].dispatchId == DispidItem)
            writeAt = i;
    }

    for (std::size_t faulty = 0; faulty < calls.size(); ++faulty) {
        const std::int32_t id = calls[faulty].dispatchId;
        for (bool hang : {false, true}) {
            const QByteArray what = QStringLiteral("call %1 (dispatch id %2) %3")
                                        .arg(faulty).arg(id).arg(hang ? "hangs" : "fails").toUtf8();
            auto fake = std::make_shared<CFakeSheet>();
            auto ui = Prepare(fake, setup);
            const QString expressionBefore = ui->Text(IdExpression);
            const QString cellBoxBefore = ui->Text(IdCellPosition);
            bool noticed = false;
            if (hang) {
                fake->state.hanging = id;
                ui->During([&] {
                    noticed = ui->Notice() != nullptr;
                    if (noticed)
                        fake->LetGo();
                    return noticed;
                });
            } else {
                fake->state.failing[id] = "injected fault";
            }
            ++m_faultsInjected;
            ui->Click(setup.button);

            QVERIFY2(ui->Alive(), what);
            QVERIFY2(fake->LiveObjects() == 0, what);
            QVERIFY2(ui->Notice() == nullptr, what);
            if (hang) {
                QVERIFY2(noticed, what);
                QVERIFY2(ui->messages.isEmpty(), what + " gave " + ui->messages.join(" | ").toUtf8());
                QVERIFY2(fake->Cell(1, 1) == writtenCell, what);
                QVERIFY2(ui->Text(IdExpression) == expressionAfter, what);
                QVERIFY2(ui->Text(IdCellPosition) == cellBoxAfter, what);
                continue;
            }
            QVERIFY2(ui->messages.size() == 1, what + " gave " + ui->messages.join(" | ").toUtf8());
            QVERIFY2(!ui->messages[0].isEmpty(), what);
            if (id != DispidActiveWorkbook)
                QVERIFY2(ui->messages[0].contains("injected fault"), what + " reported " + ui->messages[0].toUtf8());
            const std::string expectedCell = faulty > writeAt ? writtenCell : std::string("=SIN(B1)*2");
            QVERIFY2(fake->Cell(1, 1) == expectedCell, what + " left " + QByteArray::fromStdString(fake->Cell(1, 1)));
            // What a command puts into the dialog comes after its last call.
            QVERIFY2(ui->Text(IdExpression) == expressionBefore, what);
            if (!(setup.button == IdWriteResult && !setup.positionTicked && faulty > writeAt))
                QVERIFY2(ui->Text(IdCellPosition) == cellBoxBefore, what);
        }
    }
}

// A cell's formula becomes text of the expression line and nothing else: shell syntax, NUL bytes,
// broken UTF-8 and a megabyte of text reach the engine as bytes and start no process.
void SheetFaultsTest::cellContentIsNeverExecuted()
{
    const std::string marker = "/tmp/numora_cell_executed_" + std::to_string(getpid());
    std::filesystem::remove(marker);
    const std::vector<std::string> contents = {
        "=$(touch " + marker + ")", "=`touch " + marker + "`", "=1;touch " + marker, "|touch " + marker,
        std::string("=x\0+1", 5), "=\xC3\x28+\xFF", "=" + std::string(1 << 20, '1'),
        "=SHELL(\"touch " + marker + "\")", "=WEBSERVICE(\"http://localhost/\")"};
    int started = 0;
    SheetLink().officeStarted = [&](int) { ++started; };
    for (const std::string& content : contents) {
        auto fake = std::make_shared<CFakeSheet>();
        fake->state.cells[{1, 1}] = content;
        SheetLink().makeBackend = [fake] { return fake; };
        CCellDialog ui;
        ui.Click(IdReadExpression);
        QVERIFY(ui.Alive());
        QCOMPARE(ui.messages, QStringList{});
        QVERIFY(!ui.Text(IdExpression).contains(QLatin1Char('=')));
        QCOMPARE(fake->LiveObjects(), 0);
    }
    QVERIFY(!std::filesystem::exists(marker));
    QCOMPARE(started, 0);
}

// The office dies while the command waits for it: the command reports it, the dialog stays, and
// the pipe file that the dead office leaves behind neither hangs the next command nor keeps the
// link from starting a new office.
void SheetFaultsTest::officeKilledDuringACommand()
{
    if (COfficeProcess::Program().empty())
        QSKIP("LibreOffice is not installed");
    COfficeProcess office;
    QVERIFY(UseOffice(office, std::chrono::milliseconds(8000)));
    office.ProbeOne("set:A1=former");
    CCellDialog ui;
    ui.TypeExpression("1+1");

    // A stopped office holds the call; it is killed while the dialog pumps its events.
    kill(-office.Pid(), SIGSTOP);
    QTimer::singleShot(700, [&office] { kill(-office.Pid(), SIGKILL); });
    ++m_faultsInjected;
    ui.Click(IdWriteResult);
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(ui.Alive());
    QVERIFY(std::filesystem::exists(PipePath(office.Pipe())));

    ++m_faultsInjected;
    ui.Click(IdReadExpression);
    QCOMPARE(ui.messages.size(), 2);
    QCOMPARE(ui.messages[1], QString(SheetUnreachableText));
    QCOMPARE(ui.Text(IdExpression), QString("1+1"));

    // Allowed to start an office, the link gets one despite the pipe file: a fresh office has
    // no document, which is its own message.
    const std::string profile = "/tmp/" + office.Pipe() + "_restart";
    SheetLink().officePrograms = {COfficeProcess::Program()};
    SheetLink().extraOfficeArguments = {"--headless", "-env:UserInstallation=" + COfficeProcess::MakeProfile(profile)};
    SheetLink().startLimit = std::chrono::seconds(300);
    std::vector<int> pids;
    SheetLink().officeStarted = [&](int pid) { pids.push_back(pid); };
    ui.Click(IdWriteResult);
    for (int pid : pids)
        StopForeignProcess(pid);
    std::filesystem::remove_all(profile);
    std::filesystem::remove(PipePath(office.Pipe()));
    QCOMPARE(pids.size(), std::size_t{1});
    QCOMPARE(ui.messages.size(), 3);
    QCOMPARE(ui.messages[2], QString(SheetNoWorkbookText));
    QVERIFY(ui.Alive());
}

// The document goes away between two calls of one command: the next call fails, is reported,
// and lets go of everything; the next command finds no document.
void SheetFaultsTest::documentClosedBetweenCalls()
{
    if (COfficeProcess::Program().empty())
        QSKIP("LibreOffice is not installed");
    COfficeProcess office;
    QVERIFY(UseOffice(office, std::chrono::milliseconds(5000)));
    {
        CSheetApplication application;
        application.Connect();
        CSheetRange target = application.Cells().Range(std::string("B2"), std::string("B2"));
        office.ProbeOne("closeall");
        ++m_faultsInjected;
        QVERIFY_THROWS_EXCEPTION(CSheetError, target.SetValue(std::string("10"), std::string("=1+2")));
        QVERIFY_THROWS_EXCEPTION(CSheetError, target.Activate());
    }
    CCellDialog ui;
    ui.Click(IdReadExpression);
    QCOMPARE(ui.messages, QStringList{SheetNoWorkbookText});
    QVERIFY(ui.Alive());
}

// A protected sheet refuses every write: the command reports the office's refusal and the cell
// keeps what it held. Reading still works.
void SheetFaultsTest::protectedSheetRefusesWrites()
{
    if (COfficeProcess::Program().empty())
        QSKIP("LibreOffice is not installed");
    COfficeProcess office;
    QVERIFY(UseOffice(office, std::chrono::milliseconds(5000)));
    office.ProbeOne("set:A1=former");
    QVERIFY(Protect(office, true));

    CCellDialog ui;
    ui.TypeExpression("6*7");
    for (bool ticked : {true, false}) {
        ui.Position(ticked);
        for (int button : {int(IdWriteResult), int(IdWriteExpression)}) {
            const int before = static_cast<int>(ui.messages.size());
            ++m_faultsInjected;
            ui.Click(button);
            QCOMPARE(CellFormula(office, "A1"), QString("former"));
            QCOMPARE(static_cast<int>(ui.messages.size()), before + 1);
            QVERIFY2(ui.messages.last().contains(QStringLiteral("保护")), qPrintable(ui.messages.last()));
            QVERIFY(ui.Alive());
        }
    }
    ui.Position(true);
    ui.SetText(IdCellPosition, "A1");
    const int before = static_cast<int>(ui.messages.size());
    ui.Click(IdReadExpression);
    QCOMPARE(static_cast<int>(ui.messages.size()), before);
    QCOMPARE(ui.Text(IdExpression), QString("former"));
    QVERIFY(Protect(office, false));
}

// The office that the link starts listens on a socket that only its user can connect to, also
// when the user's umask would let the group in.
void SheetFaultsTest::pipeIsPrivateToTheUser()
{
    if (COfficeProcess::Program().empty())
        QSKIP("LibreOffice is not installed");
    SheetLink().makeBackend = nullptr;
    SheetLink().callLimit = std::chrono::milliseconds(5000);
    const std::string pipe = COfficeProcess::UniqueName("numora_private_");
    const std::string profile = "/tmp/" + pipe + "_profile";
    SheetLink().pipeName = pipe;
    SheetLink().officePrograms = {COfficeProcess::Program()};
    SheetLink().extraOfficeArguments = {"--headless", "-env:UserInstallation=" + COfficeProcess::MakeProfile(profile)};
    SheetLink().startLimit = std::chrono::seconds(300);
    std::vector<int> pids;
    SheetLink().officeStarted = [&](int pid) { pids.push_back(pid); };

    const mode_t previous = umask(0002);
    {
        CSheetApplication application;
        QVERIFY_THROWS_EXCEPTION(CSheetNoWorkbook, application.Connect());
    }
    umask(previous);
    struct stat status {};
    const bool found = lstat(PipePath(pipe).c_str(), &status) == 0;
    for (int pid : pids)
        StopForeignProcess(pid);
    std::filesystem::remove_all(profile);
    std::filesystem::remove(PipePath(pipe));
    QCOMPARE(pids.size(), std::size_t{1});
    QVERIFY(found);
    QVERIFY(S_ISSOCK(status.st_mode));
    QCOMPARE(status.st_uid, geteuid());
    QVERIFY2((status.st_mode & (S_IWGRP | S_IWOTH | S_IRGRP | S_IROTH)) == 0,
             qPrintable(QString::number(status.st_mode & 0777, 8)));
}

// The link runs the office program itself, without a shell, with arguments of its own only and
// an owner-only umask. A stand-in program records what it was given.
void SheetFaultsTest::officeStartsFromAFixedArgumentList()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record"));
    const QString program = dir.filePath(QStringLiteral("soffice"));
    {
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; umask; } > '%1.part'\n"
                                    "mv '%1.part' '%1'\n")
                         .arg(record).toUtf8());
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SheetLink().makeBackend = nullptr;
    SheetLink().pipeName = COfficeProcess::UniqueName("numora_argv_");
    SheetLink().officePrograms = {program.toStdString()};
    SheetLink().startLimit = std::chrono::milliseconds(1000);
    {
        CSheetApplication application;
        QVERIFY_THROWS_EXCEPTION(CSheetUnreachable, application.Connect());
    }
    const auto recorded = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY(QFile::exists(record));
    const QStringList lines = QString::fromUtf8(recorded()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{"--accept=pipe,name=" + QString::fromStdString(SheetLink().pipeName) + ";urp;",
                                 "--norestore", "0077"}));
}

// A socket of that name that belongs to someone else, as another local user could plant it in
// /tmp, is never connected to: the link would hand its texts to a stranger.
void SheetFaultsTest::anotherUsersPipeIsNeverUsed()
{
    if (geteuid() != 0)
        QSKIP("planting a socket of another user needs root");
    SheetLink().makeBackend = nullptr;
    const std::string pipe = COfficeProcess::UniqueName("numora_planted_");
    SheetLink().pipeName = pipe;
    const std::string path = PipePath(pipe);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    QVERIFY(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(listener, 4) == 0);
    QVERIFY(chown(path.c_str(), 65534, 65534) == 0);
    chmod(path.c_str(), 0777);

    CCellDialog ui;
    ui.Click(IdWriteResult);
    // Nobody may have connected: a pending connection would be accepted at once.
    const int flags = fcntl(listener, F_GETFL);
    fcntl(listener, F_SETFL, flags | O_NONBLOCK);
    const int peer = accept(listener, nullptr, nullptr);
    if (peer >= 0)
        close(peer);
    close(listener);
    std::filesystem::remove(path);
    QVERIFY2(peer < 0, "the link connected to another user's socket");
    QCOMPARE(ui.messages, QStringList{SheetUnreachableText});
    QVERIFY(ui.Alive());
}

QTEST_MAIN(SheetFaultsTest)
#include "tst_sheet_faults.moc"
