#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OperatorRow {
    std::string text;
    std::uint64_t priority;
    std::uint16_t isInfix;
    std::size_t position;
};

struct OperandRow {
    std::string text;
    std::int32_t isNumber;
    std::size_t position;
};

struct ScanRow {
    std::string expression;
    std::vector<OperatorRow> operators;
    std::vector<OperandRow> operands;
    std::vector<std::string> variables;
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
    ASSERT_EQ(engine.GetStatusCode(), 0) << engine.GetStatus().message;

    const auto operators = engine.GetOperators();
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
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Scans,
    ::testing::Values(
        ScanRow{"(2/3)round2", {{"/", 7, 1, 2}, {"round", 3, 1, 5}}, {{"2", 1, 1}, {"3", 1, 3}, {"2", 1, 10}}, {}},
        ScanRow{"-3+4", {{"-", 0, 0, 0}, {"+", 0, 1, 2}}, {{"3", 1, 1}, {"4", 1, 3}}, {}},
        ScanRow{"(-2)", {{"-", 6, 0, 1}}, {{"2", 1, 2}}, {}},
        ScanRow{"2*-3", {{"*", 1, 1, 1}, {"-", 0, 1, 2}}, {{"2", 1, 0}, {"3", 1, 3}}, {}},
        ScanRow{"2*(3+4)^2", {{"*", 1, 1, 1}, {"+", 6, 1, 4}, {"^", 2, 1, 7}}, {{"2", 1, 0}, {"3", 1, 3}, {"4", 1, 5}, {"2", 1, 8}}, {}},
        ScanRow{"pi(5)", {{"pi", 3, 0, 0}}, {{"5", 1, 3}}, {}},
        ScanRow{"5nn(2+1)", {{"nn", 3, 1, 1}, {"+", 6, 1, 5}}, {{"5", 1, 0}, {"2", 1, 4}, {"1", 1, 6}}, {}},
        ScanRow{"e1", {{"e", 3, 0, 0}}, {{"1", 1, 1}}, {}},
        ScanRow{"sine", {{"sin", 3, 0, 0}, {"e", 3, 0, 3}}, {}, {}},
        ScanRow{"mo", {}, {{"mo", 0, 0}}, {"mo"}},
        ScanRow{"Sin(x)", {}, {{"Sin", 0, 0}, {"x", 0, 4}}, {"Sin", "x"}},
        ScanRow{"logE1", {{"log", 3, 0, 0}}, {{"E1", 0, 3}}, {"E1"}},
        ScanRow{"asin(x)+cosin", {{"asin", 3, 0, 0}, {"+", 0, 1, 7}, {"cos", 3, 0, 8}}, {{"x", 0, 5}, {"in", 0, 11}}, {"x", "in"}},
        ScanRow{"speed", {{"e", 3, 0, 2}, {"e", 3, 0, 3}}, {{"sp", 0, 0}, {"d", 0, 4}}, {"sp", "d"}},
        ScanRow{"1e5", {{"e", 3, 0, 1}}, {{"1", 1, 0}, {"5", 1, 2}}, {}},
        ScanRow{"sincosx", {{"sin", 3, 0, 0}, {"cos", 3, 0, 3}}, {{"x", 0, 6}}, {"x"}},
        ScanRow{"2*3max4", {{"*", 1, 1, 1}, {"max", 3, 1, 3}}, {{"2", 1, 0}, {"3", 1, 2}, {"4", 1, 6}}, {}},
        ScanRow{".5+.+5.", {{"+", 0, 1, 2}, {"+", 0, 1, 4}}, {{".5", 0, 0}, {".", 0, 3}, {"5.", 1, 5}}, {".5", "."}},
        ScanRow{"a1b2*x_1", {{"*", 1, 1, 4}}, {{"a1b2", 0, 0}, {"x_1", 0, 5}}, {"a1b2", "x_1"}},
        ScanRow{"x(y)", {}, {{"x", 0, 0}, {"y", 0, 2}}, {"x", "y"}},
        ScanRow{"\xe5\x80\xbc+\xe5\x80\xbc", {{"+", 0, 1, 3}}, {{"\xe5\x80\xbc", 0, 0}, {"\xe5\x80\xbc", 0, 4}}, {"\xe5\x80\xbc"}},
        ScanRow{"((1))", {}, {{"1", 1, 2}}, {}}));

TEST(Scans, OperatorScanMarksWhatItConsumed)
{
    CTestEngine engine;
    std::vector<OperatorEntry> operators;
    std::string work = "(2/3)round2";
    EXPECT_EQ(engine.ScanOperators(operators, work), 1);
    EXPECT_EQ(work, "#2@3@@@@@@2");

    std::vector<OperatorEntry> none;
    std::string empty;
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

const std::string TwoPoints = "There are more than one point continuously!";

INSTANTIATE_TEST_SUITE_P(
    Engine, OperandFaults,
    ::testing::Values(OperandFaultRow{"2x", "Variant cann't start with digital (1 in expression)!"},
                      OperandFaultRow{"3+2x", "Variant cann't start with digital (3 in expression)!"},
                      OperandFaultRow{"1.5x", "Variant cann't start with digital (1 in expression)!"},
                      OperandFaultRow{"x+1x.5.", "Variant cann't start with digital (3 in expression)!"},
                      OperandFaultRow{"1.2.3", TwoPoints},
                      OperandFaultRow{"a.b.c", TwoPoints},
                      OperandFaultRow{"y+1..x", TwoPoints},
                      OperandFaultRow{"\xe5\x80.\xbc.", TwoPoints}));

} // namespace
