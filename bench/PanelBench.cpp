// The variable panel in the real dialog, each step until the window has painted it:
//   numora-bench-panel [benchmark options]  a paste of N variables until the panel shows, one key at
//                                           the end of the line, one key that leaves the names as
//                                           they are, a click on the up and on the down button; and
//                                           one key in a 10 MB line with a variable, in processor time
//   numora-bench-panel --memory N           resident KB above the empty window after a paste of N
//                                           variables and five keys
//   numora-bench-panel --long-line          the 10 MB line with a variable: share of a core while the
//                                           window idles, and the peak resident KB of the process
// bench/run pins the program to one core: the window's goals are for one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcDlg.h"
#include "ExpressionEdit.h"

namespace {

constexpr int ExpressionLineId = 1024;
constexpr int ResultBoxId = 1025;
constexpr int PanelUpId = 1045;
constexpr int PanelDownId = 1046;
constexpr int FirstPanelId = 2000;

// x+1234567.8+1234567.8+...+1, about `size` bytes: the same sum the long-use tests paste, with a
// variable in front, so that the result label shows the whole line with the value put in.
std::string LongLineWithVariable(std::size_t size)
{
    const std::string term = "1234567.8+";
    std::string text = "x+";
    text.reserve(size + term.size());
    while (text.size() + term.size() < size) {
        text += term;
    }
    text += '1';
    return text;
}

// A field of /proc/self/status in KB.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return -1;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The dialog as the start-up shows it, with its expression line and the controls the steps read.
class CShownDialog {
public:
    CShownDialog()
    {
        PrecisionDigits = 10;
        m_dialog.show();
        exposed = QTest::qWaitForWindowExposed(&m_dialog);
        line = qobject_cast<CExpressionEdit*>(m_dialog.GetDlgItem(ExpressionLineId));
        result = qobject_cast<QLineEdit*>(m_dialog.GetDlgItem(ResultBoxId));
        line->setFocus();
        QApplication::processEvents();
    }

    // A control of the panel on screen, by the id of its row.
    template <class Control>
    Control* PanelItem(int row) const
    {
        return m_dialog.ClientArea()->findChild<Control*>(QStringLiteral("dlgItem%1").arg(FirstPanelId + row),
                                                          Qt::FindDirectChildrenOnly);
    }

    QWidget* Item(int id) const { return m_dialog.GetDlgItem(id); }

    // Pastes the text from the clipboard into the empty line, as the user does with Ctrl+V.
    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        Erase();
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }

    void Erase()
    {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Backspace);
        QApplication::processEvents();
    }

    // A keystroke as the user sees it: the key event, its handler run to the end, and the event
    // loop's turn that paints what changed.
    void Key(int key)
    {
        QTest::keyClick(line, static_cast<Qt::Key>(key));
        QApplication::processEvents();
    }

    void Click(int id)
    {
        QWidget* button = Item(id);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QApplication::processEvents();
    }

    // The panel shows its first row and the result box the sum of the zeros.
    bool ShowsPanel() const
    {
        const auto* label = PanelItem<QLabel>(0);
        const auto* box = PanelItem<QLineEdit>(0);
        return label != nullptr && box != nullptr && label->isVisible() && box->isVisible() &&
               label->text() == QStringLiteral("V1 = ") && box->text() == QStringLiteral("0") &&
               result->text() == QStringLiteral("0.0000000000");
    }

    bool exposed = false;
    CExpressionEdit* line = nullptr;
    QLineEdit* result = nullptr;

private:
    CCalcDlg m_dialog;
};

void PasteUntilShown(benchmark::State& state, int variables)
{
    CShownDialog dialog;
    const QString text = QString::fromStdString(DistinctVariables(static_cast<std::size_t>(variables)));
    dialog.Paste(text);
    if (!dialog.exposed || !dialog.ShowsPanel()) {
        state.SkipWithError("the pasted line shows no panel of zeros");
        return;
    }
    QApplication::clipboard()->setText(text);
    for (auto _ : state) {
        state.PauseTiming();
        dialog.Erase();
        state.ResumeTiming();
        QTest::keyClick(dialog.line, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    if (!dialog.ShowsPanel()) {
        state.SkipWithError("the last paste showed no panel");
    }
}

// Types `key` at the end of the line and takes it back, each a keystroke painted on screen.
void KeyAndBack(benchmark::State& state, CShownDialog& dialog, char key)
{
    dialog.line->end(false);
    for (auto _ : state) {
        dialog.Key(key);
        dialog.Key(Qt::Key_Backspace);
    }
    state.counters["keystrokes"] = 2;
}

// At the end of the line the key makes the last name another; after "+1" the names stay.
void KeyAtEnd(benchmark::State& state, int variables, bool namesStay)
{
    CShownDialog dialog;
    std::string text = DistinctVariables(static_cast<std::size_t>(variables));
    if (namesStay) {
        text += "+1";
    }
    dialog.Paste(QString::fromStdString(text));
    dialog.Key('1');
    const QString expected = namesStay ? QStringLiteral("11.0000000000") : QStringLiteral("0.0000000000");
    if (!dialog.exposed || dialog.result->text() != expected) {
        state.SkipWithError(
            ("after the key the result box shows " + dialog.result->text().left(80).toStdString()).c_str());
        return;
    }
    dialog.Key(Qt::Key_Backspace);
    KeyAndBack(state, dialog, '1');
}

void ScrollUpAndDown(benchmark::State& state, int variables)
{
    CShownDialog dialog;
    dialog.Paste(QString::fromStdString(DistinctVariables(static_cast<std::size_t>(variables))));
    dialog.Click(PanelUpId);
    if (!dialog.exposed || dialog.PanelItem<QLabel>(2) == nullptr ||
        dialog.PanelItem<QLabel>(2)->geometry().top() != 19 * 2 - 40 || !dialog.Item(PanelDownId)->isEnabled()) {
        state.SkipWithError("the up button moved no rows");
        return;
    }
    dialog.Click(PanelDownId);
    for (auto _ : state) {
        dialog.Click(PanelUpId);
        dialog.Click(PanelDownId);
    }
    state.counters["clicks"] = 2;
}

void LongLineKey(benchmark::State& state, bool withVariable)
{
    CShownDialog dialog;
    std::string text = LongLineWithVariable(10 * 1024 * 1024);
    if (!withVariable) {
        text.erase(0, 2);
    }
    dialog.Paste(QString::fromStdString(text));
    dialog.Key('1');
    if (!dialog.exposed || dialog.line->text().size() != static_cast<qsizetype>(text.size() + 1) ||
        dialog.result->text().isEmpty()) {
        state.SkipWithError("the 10 MB line was not answered");
        return;
    }
    dialog.Key(Qt::Key_Backspace);
    KeyAndBack(state, dialog, '1');
}

void RegisterAll()
{
    for (const int variables : {10, 1'000, 10'000, 100'000}) {
        const std::string count = std::to_string(variables);
        WithFastest(benchmark::RegisterBenchmark(("Panel/paste/" + count).c_str(), PasteUntilShown, variables))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        WithFastest(benchmark::RegisterBenchmark(("Panel/key/" + count).c_str(), KeyAtEnd, variables, false))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        WithFastest(benchmark::RegisterBenchmark(("Panel/key, names stay/" + count).c_str(), KeyAtEnd, variables, true))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        // Ten rows fit into the window: there is nothing to scroll.
        if (variables > 10) {
            WithFastest(benchmark::RegisterBenchmark(("Panel/scroll/" + count).c_str(), ScrollUpAndDown, variables))
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
        }
    }
    for (const bool withVariable : {true, false}) {
        WithFastest(benchmark::RegisterBenchmark(withVariable ? "Panel/10 MB line/with a variable"
                                                              : "Panel/10 MB line/without a variable",
                                                 LongLineKey, withVariable))
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->MinTime(1.0);
    }
}

int Memory(int variables)
{
    CShownDialog dialog;
    QTest::qWait(200);
    const long empty = StatusKilobytes("VmRSS:");
    dialog.Paste(QString::fromStdString(DistinctVariables(static_cast<std::size_t>(variables))));
    for (const int key : {int{'1'}, int{'2'}, int{Qt::Key_Backspace}, int{Qt::Key_Backspace}, int{'3'}}) {
        dialog.Key(key);
    }
    QTest::qWait(200);
    if (!dialog.exposed || !dialog.ShowsPanel()) {
        std::fprintf(stderr, "no panel of zeros\n");
        return 1;
    }
    std::printf("%ld\n", StatusKilobytes("VmRSS:") - empty);
    return 0;
}

int LongLine()
{
    CShownDialog dialog;
    dialog.Paste(QString::fromStdString(LongLineWithVariable(10 * 1024 * 1024)));
    dialog.Key(Qt::Key_Backspace);
    dialog.Key('1');
    if (!dialog.exposed || dialog.result->text().isEmpty()) {
        std::fprintf(stderr, "the 10 MB line was not answered\n");
        return 1;
    }
    // The caret blinks in the line meanwhile.
    const double before = ProcessorSeconds();
    QElapsedTimer idle;
    idle.start();
    QTest::qWait(3000);
    const double share = (ProcessorSeconds() - before) / (static_cast<double>(idle.elapsed()) / 1000.0);
    std::printf("%.4f %ld\n", share, StatusKilobytes("VmHWM:"));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) {
        QApplication app(argc, argv);
        return Memory(std::atoi(argv[2]));
    }
    if (argc == 2 && std::strcmp(argv[1], "--long-line") == 0) {
        QApplication app(argc, argv);
        return LongLine();
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
