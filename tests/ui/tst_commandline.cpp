// `numora` itself, as a shell starts it: the three arguments it answers without a window, and
// the one line it prints for a display it cannot open.
#include <QProcess>
#include <QtTest>

#include "CommandLine.h"

// Runs the built program as a child process and checks its exit status, standard output and
// standard error. Each test takes its rows from the `_data` slot of the same name, and QtTest
// calls it once per row. Every row goes through `Start`, which sets up the environment, waits for
// the end and returns a `Run` to compare.
class CommandLineTest : public QObject {
    Q_OBJECT

    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    // No display at all unless the row gives one: an argument that opened a window would fail.
    static Run Start(const QStringList& arguments, const QString& display = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit these from the desktop or build machine; a
        // `QT_QPA_PLATFORM` of `offscreen`, for one, needs no display, so the dead display rows
        // would not fail as expected.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(name);
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(NUMORA_PROGRAM, arguments);
        // A program that opened a window would run on, so the wait ends after 20 seconds. The
        // second wait lets the killed process finish before its status is read.
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
        Run run;
        // A crash is moved up by 128, so it cannot pass for the 0 or 1 the tests expect: code 9
        // becomes 137.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private slots:
    void helpAndVersionNeedNoWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: numora [--help | --version]";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: numora [--help | --version]";
        QTest::newRow("--version") << QStringList{"--version"} << "numora " NUMORA_VERSION;
        QTest::newRow("after an ignored one") << QStringList{"sheet.ods", "--version"} << "numora " NUMORA_VERSION;
    }
    void helpAndVersionNeedNoWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const Run run = Start(arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.section('\n', 0, 0), firstLine);
        QCOMPARE(run.err, QString());
        if (firstLine.startsWith("Usage"))
            QCOMPARE(run.out, QString::fromUtf8(NumoraUsageText));
    }

    // Other arguments are ignored: they reach the display like no argument at all.
    void unusableDisplayIsOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("named");
        QTest::newRow("no DISPLAY") << QStringList{} << "" << "DISPLAY is not set";
        QTest::newRow("dead display") << QStringList{} << ":987" << "\":987\"";
        QTest::newRow("dead display, other argument") << QStringList{"--verbose", "x"} << ":987" << "\":987\"";
    }
    void unusableDisplayIsOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, named);
        const Run run = Start(arguments, display);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        // One newline means one complete line; an extra message from the toolkit would make it
        // two.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("numora: ") && run.err.contains(named) && run.err.contains("xvfb-run -a"),
                 qPrintable(run.err));
    }
};

// No application object is created, so the test itself needs no display; `QProcess` can wait
// without an event loop.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
