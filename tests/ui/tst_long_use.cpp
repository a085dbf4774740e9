// The window under heavy and long use, measured as the user's machine sees it: a line of
// megabytes must leave the window answering and idle, and memory must come back after use.
// The bounds are generous for a loaded two-core machine; the figures go to the test log.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <ctime>
#include <unistd.h>
#include <memory>

#include "CalcDlgDriver.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// The sanitizer keeps freed memory in quarantine and runs several times slower: it gets smaller
// sizes and no memory bounds.
constexpr int Megabyte = 1024 * 1024;

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A sum of numbers, about `size` characters long, that the engine evaluates without a fault.
QString LongSum(int size)
{
    const QString term = QStringLiteral("1234567.8+");
    QString text = term.repeated(size / static_cast<int>(term.size()));
    text += QLatin1Char('1');
    return text;
}

}  // namespace

class TestLongUse : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_driver = std::make_unique<CDialogDriver>();
        QVERIFY(m_driver->exposed);
    }
    void cleanup() { m_driver.reset(); }

    void hugeLineAnswers_data();
    void hugeLineAnswers();
    void pasteAndClearGiveMemoryBack();
    void clearedPanelGivesRowsBack();

private:
    std::unique_ptr<CDialogDriver> m_driver;
};

void TestLongUse::hugeLineAnswers_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("variable");
    QTest::newRow("1 MB") << (Sanitized ? Megabyte / 4 : Megabyte) << false;
    QTest::newRow("10 MB") << (Sanitized ? Megabyte : 10 * Megabyte) << false;
    // The result label then holds the whole line with the value put in.
    QTest::newRow("10 MB with a variable") << (Sanitized ? Megabyte : 10 * Megabyte) << true;
}

// With the text pasted, a key and a click are answered (handled, evaluated and painted) within a
// bound far below the minutes the whole-line layout took, and the idle window (caret blinking in
// the line) uses next to no processor.
void TestLongUse::hugeLineAnswers()
{
    QFETCH(int, size);
    QFETCH(bool, variable);
    CExpressionEdit* line = m_driver->Line();
    const QString text = (variable ? QStringLiteral("x+") : QString()) + LongSum(size);
    QElapsedTimer clock;
    clock.start();
    m_driver->Paste(line, text);
    QApplication::processEvents();
    const qint64 pasteMs = clock.elapsed();
    QCOMPARE(line->text().size(), text.size());
    QVERIFY(m_driver->Result().size() > 0);
    QCOMPARE(m_driver->Rows(), variable ? 1 : 0);

    clock.restart();
    QTest::keyClick(line, '1');
    QApplication::processEvents();
    const qint64 keyMs = clock.elapsed();
    QCOMPARE(line->text().size(), text.size() + 1);
    QCOMPARE(line->cursorPosition(), text.size() + 1);
    if (variable) {
        // x, 0 with ten decimals, stands in the label for the whole line, with "=" after it.
        const QString label = m_driver->ResultLabel();
        QCOMPARE(label.size(), text.size() + 1 + 11 + 1);
        QVERIFY(label.startsWith(QStringLiteral("0.0000000000+1234567.8+")));
        QVERIFY(label.endsWith(QStringLiteral("+11=")));
    }

    clock.restart();
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, line->rect().center());
    QApplication::processEvents();
    const qint64 clickMs = clock.elapsed();
    QVERIFY(line->cursorPosition() < text.size());

    const double cpuBefore = ProcessorSeconds();
    QElapsedTimer idle;
    idle.start();
    QTest::qWait(2000);
    const double idleShare = (ProcessorSeconds() - cpuBefore) / (static_cast<double>(idle.elapsed()) / 1000.0);
    const long residentMb = ResidentKilobytes() / 1024;
    qInfo("%d characters: paste %lld ms, key %lld ms, click %lld ms, idle %.1f %% of a core, %ld MB resident",
          size, pasteMs, keyMs, clickMs, idleShare * 100, residentMb);

    const qint64 answerBound = Sanitized ? 10'000 : 3'000;
    QVERIFY2(keyMs < answerBound, qPrintable(QStringLiteral("a key took %1 ms").arg(keyMs)));
    QVERIFY2(clickMs < answerBound, qPrintable(QStringLiteral("a click took %1 ms").arg(clickMs)));
    QVERIFY2(idleShare < 0.10, qPrintable(QStringLiteral("idle at %1 % of a core").arg(idleShare * 100)));
    if (!Sanitized) {
        QVERIFY2(residentMb < 600, qPrintable(QStringLiteral("%1 MB resident").arg(residentMb)));
    }
}

// Each paste and clear of 10 KB once kept its text in an undo history without end.
void TestLongUse::pasteAndClearGiveMemoryBack()
{
    CExpressionEdit* line = m_driver->Line();
    const QString text = LongSum(10 * 1024);
    const auto cycle = [&] {
        m_driver->Paste(line, text);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Backspace);
    };
    for (int i = 0; i < 20; ++i) {
        cycle();
    }
    const long before = ResidentKilobytes();
    const int cycles = Sanitized ? 100 : 1000;
    for (int i = 0; i < cycles; ++i) {
        cycle();
    }
    QApplication::processEvents();
    QCOMPARE(line->text(), QString());
    const long grownKb = ResidentKilobytes() - before;
    qInfo("%d paste-and-clear cycles of 10 KB: resident memory grew by %ld KB", cycles, grownKb);
    if (!Sanitized) {
        QVERIFY2(grownKb < 10 * 1024, qPrintable(QStringLiteral("grew by %1 KB").arg(grownKb)));
    }
}

// A panel of many rows has controls only for the rows on screen, and once the line is emptied
// its rows give their memory back.
void TestLongUse::clearedPanelGivesRowsBack()
{
    const int count = Sanitized ? 10'000 : 100'000;
    CExpressionEdit* line = m_driver->Line();
    QWidget* client = m_driver->dialog->ClientArea();
    const qsizetype fixedChildren = client->children().size();
    const long before = ResidentKilobytes();
    QElapsedTimer clock;
    clock.start();
    m_driver->Paste(line, Variables(count));
    // The event loop runs between two keystrokes: the new rows are polished and painted.
    QApplication::processEvents();
    const qint64 buildMs = clock.elapsed();
    QCOMPARE(m_driver->Rows(), count);
    const long built = ResidentKilobytes();
    // Fourteen rows fit into the window: two controls each, and the one that keeps labels under
    // boxes.
    QCOMPARE(client->children().size(), fixedChildren + 2 * 14 + 1);

    clock.restart();
    m_driver->Erase();
    QApplication::processEvents();
    const qint64 clearMs = clock.elapsed();
    QCOMPARE(m_driver->Rows(), 0);
    QCOMPARE(m_driver->PanelChildren(), 0);
    const long after = ResidentKilobytes();
    qInfo("%d rows: built in %lld ms (+%ld KB), cleared in %lld ms, %ld KB above the start remain", count,
          buildMs, built - before, clearMs, after - before);
    if (!Sanitized) {
        QVERIFY2(built - before < 100 * 1024, qPrintable(QStringLiteral("%1 KB for the rows").arg(built - before)));
        // The engine keeps its last analysis until the next; the rows' texts go.
        QVERIFY2(built - after > (built - before) / 4,
                 qPrintable(QStringLiteral("%1 of %2 KB kept").arg(after - before).arg(built - before)));
    }
}

QTEST_MAIN(TestLongUse)
#include "tst_long_use.moc"
