// Runs the work of one B1 benchmark a fixed number of times inside Measured(), for callgrind
// to count with --toggle-collect=*Measured*:
//   numora-bench-instructions EVALUATOR CASE-INDEX REPEATS
// EVALUATOR is numora (the names through GetVariableNames), numora-entries (through GetVariables),
// floor, fparser or muparser. Prints the value of the last run.
//   numora-bench-instructions --count      prints the number of cases
//   numora-bench-instructions chain|rising DECIMALS OPERATORS
// runs Numora once on the chain of large (or rising) values of OPERATORS operators at DECIMALS
// decimals.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "BenchExpressions.h"
#include "CalcEngine.h"
#include "PeerEvaluators.h"

namespace {

template <typename Evaluator>
__attribute__((noinline)) double Measured(Evaluator& evaluator, long repeats)
{
    double value = 0.0;
    for (long i = 0; i < repeats; ++i) {
        value = evaluator.Run();
        asm volatile("" : : "g"(&value) : "memory");
    }
    return value;
}

template <typename Evaluator>
int Count(const FloorCase& c, long repeats)
{
    Evaluator evaluator(c);
    const std::string problem = CheckAgainstFloor(evaluator, c);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Warm: the first run sizes every buffer that later runs reuse.
    evaluator.Run();
    std::printf("%.17g\n", Measured(evaluator, repeats));
    return 0;
}

// A chain of values as its benchmark runs it, after one run that sizes the buffers.
struct ChainRun {
    ChainRun(std::string chain, std::int32_t decimals) : text(std::move(chain)), precision(decimals) {}
    double Run()
    {
        engine.SetExpression(text);
        return engine.Evaluate({}, precision);
    }
    std::string text;
    std::int32_t precision;
    CCalcEngine engine;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && (std::string(argv[1]) == "chain" || std::string(argv[1]) == "rising")) {
        const auto operators = static_cast<std::size_t>(std::atol(argv[3]));
        ChainRun chain(std::string(argv[1]) == "chain" ? LargeValueChain(operators) : RisingChain(operators),
                       std::atoi(argv[2]));
        chain.Run();
        if (chain.engine.GetStatusCode() != 0) {
            std::fprintf(stderr, "%s\n", chain.engine.GetStatusText().c_str());
            return 1;
        }
        std::printf("%.17g\n", Measured(chain, 1));
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--count") {
        std::printf("%zu\n", FloorCases().size());
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s numora|numora-entries|floor|fparser|muparser CASE-INDEX REPEATS\n", argv[0]);
        return 2;
    }
    const std::string evaluator = argv[1];
    const auto index = static_cast<std::size_t>(std::atol(argv[2]));
    const long repeats = std::atol(argv[3]);
    if (index >= FloorCases().size())
        return 2;
    const FloorCase& c = FloorCases()[index];
    if (evaluator == "numora")
        return Count<NumoraRun>(c, repeats);
    if (evaluator == "numora-entries")
        return Count<NumoraEntriesRun>(c, repeats);
    if (evaluator == "floor")
        return Count<FloorRun>(c, repeats);
    if (evaluator == "fparser")
        return Count<FparserRun>(c, repeats);
    if (evaluator == "muparser")
        return Count<MuparserRun>(c, repeats);
    return 2;
}
