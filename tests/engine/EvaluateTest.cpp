/*
 * Pins the numbers and statuses that evaluation gives for fixed expressions. Table rows go through
 * CheckRow, which covers the result as text; the tests after it look at the returned double, at
 * repeated evaluation of one analysis, and at stacks filled by hand. Precision matters throughout,
 * because intermediate results are rounded before the next operation uses them.
 */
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
        ExpressionRow{.expression = "2+3*4", .result = "14"},
        ExpressionRow{.expression = "(2+3)*4", .result = "20"},
        ExpressionRow{.expression = "2^3^2", .result = "64", .note = "one priority applies left to right"},
        ExpressionRow{.expression = "8/4/2", .result = "1"},
        ExpressionRow{.expression = "2-3-4", .result = "-5"},
        ExpressionRow{.expression = "1/3*3", .precision = 5, .result = "0.99999", .note = "1/3 is carried as 0.33333"},
        ExpressionRow{.expression = "1/3*3", .precision = 10, .result = "0.9999999999"},
        ExpressionRow{.expression = "1/3*3", .precision = 15, .result = "1",
                      .note = "value 0.999999999999999, shown with 13 decimals"},
        ExpressionRow{.expression = "1/1000000*1000000", .precision = 5, .result = "0"},
        ExpressionRow{.expression = "0.000001*1000000", .precision = 5, .result = "1",
                      .note = "literals are not rounded before use"},
        ExpressionRow{.expression = "0.123456789", .precision = 5, .result = "0.12346"},
        ExpressionRow{.expression = "x", .precision = 5, .values = {0.123456789}, .result = "0.12346"},
        ExpressionRow{.expression = "-2^2", .result = "-4"},
        ExpressionRow{.expression = "-3+5", .result = "2"},
        ExpressionRow{.expression = "2*(-3)", .result = "-6"},
        ExpressionRow{.expression = "2+", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand less!"},
        ExpressionRow{.expression = "+", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand is less!"},
        ExpressionRow{.expression = "*", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand less!"},
        ExpressionRow{.expression = "2*-3", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand less!"},
        ExpressionRow{.expression = "sin", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand is less!"},
        ExpressionRow{.expression = "3(4)", .result = "9999999", .code = 12, .flag = 1,
                      .message = "Oprand is less or more!"},
        ExpressionRow{.expression = "1/0+2", .result = "10000001", .code = 9, .flag = 1, .message = "Divisor is zero!"},
        ExpressionRow{.expression = "2*x+3", .values = {10.0}, .result = "23"},
        ExpressionRow{.expression = "sincosx", .precision = 10, .values = {1.0}, .result = "0.6663667454",
                      .note = "cos(sin(1))"},
        ExpressionRow{.expression = "sin(cos(x))", .precision = 10, .values = {1.0}, .result = "0.5143952586",
                      .note = "the sine of cos 1 as carried, 0.5403023059"},
        ExpressionRow{.expression = "x+y", .values = {1.0, 2.0, 99.0}, .result = "3",
                      .note = "extra values are ignored"},
        ExpressionRow{.expression = "1/0+sqrt(-1)", .result = "19999998", .code = 5, .flag = 1,
                      .message = "Negative has no square root!", .note = "the last fault stays"},
        ExpressionRow{.expression = "sqrt(-1)+1/x", .values = {0.0}, .result = "19999998", .code = 9,
                      .message = "Divisor is zero!"},
        ExpressionRow{.expression = "1/0+sin", .result = "9999999", .code = 12, .flag = 1,
                      .message = "Oprand is less!", .note = "a missing operand ends at once"}));

// The returned number is the last value text read back; only a lone operand comes back as is.
TEST(Evaluation, ReturnsTheValueAsCarried)
{
    struct Case {
        const char* expression;
        int precision;
        // The default lets a case without variables leave this out.
        std::vector<double> values = {};
        double value;
    };
    // At precision 5 the lone literal 0.123456789 returns unrounded, though its result text in the
    // table is 0.12346; the same number passed in as x returns already rounded.
    const Case cases[] = {
        {.expression = "1/3*3", .precision = 5, .value = 0.99999},
        {.expression = "1/3*3", .precision = 10, .value = 0.9999999999},
        {.expression = "1/3*3", .precision = 15, .value = 0.999999999999999},
        {.expression = "0.123456789", .precision = 5, .value = 0.123456789},
        {.expression = "x", .precision = 5, .values = {0.123456789}, .value = 0.12346},
        {.expression = "1/0+2", .precision = 10, .value = 10000001.0},
        {.expression = "2+", .precision = 10, .value = FailureValue},
    };
    for (const Case& c : cases) {
        CCalcEngine engine(c.expression);
        // Exact equality is meant: a carried value is read back from decimal text, so it is the
        // same double as the literal written in the case.
        EXPECT_EQ(engine.Evaluate(c.values, c.precision), c.value) << c.expression << " at " << c.precision;
    }
}

TEST(Evaluation, SameAnalysisEvaluatesIndependently)
{
    CCalcEngine engine;
    engine.SetExpression("x*x-y");
    // The two x operands share the first value and y takes the second: 3*3-1 is 8, and below,
    // (-2)*(-2)-0.5 is 3.5.
    EXPECT_EQ(engine.Evaluate(std::vector<double>{3.0, 1.0}), 8.0);
    EXPECT_EQ(engine.Evaluate(std::vector<double>{-2.0, 0.5}), 3.5);
    // The operands must still hold the names after two evaluations; had a value replaced a name,
    // the second call could not have used its own values.
    EXPECT_EQ(engine.GetOperands()[0].text, "x");
    EXPECT_EQ(engine.GetOperands()[2].text, "y");
}

TEST(Evaluation, StacksCanBeDrivenAlone)
{
    CTestEngine engine;
    // The entries spell out 2*3+4, with the last figure of each giving its place in the text. The
    // higher priority of "*" makes it 6+4; adding first would give 14. No expression is set
    // beforehand, so the stacks alone supply the input.
    std::vector<OperatorEntry> operators{{"*", 1, 1, 1}, {"+", 0, 1, 3}};
    std::vector<OperandEntry> operands{{"2", 1, 0}, {"3", 1, 2}, {"4", 1, 4}};
    EXPECT_EQ(engine.EvaluateStacks(operators, operands), 10.0);
}

} // namespace
