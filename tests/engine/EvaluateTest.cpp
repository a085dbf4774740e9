#include "ExpressionRow.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Evaluation : public ::testing::TestWithParam<ExpressionRow> {};

TEST_P(Evaluation, GivesResultAndStatus)
{
    CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Evaluation,
    ::testing::Values(
        ExpressionRow{"2+3*4", 0, {}, "14"},
        ExpressionRow{"(2+3)*4", 0, {}, "20"},
        ExpressionRow{"2^3^2", 0, {}, "64", 0, 0, "Good!", "one priority applies left to right"},
        ExpressionRow{"8/4/2", 0, {}, "1"},
        ExpressionRow{"2-3-4", 0, {}, "-5"},
        ExpressionRow{"1/3*3", 5, {}, "0.99999", 0, 0, "Good!", "1/3 is carried as 0.33333"},
        ExpressionRow{"1/3*3", 10, {}, "0.9999999999"},
        ExpressionRow{"1/3*3", 15, {}, "1", 0, 0, "Good!", "value 0.999999999999999, shown with 13 decimals"},
        ExpressionRow{"1/1000000*1000000", 5, {}, "0"},
        ExpressionRow{"0.000001*1000000", 5, {}, "1", 0, 0, "Good!", "literals are not rounded before use"},
        ExpressionRow{"0.123456789", 5, {}, "0.12346"},
        ExpressionRow{"x", 5, {0.123456789}, "0.12346"},
        ExpressionRow{"-2^2", 0, {}, "-4"},
        ExpressionRow{"-3+5", 0, {}, "2"},
        ExpressionRow{"2*(-3)", 0, {}, "-6"},
        ExpressionRow{"2+", 0, {}, "9999999", 12, 1, "Oprand less!"},
        ExpressionRow{"+", 0, {}, "9999999", 12, 1, "Oprand is less!"},
        ExpressionRow{"*", 0, {}, "9999999", 12, 1, "Oprand less!"},
        ExpressionRow{"2*-3", 0, {}, "9999999", 12, 1, "Oprand less!"},
        ExpressionRow{"sin", 0, {}, "9999999", 12, 1, "Oprand is less!"},
        ExpressionRow{"3(4)", 0, {}, "9999999", 12, 1, "Oprand is less or more!"},
        ExpressionRow{"1/0+2", 0, {}, "10000001", 9, 1, "Divisor is zero!"},
        ExpressionRow{"2*x+3", 0, {10.0}, "23"},
        ExpressionRow{"sincosx", 10, {1.0}, "0.6663667454", 0, 0, "Good!", "cos(sin(1))"},
        ExpressionRow{"sin(cos(x))", 10, {1.0}, "0.5143952586", 0, 0, "Good!", "the sine of cos 1 as carried, 0.5403023059"},
        ExpressionRow{"x+y", 0, {1.0, 2.0, 99.0}, "3", 0, 0, "Good!", "extra values are ignored"},
        ExpressionRow{"1/0+sqrt(-1)", 0, {}, "19999998", 5, 1, "Negative has no square root!",
                      "the last fault stays"},
        ExpressionRow{"sqrt(-1)+1/x", 0, {0.0}, "19999998", 9, 0, "Divisor is zero!"},
        ExpressionRow{"1/0+sin", 0, {}, "9999999", 12, 1, "Oprand is less!", "a missing operand ends at once"}));

// The returned number is the last value text read back; only a lone operand comes back as is.
TEST(Evaluation, ReturnsTheValueAsCarried)
{
    struct Case {
        const char* expression;
        int precision;
        std::vector<double> values;
        double value;
    };
    const Case cases[] = {
        {"1/3*3", 5, {}, 0.99999},
        {"1/3*3", 10, {}, 0.9999999999},
        {"1/3*3", 15, {}, 0.999999999999999},
        {"0.123456789", 5, {}, 0.123456789},
        {"x", 5, {0.123456789}, 0.12346},
        {"1/0+2", 10, {}, 10000001.0},
        {"2+", 10, {}, FailureValue},
    };
    for (const Case& c : cases) {
        CCalcEngine engine(c.expression);
        EXPECT_EQ(engine.Evaluate(c.values, c.precision), c.value) << c.expression << " at " << c.precision;
    }
}

TEST(Evaluation, SameAnalysisEvaluatesIndependently)
{
    CCalcEngine engine;
    engine.SetExpression("x*x-y");
    EXPECT_EQ(engine.Evaluate(std::vector<double>{3.0, 1.0}), 8.0);
    EXPECT_EQ(engine.Evaluate(std::vector<double>{-2.0, 0.5}), 3.5);
    EXPECT_EQ(engine.GetOperands()[0].text, "x");
    EXPECT_EQ(engine.GetOperands()[2].text, "y");
}

TEST(Evaluation, StacksCanBeDrivenAlone)
{
    CTestEngine engine;
    std::vector<OperatorEntry> operators{{"*", 1, 1, 1}, {"+", 0, 1, 3}};
    std::vector<OperandEntry> operands{{"2", 1, 0}, {"3", 1, 2}, {"4", 1, 4}};
    EXPECT_EQ(engine.EvaluateStacks(operators, operands), 10.0);
}

} // namespace
