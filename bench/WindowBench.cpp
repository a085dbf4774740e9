// B3: one keystroke in the expression line until the result box holds the answer, in the real
// dialog, beside a bare line that echoes into a second line (the toolkit's own floor).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcDlg.h"
#include "CalcEngine.h"
#include "NumberText.h"

namespace {

constexpr int ExpressionLineId = 1024;
constexpr int ResultBoxId = 1025;

struct WindowCase {
    std::string label;
    // The line holds this; the timed keystrokes type `key` after it and take it back.
    std::string before;
    char key;
};

// The answer the result box must show once `text` is in the line.
QString ExpectedResult(const std::string& text)
{
    CCalcEngine engine;
    engine.SetExpression(text);
    const double value = engine.Evaluate();
    return QString::fromStdString(engine.GetStatusCode() == 0 ? FormatResultText(value) : engine.GetStatusText());
}

// Types the key and takes it back, each a keystroke with its handler run to the end, and reads
// the result box after each.
void TimeKeystrokes(benchmark::State& state, QLineEdit* line, const std::function<QString()>& readResult,
                    const WindowCase& c, const QString& expectedTyped)
{
    line->setText(QString::fromStdString(c.before));
    line->setCursorPosition(static_cast<int>(line->text().size()));
    QApplication::processEvents();
    QTest::keyClick(line, c.key);
    if (readResult() != expectedTyped) {
        state.SkipWithError(("after the keystroke the result reads " + readResult().left(80).toStdString() +
                             ", expected " + expectedTyped.toStdString()).c_str());
        return;
    }
    QTest::keyClick(line, Qt::Key_Backspace);
    for (auto _ : state) {
        QTest::keyClick(line, c.key);
        QString typed = readResult();
        QTest::keyClick(line, Qt::Key_Backspace);
        QString takenBack = readResult();
        benchmark::DoNotOptimize(typed.constData());
        benchmark::DoNotOptimize(takenBack.constData());
        state.PauseTiming();
        // Paint what changed, as the event loop does between two keystrokes of a typist.
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["keystrokes"] = 2;
}

void NumoraWindow(benchmark::State& state, const WindowCase& c)
{
    PrecisionDigits = 10;
    CCalcDlg dialog;
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        state.SkipWithError("the dialog was never shown");
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(dialog.GetDlgItem(ExpressionLineId));
    auto* result = qobject_cast<QLineEdit*>(dialog.GetDlgItem(ResultBoxId));
    if (line == nullptr || result == nullptr) {
        state.SkipWithError("no expression line or result box");
        return;
    }
    line->setFocus();
    TimeKeystrokes(state, line, [result] { return result->text(); }, c, ExpectedResult(c.before + c.key));
}

void EchoFloor(benchmark::State& state, const WindowCase& c)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    auto* echo = new QLineEdit(&window);
    // The expression line takes long pasted texts; so must the floor.
    line->setMaxLength(std::numeric_limits<int>::max());
    echo->setMaxLength(std::numeric_limits<int>::max());
    echo->setReadOnly(true);
    layout->addWidget(line);
    layout->addWidget(echo);
    QObject::connect(line, &QLineEdit::textChanged, echo, &QLineEdit::setText);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    line->setFocus();
    TimeKeystrokes(state, line, [echo] { return echo->text(); }, c, QString::fromStdString(c.before + c.key));
}

const std::vector<WindowCase>& WindowCases()
{
    static const std::vector<WindowCase> cases = {
        {"short", "2+3*", '4'},
        {"1,000 characters", ChainOfLength(999), '1'},
        {"100,000 characters", ChainOfLength(99'999), '1'},
    };
    return cases;
}

void RegisterAll()
{
    for (const WindowCase& c : WindowCases()) {
        WithFastest(benchmark::RegisterBenchmark(("B3/numora/" + c.label).c_str(), NumoraWindow, c))
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3);
        WithFastest(benchmark::RegisterBenchmark(("B3/floor/" + c.label).c_str(), EchoFloor, c))
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
