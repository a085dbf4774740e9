// B2: analysis and evaluation of generated expressions from 10 to 1,000,000 operators and
// bracket levels; the time per operator must not grow with the size. The chains of large and of
// rising values run at each precision.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcEngine.h"

namespace {

// One engine serves both the check and the timed loop, so building it is not measured. The
// operator count does not affect the work, only the reported figures, so the caller must pass the
// count that fits its text.
void Run(benchmark::State& state, const std::string& text, const std::vector<double>& values,
         std::int64_t operators, std::int32_t precision = DefaultPrecision)
{
    CCalcEngine engine;
    engine.SetExpression(text);
    // An untimed pass comes first, so that a text the engine rejects is reported with its status
    // instead of being timed as a quick failure.
    engine.Evaluate(values, precision);
    if (engine.GetStatusCode() != 0) {
        state.SkipWithError(engine.GetStatusText().c_str());
        return;
    }
    for (auto _ : state) {
        // Setting the text again each round puts its analysis into the measured time along with
        // the evaluation.
        engine.SetExpression(text);
        double value = engine.Evaluate(values, precision);
        benchmark::DoNotOptimize(value);
    }
    // Counts operators rather than rounds, so that the rates of different sizes compare directly:
    // 50 rounds over 1,000 operators are 50,000 items.
    state.SetItemsProcessed(state.iterations() * operators);
    state.counters["operators"] = static_cast<double>(operators);
}

void OperatorChainBench(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    Run(state, OperatorChain(n), {}, state.range(0));
}

void ValueChainBench(benchmark::State& state, std::string (*chain)(std::size_t))
{
    const auto n = static_cast<std::size_t>(state.range(0));
    Run(state, chain(n), {}, state.range(0), static_cast<std::int32_t>(state.range(1)));
}

void NestingBench(benchmark::State& state)
{
    const auto depth = static_cast<std::size_t>(state.range(0));
    Run(state, NestedBrackets(depth), {}, state.range(0));
}

void VariablesBench(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    // Each variable gets the value 1.0, and n operands count as n - 1 operators: 10 variables as
    // 9.
    Run(state, DistinctVariables(n), std::vector<double>(n, 1.0), state.range(0) - 1);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (std::int64_t n = 10; n <= 1'000'000; n *= 10)
        b->Arg(n);
    WithFastest(b->Unit(benchmark::kMicrosecond)->MinTime(0.2));
}

BENCHMARK(OperatorChainBench)->Name("B2/operators")->Apply(Sizes);
// The benchmarks are registered while this constant is initialised: two chains at three precisions
// give six.
const bool valueChainsRegistered = [] {
    const std::pair<const char*, std::string (*)(std::size_t)> chains[] = {{"large values", LargeValueChain},
                                                                           {"rising values", RisingChain}};
    for (const auto& [name, chain] : chains) {
        for (const std::int64_t precision : {5, 10, 15}) {
            auto* b = benchmark::RegisterBenchmark(
                ("B2/" + std::string(name) + " " + std::to_string(precision) + " decimals").c_str(), ValueChainBench,
                chain);
            // The order of the pair must match ValueChainBench, which reads the size from range(0)
            // and the precision from range(1).
            for (std::int64_t n = 10'000; n <= 1'000'000; n *= 10)
                b->Args({n, precision});
            WithFastest(b->Unit(benchmark::kMicrosecond)->MinTime(0.2));
        }
    }
    return true;
}();
BENCHMARK(NestingBench)->Name("B2/depth")->Apply(Sizes);
BENCHMARK(VariablesBench)->Name("B2/variables")->Apply(Sizes);

}  // namespace
