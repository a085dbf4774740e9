// The window under Wayland, as Debian's default desktop session runs it: Qt's wayland platform
// on a weston of the test's own, headless, on a private socket and runtime directory. Weston's
// headless backend has no seat (no keyboard, no pointer) but offers an input method, which is
// what made Qt 6.4 crash at the window's first paint.
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleOptionTitleBar>
#include <QWindow>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "AboutDlg.h"
#include "ControlIds.h"
#include "DialogTestHelper.h"
#include "ExpressionEdit.h"
#include "WindowTitleBar.h"

namespace {

// Weston, started before the application object so that Qt connects to it.
class CWeston {
public:
    bool Start()
    {
        const std::string program = QStandardPaths::findExecutable("weston").toStdString();
        if (program.empty())
            return false;
        char pattern[] = "/tmp/numora-wayland-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        m_runtime = pattern;
        chmod(m_runtime.c_str(), 0700);
        m_socket = "numora-" + std::to_string(getpid());
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            unsetenv("DISPLAY");
            const std::string socket = "--socket=" + m_socket;
            execl(program.c_str(), program.c_str(), "--backend=headless-backend.so", socket.c_str(), "--idle-time=0",
                  "--log=/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(m_runtime + "/" + m_socket)) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(m_pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        setenv("WAYLAND_DISPLAY", m_socket.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        unsetenv("DISPLAY");
        return true;
    }
    ~CWeston()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_runtime;
    std::string m_socket;
};

bool WestonRuns = false;

// Counts the paint events that reach a widget.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!WestonRuns)
            QSKIP("weston (or its headless backend) is not available");
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
    }
    void init() { ResetStartUp(); }
    void cleanup() { ResetStartUp(); }

    // The window opens and is painted, with the expression line ready for input, then its
    // layout commands size it as on any desktop; Wayland lets no client place its window, so
    // only the size is checked.
    void opensPaintsAndChangesLayout_data()
    {
        QTest::addColumn<QByteArray>("skin");
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("narrow");
        QTest::addColumn<QSize>("compact");
        QTest::newRow("desktop frame") << QByteArray() << QSize(542, 266) << QSize(315, 266) << QSize(315, 135);
        QTest::newRow("DEVIOR skin") << QByteArray("2") << QSize(552, 306) << QSize(325, 306) << QSize(325, 170);
    }
    void opensPaintsAndChangesLayout()
    {
        QFETCH(QByteArray, skin);
        QFETCH(QSize, full);
        QFETCH(QSize, narrow);
        QFETCH(QSize, compact);
        QTemporaryDir dir;
        WriteSkinChoice(dir, skin.isEmpty() ? QByteArray() : "[SKINSELECT]\nAddinSKIN=" + skin + "\n");
        SkinKitInit();
        ChooseSkin(dir.path().toStdString());

        auto dialog = std::make_unique<CCalcDlg>();
        auto* expression = qobject_cast<CExpressionEdit*>(dialog->GetDlgItem(IdExpression));
        CPaintCounter painted(expression);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTRY_VERIFY(painted.count > 0);
        // Qt draws no title bar of its own: a skin's frame has one, the desktop frame the
        // dialog's, above the client area.
        QCOMPARE(dialog->windowHandle()->frameMargins(), QMargins());
        QCOMPARE(dialog->TitleBar() != nullptr, skin.isEmpty());
        const QMargins bar = dialog->TitleBar() ? QMargins(0, dialog->TitleBar()->height(), 0, 0) : QMargins();
        full = full.grownBy(bar);
        narrow = narrow.grownBy(bar);
        compact = compact.grownBy(bar);
        QCOMPARE(dialog->size(), full);
        QCOMPARE(dialog->windowHandle()->size(), full);
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        if (dialog->TitleBar()) {
            QCOMPARE(dialog->ClientArea()->geometry(), dialog->rect().marginsRemoved(bar));
        }

        // A seat that no keyboard reaches cannot type; text put in is answered and drawn.
        const int before = painted.count;
        expression->setText("2*3+1");
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->GetDlgItem(IdResult))->text(), QString("7"));
        QTRY_VERIFY(painted.count > before);

        auto click = [&](int id) {
            QWidget* control = dialog->GetDlgItem(id);
            QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        };
        click(IdExpandCollapse);
        QTRY_COMPARE(dialog->windowHandle()->size(), narrow);
        click(IdCompactMode);
        QTRY_COMPARE(dialog->windowHandle()->size(), compact);
        click(IdCompactMode);
        QTRY_COMPARE(dialog->windowHandle()->size(), full);
        QCOMPARE(dialog->size(), full);

        // Asking for full screen, as a compositor's shortcut would, leaves the dialog as it is.
        dialog->windowHandle()->showFullScreen();
        QTRY_COMPARE(dialog->windowState() & Qt::WindowFullScreen, Qt::WindowStates());
        QTRY_COMPARE(dialog->windowHandle()->size(), full);
    }

    // Where Qt would draw the title bar itself, the dialog's own shows the buttons its flags ask
    // for and no maximise button: minimise and close on the main window, close on the About box.
    void titleBarOffersNoMaximise_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QList<int>>("controls");
        const int icon = QStyle::SC_TitleBarSysMenu;
        const int caption = QStyle::SC_TitleBarLabel;
        QTest::newRow("main window") << false
                                     << QList<int>{icon, caption, QStyle::SC_TitleBarMinButton,
                                                   QStyle::SC_TitleBarCloseButton};
        QTest::newRow("About box") << true << QList<int>{icon, caption, QStyle::SC_TitleBarCloseButton};
    }
    void titleBarOffersNoMaximise()
    {
        QFETCH(bool, about);
        QFETCH(QList<int>, controls);
        auto dialog = std::make_unique<CCalcDlg>();
        std::unique_ptr<CAboutDlg> box;
        CDialogBase* window = dialog.get();
        if (about) {
            box = std::make_unique<CAboutDlg>(dialog.get());
            window = box.get();
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        CWindowTitleBar* bar = window->TitleBar();
        QVERIFY(bar != nullptr);
        QTRY_VERIFY(!bar->grab().isNull());

        // The parts of the bar from left to right, along its middle.
        QList<int> found;
        for (int x = 0; x < bar->width(); ++x) {
            const int control = bar->ControlAt(QPoint(x, bar->height() / 2));
            if (control != QStyle::SC_None && (found.isEmpty() || found.back() != control))
                found.push_back(control);
        }
        QCOMPARE(found, controls);
        // What is drawn is that bar, with the window's caption.
        QStyleOptionTitleBar option;
        bar->InitStyleOption(&option);
        QCOMPARE(option.text, window->windowTitle());
        QImage expected(bar->size() * bar->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(bar->devicePixelRatio());
        expected.fill(bar->palette().window().color());
        {
            QPainter painter(&expected);
            painter.setFont(bar->font());
            bar->style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, bar);
        }
        QCOMPARE(bar->grab().toImage().convertToFormat(expected.format()), expected);
    }

    // The bar's buttons and clicks do what a title bar's do; a double click on it, which closes
    // the dialog on its background, leaves it open.
    void titleBarClicks()
    {
        auto dialog = std::make_unique<CCalcDlg>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        CWindowTitleBar* bar = dialog->TitleBar();
        QVERIFY(bar != nullptr);
        QStyleOptionTitleBar option;
        bar->InitStyleOption(&option);
        const auto centre = [&](QStyle::SubControl control) {
            return bar->style()->subControlRect(QStyle::CC_TitleBar, &option, control, bar).center();
        };

        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, centre(QStyle::SC_TitleBarLabel));
        QVERIFY(dialog->isVisible());

        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre(QStyle::SC_TitleBarLabel),
                                     bar->mapToGlobal(centre(QStyle::SC_TitleBarLabel)));
        QApplication::sendEvent(bar, &rightClick);
        QTRY_VERIFY(dialog->SystemMenu()->isVisible());
        dialog->SystemMenu()->close();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centre(QStyle::SC_TitleBarSysMenu));
        QTRY_VERIFY(dialog->SystemMenu()->isVisible());
        dialog->SystemMenu()->close();

        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centre(QStyle::SC_TitleBarMinButton));
        QTRY_VERIFY(dialog->isMinimized());
        dialog->showNormal();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centre(QStyle::SC_TitleBarCloseButton));
        QTRY_VERIFY(!dialog->isVisible());
    }

    // The program itself, as the desktop starts it: still running after its first paint.
    void programSurvivesItsStart()
    {
        QProcess numora;
        numora.start(NUMORA_PROGRAM, {});
        QVERIFY(numora.waitForStarted());
        QVERIFY2(!numora.waitForFinished(2500), qPrintable(numora.readAllStandardError()));
        numora.terminate();
        QVERIFY(numora.waitForFinished(5000));
    }
};

int main(int argc, char* argv[])
{
    CWeston weston;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    WestonRuns = QFile::exists(plugin) && weston.Start();
    if (!WestonRuns)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    WaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
