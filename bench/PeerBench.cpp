// B1 at the floor: parse and evaluate one expression, without the result text on any side,
// for Numora (with the names of its variables learnt through the API, as a caller must, and
// through GetVariables beside it), the minimal shunting-yard floor, fparser and muparser.
// bench/run also counts the instructions of the same work under callgrind
// (numora-bench-instructions).
#include <benchmark/benchmark.h>
#include <fparser.hh>
#include <muParser.h>

#include <cmath>
#include <string>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcEngine.h"
#include "FloorEvaluator.h"
#include "PeerEvaluators.h"

namespace {

template <typename Evaluator>
void Time(benchmark::State& state, const FloorCase& c)
{
    Evaluator evaluator(c);
    const std::string problem = CheckAgainstFloor(evaluator, c);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        double value = evaluator.Run();
        benchmark::DoNotOptimize(value);
    }
}

const bool registered = [] {
    for (const FloorCase& c : FloorCases()) {
        WithFastest(benchmark::RegisterBenchmark(("B1/numora/" + c.label).c_str(), Time<NumoraRun>, c));
        WithFastest(benchmark::RegisterBenchmark(("B1/numora-entries/" + c.label).c_str(), Time<NumoraEntriesRun>, c));
        WithFastest(benchmark::RegisterBenchmark(("B1/floor/" + c.label).c_str(), Time<FloorRun>, c));
        WithFastest(benchmark::RegisterBenchmark(("B1/fparser/" + c.label).c_str(), Time<FparserRun>, c));
        WithFastest(benchmark::RegisterBenchmark(("B1/muparser/" + c.label).c_str(), Time<MuparserRun>, c));
    }
    return true;
}();

}  // namespace
