/*
 * Checks how an expression is cut into operators, operands and distinct variables, each with its
 * byte position, and which malformed operands stop the analysis. Most cases are table rows run
 * through SetExpression and compared with the lists the engine exposes. One test calls the
 * operator scan directly to see the marks it leaves in the working text, from which the operands
 * can then be told apart.
 */
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OperatorRow {
    std::string text;
    // Brackets are folded into the priority: a pair around an operator adds 6. Thus + has 0 and /
    // has 1 outside, but 6 and 7 inside one pair, while ^ has 2 and named functions have 3.
    std::uint64_t priority;
    // 1 when the operator stands between two operands, as round does in "(2/3)round2", and 0 when
    // it comes before its operand, as the minus in "2*-3" does.
    std::uint16_t isInfix;
    // Counted in bytes from 0, so an operator after one three-byte UTF-8 character is at 3.
    std::size_t position;
};

struct OperandRow {
    std::string text;
    // 0 marks a variable. The first character decides for texts with a point: "5." is a number,
    // but ".5" and "." count as variables.
    std::int32_t isNumber;
    std::size_t position;
};

// The empty defaults are expectations too: a row that leaves out a list demands that the engine
// finds nothing of that kind.
struct ScanRow {
    std::string expression;
    std::vector<OperatorRow> operators = {};
    std::vector<OperandRow> operands = {};
    std::vector<std::string> variables = {};
};

void PrintTo(const ScanRow& row, std::ostream* out)
{
    *out << '"' << row.expression << '"';
}

class Scans : public ::testing::TestWithParam<ScanRow> {};

TEST_P(Scans, SplitTheExpression)
{
    const ScanRow& row = GetParam();
    CCalcEngine engine;
    engine.SetExpression(row.expression);
    // Stops here on failure, because a failed analysis leaves empty lists and the comparisons
    // below would only hide the real message.
    ASSERT_EQ(engine.GetStatusCode(), 0) << engine.GetStatus().message;

    const auto operators = engine.GetOperators();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(operators.size(), row.operators.size());
    for (std::size_t i = 0; i < operators.size(); ++i) {
        SCOPED_TRACE("operator " + std::to_string(i));
        EXPECT_EQ(operators[i].text, row.operators[i].text);
        EXPECT_EQ(operators[i].priority, row.operators[i].priority);
        EXPECT_EQ(operators[i].isInfix, row.operators[i].isInfix);
        EXPECT_EQ(operators[i].position, row.operators[i].position);
    }
    const auto operands = engine.GetOperands();
    ASSERT_EQ(operands.size(), row.operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        SCOPED_TRACE("operand " + std::to_string(i));
        EXPECT_EQ(operands[i].text, row.operands[i].text);
        EXPECT_EQ(operands[i].isNumber, row.operands[i].isNumber);
        EXPECT_EQ(operands[i].position, row.operands[i].position);
    }
    std::vector<std::string> variables;
    for (const OperandEntry& variable : engine.GetVariables())
        variables.push_back(variable.text);
    EXPECT_EQ(variables, row.variables);
    // The names are a second way to reach the variables and must agree with the entries in content
    // and order.
    const VariableNames names = engine.GetVariableNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), row.variables);
}

// Function names are found inside longer words, and case counts. "sine" is sin followed by e,
// "cosin" is cos and a variable "in", and "speed" is "sp", e, e and "d", whereas "Sin" and "E1"
// are plain variables. For the same reason "1e5" is not an exponent but 1, the function e, and 5.
INSTANTIATE_TEST_SUITE_P(
    Engine, Scans,
    ::testing::Values(
        ScanRow{.expression = "(2/3)round2", .operators = {{"/", 7, 1, 2}, {"round", 3, 1, 5}},
                .operands = {{"2", 1, 1}, {"3", 1, 3}, {"2", 1, 10}}},
        ScanRow{.expression = "-3+4", .operators = {{"-", 0, 0, 0}, {"+", 0, 1, 2}},
                .operands = {{"3", 1, 1}, {"4", 1, 3}}},
        ScanRow{.expression = "(-2)", .operators = {{"-", 6, 0, 1}}, .operands = {{"2", 1, 2}}},
        ScanRow{.expression = "2*-3", .operators = {{"*", 1, 1, 1}, {"-", 0, 1, 2}},
                .operands = {{"2", 1, 0}, {"3", 1, 3}}},
        ScanRow{.expression = "2*(3+4)^2", .operators = {{"*", 1, 1, 1}, {"+", 6, 1, 4}, {"^", 2, 1, 7}},
                .operands = {{"2", 1, 0}, {"3", 1, 3}, {"4", 1, 5}, {"2", 1, 8}}},
        ScanRow{.expression = "pi(5)", .operators = {{"pi", 3, 0, 0}}, .operands = {{"5", 1, 3}}},
        ScanRow{.expression = "5nn(2+1)", .operators = {{"nn", 3, 1, 1}, {"+", 6, 1, 5}},
                .operands = {{"5", 1, 0}, {"2", 1, 4}, {"1", 1, 6}}},
        ScanRow{.expression = "e1", .operators = {{"e", 3, 0, 0}}, .operands = {{"1", 1, 1}}},
        ScanRow{.expression = "sine", .operators = {{"sin", 3, 0, 0}, {"e", 3, 0, 3}}},
        ScanRow{.expression = "mo", .operands = {{"mo", 0, 0}}, .variables = {"mo"}},
        ScanRow{.expression = "Sin(x)", .operands = {{"Sin", 0, 0}, {"x", 0, 4}}, .variables = {"Sin", "x"}},
        ScanRow{.expression = "logE1", .operators = {{"log", 3, 0, 0}}, .operands = {{"E1", 0, 3}},
                .variables = {"E1"}},
        ScanRow{.expression = "asin(x)+cosin", .operators = {{"asin", 3, 0, 0}, {"+", 0, 1, 7}, {"cos", 3, 0, 8}},
                .operands = {{"x", 0, 5}, {"in", 0, 11}}, .variables = {"x", "in"}},
        ScanRow{.expression = "speed", .operators = {{"e", 3, 0, 2}, {"e", 3, 0, 3}},
                .operands = {{"sp", 0, 0}, {"d", 0, 4}}, .variables = {"sp", "d"}},
        ScanRow{.expression = "1e5", .operators = {{"e", 3, 0, 1}}, .operands = {{"1", 1, 0}, {"5", 1, 2}}},
        ScanRow{.expression = "sincosx", .operators = {{"sin", 3, 0, 0}, {"cos", 3, 0, 3}}, .operands = {{"x", 0, 6}},
                .variables = {"x"}},
        ScanRow{.expression = "2*3max4", .operators = {{"*", 1, 1, 1}, {"max", 3, 1, 3}},
                .operands = {{"2", 1, 0}, {"3", 1, 2}, {"4", 1, 6}}},
        ScanRow{.expression = ".5+.+5.", .operators = {{"+", 0, 1, 2}, {"+", 0, 1, 4}},
                .operands = {{".5", 0, 0}, {".", 0, 3}, {"5.", 1, 5}}, .variables = {".5", "."}},
        ScanRow{.expression = "a1b2*x_1", .operators = {{"*", 1, 1, 4}}, .operands = {{"a1b2", 0, 0}, {"x_1", 0, 5}},
                .variables = {"a1b2", "x_1"}},
        ScanRow{.expression = "x(y)", .operands = {{"x", 0, 0}, {"y", 0, 2}}, .variables = {"x", "y"}},
        ScanRow{.expression = "\xe5\x80\xbc+\xe5\x80\xbc", .operators = {{"+", 0, 1, 3}},
                .operands = {{"\xe5\x80\xbc", 0, 0}, {"\xe5\x80\xbc", 0, 4}}, .variables = {"\xe5\x80\xbc"}},
        ScanRow{.expression = "((1))", .operands = {{"1", 1, 2}}}));

TEST(Scans, OperatorScanMarksWhatItConsumed)
{
    CTestEngine engine;
    std::vector<OperatorEntry> operators;
    std::string work = "(2/3)round2";
    // Each consumed byte is replaced by one mark, the opening bracket by # and the rest by @, so
    // the text keeps its length. The operands 2, 3 and 2 therefore stay at 1, 3 and 10, the
    // positions expected in the first table row.
    EXPECT_EQ(engine.ScanOperators(operators, work), 1);
    EXPECT_EQ(work, "#2@3@@@@@@2");

    std::vector<OperatorEntry> none;
    std::string empty;
    // An empty text counts as success and adds no entries.
    EXPECT_EQ(engine.ScanOperators(none, empty), 1);
    EXPECT_TRUE(none.empty());
}

struct OperandFaultRow {
    std::string expression;
    std::string message;
};

void PrintTo(const OperandFaultRow& row, std::ostream* out)
{
    *out << '"' << row.expression << '"';
}

class OperandFaults : public ::testing::TestWithParam<OperandFaultRow> {};

// Both kinds of fault share code 11, so only the message separates them. The lists must be empty
// even for "3+2x", whose + is a valid operator.
TEST_P(OperandFaults, StopTheAnalysis)
{
    CCalcEngine engine;
    engine.SetExpression(GetParam().expression);
    EXPECT_EQ(engine.GetStatusCode(), 11);
    EXPECT_EQ(engine.GetStatus().isExpressionError, 1);
    EXPECT_EQ(engine.GetStatus().message, GetParam().message);
    EXPECT_EQ(engine.m_variableCount, 0);
    EXPECT_TRUE(engine.GetOperands().empty());
    EXPECT_TRUE(engine.GetOperators().empty());
}

// The points need not touch: a second one anywhere in the same operand is enough, as in "1.2.3".
const std::string TwoPoints = "There are more than one point continuously!";

// The place in the message counts from 1, so the operand at offset 2 of "3+2x" is reported as 3.
// The fault met first from the left wins: "1x.5." fails at the letter, but "1..x" at the second
// point. In the last row a point splits a UTF-8 character, and the loose bytes still count as part
// of one operand.
INSTANTIATE_TEST_SUITE_P(
    Engine, OperandFaults,
    ::testing::Values(
        OperandFaultRow{.expression = "2x", .message = "Variant cann't start with digital (1 in expression)!"},
        OperandFaultRow{.expression = "3+2x", .message = "Variant cann't start with digital (3 in expression)!"},
        OperandFaultRow{.expression = "1.5x", .message = "Variant cann't start with digital (1 in expression)!"},
        OperandFaultRow{.expression = "x+1x.5.", .message = "Variant cann't start with digital (3 in expression)!"},
        OperandFaultRow{.expression = "1.2.3", .message = TwoPoints},
        OperandFaultRow{.expression = "a.b.c", .message = TwoPoints},
        OperandFaultRow{.expression = "y+1..x", .message = TwoPoints},
        OperandFaultRow{.expression = "\xe5\x80.\xbc.", .message = TwoPoints}));

} // namespace
