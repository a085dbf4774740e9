// libFuzzer entry point for an engine that lives long: the window keeps one engine for its whole
// life and gives it text after text. The input is a sequence of expressions separated by
// newlines; after each, the long-lived engine must be in exactly the state of a fresh one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CalcEngine.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "long-lived engine differs from a fresh one: %s\n", what);
        std::abort();
    }
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameStatus(const CalcStatus& a, const CalcStatus& b)
{
    return a.code == b.code && a.isExpressionError == b.isExpressionError && a.message == b.message;
}

template <class Entries>
bool SameEntries(const Entries& a, const Entries& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].position != b[i].position)
            return false;
    }
    return true;
}

void Compare(CCalcEngine& kept, CCalcEngine& fresh, const std::vector<double>& values)
{
    Require(SameStatus(kept.GetStatus(), fresh.GetStatus()), "status after analysis");
    Require(kept.m_variableCount == fresh.m_variableCount, "variable count");
    Require(SameEntries(kept.GetOperators(), fresh.GetOperators()), "operators");
    Require(SameEntries(kept.GetOperands(), fresh.GetOperands()), "operands");
    Require(SameEntries(std::vector(kept.GetVariables().begin(), kept.GetVariables().end()),
                        std::vector(fresh.GetVariables().begin(), fresh.GetVariables().end())),
            "variables");
    const double keptValue = kept.Evaluate(values);
    const double freshValue = fresh.Evaluate(values);
    Require(SameStatus(kept.GetStatus(), fresh.GetStatus()), "status after evaluation");
    Require(SameBits(keptValue, freshValue) || keptValue != keptValue, "value");
    Require(kept.GetSubstitutedExpression(values) == fresh.GetSubstitutedExpression(values), "substituted text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CCalcEngine kept;
    std::size_t start = 0;
    unsigned step = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view text = input.substr(start, end - start);
        start = end + 1;

        kept.SetExpression(text);
        CCalcEngine fresh;
        fresh.SetExpression(text);
        // Values that differ from step to step, also in sign, so that stale values show.
        std::vector<double> values(static_cast<std::size_t>(fresh.m_variableCount));
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = static_cast<double>((step + k) % 7) - 3.0 + 0.25 * static_cast<double>(k % 3);
        Compare(kept, fresh, values);
        // A second evaluation with fewer values, as a panel of an earlier expression can give.
        if (!values.empty()) {
            values.pop_back();
            Require(SameBits(kept.Evaluate(values), fresh.Evaluate(values)), "value with too few");
            Require(SameStatus(kept.GetStatus(), fresh.GetStatus()), "status with too few");
        }
        ++step;
    }
    return 0;
}
