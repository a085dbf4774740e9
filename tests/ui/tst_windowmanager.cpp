// The window as a desktop shows it: `numora` on an X server of its own with Debian's openbox
// managing it, looked at and dragged from outside as a user would, with xprop, xwininfo and
// xdotool. Both the desktop's own frame and a skin of the kit are tried.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A program of the test's own: it dies with the test, however the test ends.
class CChild : public QProcess {
public:
    CChild()
    {
        setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~CChild() override
    {
        if (state() != NotRunning) {
            terminate();
            if (!waitForFinished(3000)) {
                kill();
                waitForFinished(3000);
            }
        }
    }
};

struct Place {
    QRect client;  // the X window of the dialog, in screen pixels
    QRect frame;   // with the window manager's frame around it
};

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

    CChild m_server;
    CChild m_openbox;
    QString m_display;
    QProcessEnvironment m_environment;

    QString Run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(program, arguments);
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(1000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    void Xdotool(const QStringList& arguments) const { Run("xdotool", arguments); }

    // The dialog's X window: the one of that name that the window manager manages.
    QString FindWindow() const
    {
        for (int tries = 0; tries < 300; ++tries) {
            const QStringList ids = Run("xdotool", {"search", "--onlyvisible", "--name", "^Numora$"}).split('\n', Qt::SkipEmptyParts);
            for (const QString& id : ids)
                if (Run("xprop", {"-id", id, "_NET_WM_ALLOWED_ACTIONS"}).contains('='))
                    return id;
            QTest::qWait(50);
        }
        return {};
    }

    Place Where(const QString& id) const
    {
        const QString info = Run("xwininfo", {"-id", id});
        auto number = [&](const char* label) {
            const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(label));
            return pattern.match(info).captured(1).toInt();
        };
        Place place;
        place.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                             number("Height"));
        // _NET_FRAME_EXTENTS: left, right, top, bottom.
        const QStringList extents =
            Run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',', Qt::SkipEmptyParts);
        QMargins frame;
        if (extents.size() == 4)
            frame = QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                             extents[3].trimmed().toInt());
        place.frame = place.client.marginsAdded(frame);
        return place;
    }

    // Waits until the window has stopped changing, and says where it is then.
    Place Settled(const QString& id) const
    {
        Place last = Where(id);
        for (int tries = 0; tries < 40; ++tries) {
            QTest::qWait(100);
            const Place now = Where(id);
            if (now.client == last.client && now.frame == last.frame)
                return now;
            last = now;
        }
        return last;
    }

    // Presses a button at `from`, moves the pointer in steps to `to`, releases it there.
    void Drag(QPoint from, QPoint to, int button = 1, const QString& modifier = {}) const
    {
        QStringList steps = {"mousemove", QString::number(from.x()), QString::number(from.y())};
        if (!modifier.isEmpty())
            steps << "keydown" << modifier;
        steps << "mousedown" << QString::number(button);
        for (int step = 1; step <= 6; ++step) {
            const QPoint at = from + (to - from) * step / 6;
            steps << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y());
        }
        steps << "sleep" << "0.1" << "mouseup" << QString::number(button);
        if (!modifier.isEmpty())
            steps << "keyup" << modifier;
        Xdotool(steps);
    }

    struct Launched {
        std::unique_ptr<CChild> process;
        std::unique_ptr<QTemporaryDir> directory;
        QString id;
    };
    Launched Launch(const QByteArray& skin) const
    {
        Launched launched;
        launched.directory = std::make_unique<QTemporaryDir>();
        if (!skin.isEmpty()) {
            QFile file(launched.directory->filePath("Register.ini"));
            if (file.open(QIODevice::WriteOnly))
                file.write("[SKINSELECT]\nAddinSKIN=" + skin + "\n");
        }
        launched.process = std::make_unique<CChild>();
        QProcessEnvironment environment = m_environment;
        environment.insert("QT_QPA_PLATFORM", "xcb");
        launched.process->setProcessEnvironment(environment);
        launched.process->setWorkingDirectory(launched.directory->path());
        launched.process->start(NUMORA_PROGRAM, {});
        if (launched.process->waitForStarted(5000))
            launched.id = FindWindow();
        return launched;
    }

    static void Rows()
    {
        QTest::addColumn<QByteArray>("skin");
        QTest::addColumn<QSize>("size");          // the X window's size when the dialog opens
        QTest::addColumn<QPoint>("background");   // a point of the dialog's background, in the X window
        QTest::addColumn<QPoint>("narrowButton"); // the centre of "<<", in the X window
        QTest::addColumn<QSize>("narrow");        // the X window's size after a click on it
        // The template's 361 x 177 units at 1.5 pixels each; "<<" at 174, 154, 28 x 16 units.
        QTest::newRow("desktop frame") << QByteArray() << QSize(542, 266) << QPoint(30, 20) << QPoint(282, 243)
                                       << QSize(315, 266);
        // DEVIOR's frame: 5 pixels left and right, 30 above, 10 below.
        QTest::newRow("DEVIOR skin") << QByteArray("2") << QSize(552, 306) << QPoint(35, 50) << QPoint(287, 273)
                                     << QSize(325, 306);
    }

private slots:
    void initTestCase()
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "wmctrl"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                QSKIP(qPrintable(QString("%1 is not installed").arg(program)));
        // -noreset: by default the server resets whenever its last client leaves, and a client
        // that connects meanwhile is refused. The probes below come and go while openbox is
        // still connecting, and a refused openbox never manages the window.
        m_server.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QVERIFY(m_server.waitForStarted());
        QVERIFY(m_server.waitForReadyRead(10000));
        m_display = ":" + QString::fromUtf8(m_server.readLine()).trimmed();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove("WAYLAND_DISPLAY");
        m_environment.insert("DISPLAY", m_display);
        m_openbox.setProcessEnvironment(m_environment);
        m_openbox.start("openbox", {"--sm-disable"});
        QVERIFY(m_openbox.waitForStarted());
        // A loaded two-core machine can take many seconds to bring openbox up. The wait counts
        // the time the probes take too (QTRY counts only its pauses), and ends when openbox does.
        const QDeadlineTimer deadline(60000);
        while (!Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) {
            // Its message (openbox writes it to standard output) is read only once it has ended:
            // read on every pass, it would be gone by then.
            if (m_openbox.state() == QProcess::NotRunning)
                QFAIL(qPrintable("openbox ended: " + QString::fromLocal8Bit(m_openbox.readAllStandardOutput() +
                                                                           m_openbox.readAllStandardError())));
            QVERIFY2(!deadline.hasExpired(), "openbox did not come up within a minute");
            QTest::qWait(50);
        }
    }

    // What the window manager offers for the window, and what it does when asked anyway.
    void fixedSizeDialogFrame_data() { Rows(); }
    void fixedSizeDialogFrame()
    {
        QFETCH(QByteArray, skin);
        QFETCH(QSize, size);
        const Launched numora = Launch(skin);
        QVERIFY(!numora.id.isEmpty());
        const Place opened = Settled(numora.id);
        QCOMPARE(opened.client.size(), size);

        const QString actions = Run("xprop", {"-id", numora.id, "_NET_WM_ALLOWED_ACTIONS"});
        for (const char* offered : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"})
            QVERIFY2(actions.contains(offered), qPrintable(actions));
        for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            QVERIFY2(!actions.contains(refused), qPrintable(actions));

        // openbox offers full screen to every normal window; the dialog answers with its own
        // state, at its place. Maximising is refused by the window manager itself.
        for (const char* state : {"add,fullscreen", "add,maximized_vert,maximized_horz"}) {
            Run("wmctrl", {"-i", "-r", numora.id, "-b", state});
            const Place after = Settled(numora.id);
            QCOMPARE(after.client, opened.client);
            QVERIFY(!Run("xprop", {"-id", numora.id, "_NET_WM_STATE"}).contains("FULLSCREEN"));
        }

        // Pulling the window's bottom-right corner, and openbox's Alt + right-button resize.
        const QPoint corner = opened.frame.bottomRight();
        Drag(corner, corner + QPoint(70, 56));
        QCOMPARE(Settled(numora.id).client.size(), size);
        const QPoint inside = opened.client.bottomRight() - QPoint(3, 3);
        Drag(inside, inside + QPoint(70, 56), 3, "alt");
        QCOMPARE(Settled(numora.id).client.size(), size);
    }

    // The point grabbed on the background stays under the pointer; the layout commands still
    // resize the fixed-size window, keeping its top-left corner.
    void backgroundDragAndLayout_data() { Rows(); }
    void backgroundDragAndLayout()
    {
        QFETCH(QByteArray, skin);
        QFETCH(QPoint, background);
        QFETCH(QPoint, narrowButton);
        QFETCH(QSize, narrow);
        const Launched numora = Launch(skin);
        QVERIFY(!numora.id.isEmpty());
        const Place opened = Settled(numora.id);

        const QPoint grabbed = opened.client.topLeft() + background;
        Drag(grabbed, grabbed + QPoint(120, 80));
        const Place moved = Settled(numora.id);
        QCOMPARE(moved.client.topLeft() - opened.client.topLeft(), QPoint(120, 80));
        QCOMPARE(moved.client.size(), opened.client.size());

        Xdotool({"mousemove", QString::number(moved.client.x() + narrowButton.x()),
                 QString::number(moved.client.y() + narrowButton.y()), "click", "1"});
        const Place narrowed = Settled(numora.id);
        QCOMPARE(narrowed.client.size(), narrow);
        QCOMPARE(narrowed.frame.topLeft(), moved.frame.topLeft());
    }
};

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "tst_windowmanager.moc"
