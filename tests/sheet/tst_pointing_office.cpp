// Pointing at a cell ("选择") in a visible LibreOffice, on the office backend named by
// SAL_USE_VCLPLUGIN: its own (gen), GTK 3 (what GNOME runs) or KDE's (kf5). The office runs on an
// X server of the test's own under a window manager, on a session bus of the test's own, as on a
// desktop; the user's keys and clicks go in through XTest while the command waits, and what the
// cell box then holds decides where the next write lands.
//
// NO_AT_BRIDGE=1 keeps GTK from telling its keys to the accessibility bus: the link then cannot
// tell Escape from Enter in a GTK dialog, and must say so rather than take a cell.
#include <QProcess>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

#include "CellDialog.h"
#include "OfficeProcess.h"
#include "SheetError.h"
#include "SheetLink.h"

namespace {

QString Backend() { return QString::fromLocal8Bit(qgetenv("SAL_USE_VCLPLUGIN")); }

// GTK's own dialogs report their keys to the accessibility bus only.
bool KeysAreSeen() { return Backend() != QLatin1String("gtk3") || qgetenv("NO_AT_BRIDGE") != "1"; }

}  // namespace

class PointingOfficeTest : public QObject {
    Q_OBJECT

    CVirtualDisplay m_display;
    CSessionBus m_bus;
    std::unique_ptr<COfficeProcess> m_office;
    std::unique_ptr<CCellDialog> m_ui;
    SheetLinkSettings m_saved;
    QString m_gridOffset;

    QStringList Cell(const QString& address) const
    {
        return QString::fromStdString(m_office->ProbeOne("get:" + address.toStdString())).split('\t');
    }

    // Clicks "选择" while a user answers the office's dialog as `how` says (sheet_probe.py's point:).
    void Point(const QString& how)
    {
        QProcess user;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(m_display.Name()));
        user.setProcessEnvironment(environment);
        user.setProcessChannelMode(QProcess::MergedChannels);
        user.start("/usr/bin/python3", {QString::fromStdString(ProbeScriptPath()),
                                        QString::fromStdString(m_office->Pipe()), "point:" + how});
        QVERIFY(user.waitForStarted());
        m_ui->Click(IdSelectCell);
        // The command keeps the window alive while it waits, so the user may be done already.
        QVERIFY(user.state() == QProcess::NotRunning || user.waitForFinished(300000));
        QVERIFY2(user.exitStatus() == QProcess::NormalExit && user.exitCode() == 0, user.readAll().constData());
    }

private slots:
    void initTestCase()
    {
        if (COfficeProcess::Program().empty())
            QSKIP("LibreOffice is not installed");
        if (Backend().isEmpty())
            QSKIP("SAL_USE_VCLPLUGIN names no office backend");
        if (!QFile::exists("/usr/lib/libreoffice/program/libvclplug_" + Backend() + "lo.so"))
            QSKIP(qPrintable("the office backend " + Backend() + " is not installed"));
        for (const char* program : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/wmctrl"})
            if (!QFile::exists(program))
                QSKIP(qPrintable(QString(program) + " is not installed"));
        if (!CSessionBus::Available())
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_display.Start(true));
        QVERIFY(m_bus.Start());
        // The link finds the accessibility bus through the session bus, as in a desktop session;
        // the probes that act as the user work on the office's display (the calculator's window
        // stays on the offscreen platform).
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(m_bus.Address()));
        qputenv("DISPLAY", QByteArray::fromStdString(m_display.Name()));
        m_saved = SheetLink();
        m_office = std::make_unique<COfficeProcess>();
        // The calculator's offscreen platform is no platform for KDE's office.
        QVERIFY(m_office->Start(true, {"DISPLAY=" + m_display.Name(), "DBUS_SESSION_BUS_ADDRESS=" + m_bus.Address(),
                                       "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}));
        m_gridOffset = QString::fromStdString(m_office->ProbeOne("gridoffset")).replace(' ', ',');
    }
    void cleanupTestCase()
    {
        m_office.reset();
        SheetLink() = m_saved;
    }
    void init()
    {
        SheetLink().pipeName = m_office->Pipe();
        SheetLink().officePrograms = {};
        SheetLink().pointLimit = std::chrono::milliseconds(300000);
        m_ui = std::make_unique<CCellDialog>();
        QVERIFY(m_ui->exposed);
        m_ui->SetText(IdCellPosition, "B7");
        m_office->Probe({"set:A1=", "set:B7=", "set:G12=", "set:E10="});
    }
    void cleanup()
    {
        if (m_ui)
            QVERIFY(m_ui->Alive());
        m_ui.reset();
    }

    // Escape is a cancel, whether the dialog still holds its first address or one typed since,
    // and so is the window manager's close button: the box is emptied, and the next write
    // points at no cell instead of that one.
    void cancelEmptiesTheBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape, untouched") << "escape";
        QTest::newRow("Escape after typing") << "escape=G12";
        QTest::newRow("close button") << "close";
    }
    void cancelEmptiesTheBox()
    {
        QFETCH(QString, how);
        Point(how);
        if (!KeysAreSeen() && how != "close") {
            // Nothing tells this Escape from an Enter: no cell is taken, and the user is told.
            QCOMPARE(m_ui->messages, QStringList{SheetPointUnclearText});
            QCOMPARE(m_ui->Text(IdCellPosition), QString("B7"));
            return;
        }
        QVERIFY2(m_ui->messages.isEmpty(), qPrintable(m_ui->messages.join(" | ")));
        QCOMPARE(m_ui->Text(IdCellPosition), QString());
        m_ui->TypeExpression("5*5");
        m_ui->Click(IdWriteResult);
        QCOMPARE(m_ui->messages.size(), 1);
        for (const char* cell : {"A1", "B7", "G12"})
            QCOMPARE(Cell(cell).at(2), QString("EMPTY"));
    }

    // An address typed and confirmed with Enter, or a cell clicked, is the choice; the check box
    // stays as it was, and the next write goes to the chosen cell.
    void choiceFillsTheBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("typed, Enter") << "enter=G12" << "G12";
        QTest::newRow("clicked") << "click=E10@" << "E10";
    }
    void choiceFillsTheBox()
    {
        QFETCH(QString, how);
        QFETCH(QString, chosen);
        if (how.startsWith("click"))
            how += m_gridOffset;
        Point(how);
        if (!KeysAreSeen() && how.startsWith("enter")) {
            QCOMPARE(m_ui->messages, QStringList{SheetPointUnclearText});
            QCOMPARE(m_ui->Text(IdCellPosition), QString("B7"));
            return;
        }
        QVERIFY2(m_ui->messages.isEmpty(), qPrintable(m_ui->messages.join(" | ")));
        QCOMPARE(m_ui->Text(IdCellPosition), chosen);
        QVERIFY(m_ui->Item<QCheckBox>(IdPositionCheck)->isChecked());
        m_ui->TypeExpression("6*7");
        m_ui->Click(IdWriteResult);
        QCOMPARE(Cell(chosen), (QStringList{"42", "42", "VALUE", "0"}));
        QCOMPARE(Cell("B7").at(2), QString("EMPTY"));
    }
};

QTEST_MAIN(PointingOfficeTest)
#include "tst_pointing_office.moc"
