/*
 * Checks the text in which each variable is replaced by its value while operators, brackets and
 * written constants stay as typed. Every row sets the expression, evaluates it with the values and
 * then asks for the substituted text at the same precision.
 */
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
    // Matched to the distinct variables in order of first use, so in "x+x*X" both x take 1 and X
    // takes 2.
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
    // The result is ignored on purpose: the text must also come out right when this evaluation
    // fails, as it does with too few values.
    engine.Evaluate(row.values, row.precision);
    EXPECT_EQ(engine.GetSubstitutedExpression(row.values, row.precision), row.substituted);
}

// A negative value is put in brackets to keep it apart from the operator before it, and so is
// -inf, but -0.0 is not, which gives "--0.00000". With too few values the expression comes back
// unchanged, and surplus values are ignored. The constant 2.50 keeps its written form whatever the
// precision.
INSTANTIATE_TEST_SUITE_P(
    Engine, Substitution,
    ::testing::Values(
        SubstituteRow{.expression = "x*2+y", .precision = 5, .values = {1.5, -3},
                      .substituted = "1.50000*2+(-3.00000)"},
        SubstituteRow{.expression = "sin(x)+2.50", .precision = 10, .values = {0.5},
                      .substituted = "sin(0.5000000000)+2.50"},
        SubstituteRow{.expression = "x+y", .precision = 10, .values = {1}, .substituted = "x+y"},
        SubstituteRow{.expression = "2*x+3", .precision = 10, .values = {0}, .substituted = "2*0.0000000000+3"},
        SubstituteRow{.expression = "x+x*X", .precision = 5, .values = {1, 2},
                      .substituted = "1.00000+1.00000*2.00000"},
        SubstituteRow{.expression = "(x)", .precision = 15, .values = {-0.25}, .substituted = "((-0.250000000000000))"},
        SubstituteRow{.expression = "-x", .precision = 5, .values = {-0.0}, .substituted = "--0.00000"},
        SubstituteRow{.expression = "logE1+speed", .precision = 5, .values = {100, 1, 2},
                      .substituted = "log100.00000+1.00000ee2.00000"},
        SubstituteRow{.expression = "\xe5\x80\xbc*2", .precision = 5, .values = {3}, .substituted = "3.00000*2"},
        SubstituteRow{.expression = "x", .precision = 5, .values = {1e20},
                      .substituted = "100000000000000000000.00000"},
        SubstituteRow{.expression = "((a))^b", .precision = 5, .values = {2, 3, 4},
                      .substituted = "((2.00000))^3.00000"},
        SubstituteRow{.expression = "x*2+y-z", .precision = 10,
                      .values = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()},
                      .substituted = "inf*2+(-inf)-nan"}));

} // namespace
