// The time one cell command takes to write a text over 10 to 10^6 cells of a real LibreOffice
// Calc, from connecting to the answer of the write: a headless office of the benchmark's own on a
// private pipe and profile, the areas ten columns wide.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "OfficeProcess.h"
#include "SheetApplication.h"
#include "SheetLink.h"

namespace {

COfficeProcess* Office()
{
    static std::unique_ptr<COfficeProcess> office = [] {
        auto started = std::make_unique<COfficeProcess>();
        if (!started->Start())
            started.reset();
        return started;
    }();
    return office.get();
}

void WriteCells(benchmark::State& state)
{
    COfficeProcess* office = Office();
    if (office == nullptr) {
        state.SkipWithError("no LibreOffice to write into");
        return;
    }
    SheetLink().pipeName = office->Pipe();
    SheetLink().officePrograms = {};
    SheetLink().callLimit = std::chrono::seconds(120);
    const std::int64_t cells = state.range(0);
    const std::string area = "A1:" + std::string(cells < 10 ? "A" : "J") + std::to_string(cells < 10 ? cells : cells / 10);
    int round = 0;
    for (auto _ : state) {
        CSheetApplication application;
        application.Connect();
        // A new text each round, so that every round changes every cell.
        application.Cells().Range(area, area).SetValue(std::string("10"), std::to_string(++round));
    }
    state.counters["cells"] = static_cast<double>(cells);
}

}  // namespace

BENCHMARK(WriteCells)->Arg(10)->Arg(1000)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
