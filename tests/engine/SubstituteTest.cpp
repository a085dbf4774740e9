#include "CalcEngine.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

struct SubstituteRow {
    std::string expression;
    int precision;
    std::vector<double> values;
    std::string substituted;
};

void PrintTo(const SubstituteRow& row, std::ostream* out)
{
    *out << '"' << row.expression << "\" at " << row.precision;
}

class Substitution : public ::testing::TestWithParam<SubstituteRow> {};

TEST_P(Substitution, PutsValuesInPlaceOfVariables)
{
    const SubstituteRow& row = GetParam();
    CCalcEngine engine;
    engine.SetExpression(row.expression);
    engine.Evaluate(row.values, row.precision);
    EXPECT_EQ(engine.GetSubstitutedExpression(row.values, row.precision), row.substituted);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Substitution,
    ::testing::Values(
        SubstituteRow{"x*2+y", 5, {1.5, -3}, "1.50000*2+(-3.00000)"},
        SubstituteRow{"sin(x)+2.50", 10, {0.5}, "sin(0.5000000000)+2.50"},
        SubstituteRow{"x+y", 10, {1}, "x+y"},
        SubstituteRow{"2*x+3", 10, {0}, "2*0.0000000000+3"},
        SubstituteRow{"x+x*X", 5, {1, 2}, "1.00000+1.00000*2.00000"},
        SubstituteRow{"(x)", 15, {-0.25}, "((-0.250000000000000))"},
        SubstituteRow{"-x", 5, {-0.0}, "--0.00000"},
        SubstituteRow{"logE1+speed", 5, {100, 1, 2}, "log100.00000+1.00000ee2.00000"},
        SubstituteRow{"\xe5\x80\xbc*2", 5, {3}, "3.00000*2"},
        SubstituteRow{"x", 5, {1e20}, "100000000000000000000.00000"},
        SubstituteRow{"((a))^b", 5, {2, 3, 4}, "((2.00000))^3.00000"},
        SubstituteRow{"x*2+y-z", 10,
                      {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()},
                      "inf*2+(-inf)-nan"}));

} // namespace
