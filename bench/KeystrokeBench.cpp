// B1: the engine's work for one keystroke of a typed expression, beside muparser parsing and
// evaluating the same expression once.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>

#include "BenchExpressions.h"
#include "BenchStatistics.h"
#include "CalcEngine.h"
#include "NumberText.h"

namespace {

// What the window does when the line changes: analyse, evaluate, make the text it shows.
std::string Keystroke(CCalcEngine& engine, const KeystrokeCase& c)
{
    engine.SetExpression(c.numora);
    const double value = engine.Evaluate(c.values);
    return engine.GetStatusCode() == 0 ? FormatResultText(value, DefaultPrecision) : engine.GetStatusText();
}

double MuparserValue(mu::Parser& parser, const KeystrokeCase& c)
{
    parser.SetExpr(c.muparser);
    return parser.Eval();
}

void DefineVariables(mu::Parser& parser, const KeystrokeCase& c, double* storage)
{
    storage[0] = c.values.empty() ? 0.0 : c.values[0];
    storage[1] = c.values.size() < 2 ? 0.0 : c.values[1];
    parser.DefineVar("x", &storage[0]);
    parser.DefineVar("y", &storage[1]);
}

void NumoraKeystroke(benchmark::State& state, const KeystrokeCase& c)
{
    CCalcEngine engine;
    // Both must compute the same thing for the comparison to mean anything; Numora rounds each
    // step to 10 decimals, hence the tolerance.
    mu::Parser parser;
    double storage[2];
    DefineVariables(parser, c, storage);
    const std::string shown = Keystroke(engine, c);
    const double expected = MuparserValue(parser, c);
    if (engine.GetStatusCode() != 0 || std::fabs(ReadNumber(shown) - expected) > 1e-8) {
        state.SkipWithError(("Numora shows " + shown + ", muparser computes " + std::to_string(expected)).c_str());
        return;
    }
    state.SetLabel(shown);
    for (auto _ : state) {
        std::string text = Keystroke(engine, c);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
}

void MuparserOnce(benchmark::State& state, const KeystrokeCase& c)
{
    mu::Parser parser;
    double storage[2];
    DefineVariables(parser, c, storage);
    for (auto _ : state) {
        double value = MuparserValue(parser, c);
        benchmark::DoNotOptimize(value);
    }
}

const bool registered = [] {
    for (const KeystrokeCase& c : KeystrokeCases()) {
        WithFastest(benchmark::RegisterBenchmark(("B1/numora/" + c.label).c_str(), NumoraKeystroke, c));
        WithFastest(benchmark::RegisterBenchmark(("B1/muparser/" + c.label).c_str(), MuparserOnce, c));
    }
    return true;
}();

}  // namespace
