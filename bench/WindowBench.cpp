// B3: one keystroke in the expression line until the window has painted the answer, in the real
// dialog, beside a bare line edit that holds the same text and paints it (the toolkit's floor: one
// layout of the text and one paint per keystroke, nothing computed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcDlg.h"
#include "CalcEngine.h"
#include "ExpressionEdit.h"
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
    return QString::fromStdString(engine.GetStatusCode() == 0 ? FormatResultText(value, DefaultPrecision)
                                                              : engine.GetStatusText());
}

// Counts the paints of one widget, so that a run that painted nothing is not taken for a fast one.
class CPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// A keystroke as the user sees it: the key event, its handler run to the end, and the event loop's
// turn that paints what changed.
template <class Line>
void KeyAndPaint(Line* line, int key)
{
    QTest::keyClick(line, static_cast<Qt::Key>(key));
    QApplication::processEvents();
}

// Types the key and takes it back, each a keystroke painted on screen, and reads what the window
// shows after each.
template <class Line>
void TimeKeystrokes(benchmark::State& state, Line* line, const std::function<QString()>& readShown,
                    const WindowCase& c, const QString& expectedTyped)
{
    line->setText(QString::fromStdString(c.before));
    line->setCursorPosition(static_cast<int>(line->text().size()));
    line->setFocus();
    QApplication::processEvents();
    CPaintCounter counter;
    line->installEventFilter(&counter);
    KeyAndPaint(line, c.key);
    if (readShown() != expectedTyped) {
        state.SkipWithError(("after the keystroke the window shows " + readShown().left(80).toStdString() +
                             ", expected " + expectedTyped.toStdString()).c_str());
        return;
    }
    if (counter.paints == 0) {
        state.SkipWithError("the keystroke was never painted");
        return;
    }
    KeyAndPaint(line, Qt::Key_Backspace);
    for (auto _ : state) {
        KeyAndPaint(line, c.key);
        QString typed = readShown();
        KeyAndPaint(line, Qt::Key_Backspace);
        QString takenBack = readShown();
        benchmark::DoNotOptimize(typed.constData());
        benchmark::DoNotOptimize(takenBack.constData());
    }
    line->removeEventFilter(&counter);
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
    auto* line = qobject_cast<CExpressionEdit*>(dialog.GetDlgItem(ExpressionLineId));
    auto* result = qobject_cast<QLineEdit*>(dialog.GetDlgItem(ResultBoxId));
    if (line == nullptr || result == nullptr) {
        state.SkipWithError("no expression line or result box");
        return;
    }
    TimeKeystrokes(state, line, [result] { return result->text(); }, c, ExpectedResult(c.before + c.key));
}

// The floor: a bare line edit of the expression line's size and font, alone in its window.
void LineEditFloor(benchmark::State& state, const WindowCase& c)
{
    CCalcDlg dialog;
    QWidget window;
    auto* line = new QLineEdit(&window);
    line->setMaxLength(std::numeric_limits<int>::max());
    const QWidget* expression = dialog.GetDlgItem(ExpressionLineId);
    line->setGeometry(expression->geometry());
    line->setFont(expression->font());
    window.resize(dialog.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    TimeKeystrokes(state, line, [line] { return line->text(); }, c, QString::fromStdString(c.before + c.key));
}

const std::vector<WindowCase>& WindowCases()
{
    static const std::vector<WindowCase> cases = {
        {"10 characters", ChainOfLength(9), '1'},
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
        WithFastest(benchmark::RegisterBenchmark(("B3/floor/" + c.label).c_str(), LineEditFloor, c))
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
