/*
 * Checks that positions, counts and bracket priorities stay exact on expressions far larger than
 * 16-bit fields could describe, and that deep nesting and long chains evaluate correctly. Each
 * test builds its text with Repeat, sets it on an engine, and compares the analysed lists, the
 * value or the status with figures worked out from the text. The last test runs a second evaluator
 * on the same text and expects the same answer.
 */
#include "NumberText.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Repeat(std::string_view piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Positions were 16-bit: beyond 65,535 bytes they must still point at the right bytes.
TEST(LargeInput, LongTextKeepsPositions)
{
    const std::string expression = Repeat("1+", 35000) + "x";
    ASSERT_EQ(expression.size(), 70001u);
    CCalcEngine engine;
    engine.SetExpression(expression);
    ASSERT_EQ(engine.GetStatusCode(), 0);
    ASSERT_EQ(engine.m_variableCount, 1);
    // The repeats fill bytes 0 to 69,999, so x sits at 70,000 and the last + just before it. Kept
    // in 16 bits, 70,000 would turn into 4,464.
    EXPECT_EQ(engine.GetVariables()[0].position, 70000u);
    EXPECT_EQ(engine.GetOperators().back().position, 69999u);
    const std::vector<double> values{2.0};
    EXPECT_EQ(engine.Evaluate(values), 35002.0);
    EXPECT_EQ(engine.GetSubstitutedExpression(values), Repeat("1+", 35000) + "2.0000000000");

    engine.SetExpression(Repeat("1+", 35000) + "2x");
    // Messages count from 1 while stored positions count from 0, so index 70,000 is reported as
    // 70001.
    EXPECT_EQ(engine.GetStatus().message, "Variant cann't start with digital (70001 in expression)!");
    engine.SetExpression(Repeat("1+", 35000) + "?");
    EXPECT_EQ(engine.GetStatusCode(), -70001);
    EXPECT_EQ(engine.GetStatus().message, "The 70001th character,\"?\" is invalidated!");
}

TEST(LargeInput, ManyDistinctVariables)
{
    std::string expression;
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        // Writes every name twice, as in "v0+v0+v1+v1". The 40,000 operands must collapse to
        // 20,000 variables, and with one value of 1 per variable the sum is 40,000.
        expression += (i == 0 ? "" : "+") + std::string("v") + std::to_string(i) + "+v" + std::to_string(i);
        values.push_back(1.0);
    }
    CCalcEngine engine;
    engine.SetExpression(expression);
    ASSERT_EQ(engine.m_variableCount, 20000);
    EXPECT_EQ(engine.GetVariables()[19999].text, "v19999");
    ASSERT_EQ(engine.GetVariableNames().size(), 20000u);
    EXPECT_EQ(engine.GetVariableNames()[19999], "v19999");
    EXPECT_EQ(engine.Evaluate(values), 40000.0);
}

// Priorities were 16-bit: at 10,923 levels the inner + would wrap to the priority of ^.
TEST(LargeInput, DeepNestingKeepsPrecedence)
{
    const std::size_t depth = 10923;
    CCalcEngine engine;
    engine.SetExpression("2^" + Repeat("(", depth) + "3+4" + Repeat(")", depth));
    EXPECT_EQ(engine.Evaluate(), 128.0);
    // Each bracket level adds 6 to the priority, so the inner + has 6 * 10,923 = 65,538, which 16
    // bits would cut to 2. Brackets are not listed as operators, so index 1 is the +.
    EXPECT_EQ(engine.GetOperators()[1].priority, 6u * depth);

    engine.SetExpression("2*" + Repeat("(", 20000) + "3+x" + Repeat(")", 20000) + "-1");
    // 2 * (3 + 4) - 1 = 13; the trailing "-1" shows that the level is back at zero after the last
    // closing bracket.
    EXPECT_EQ(engine.Evaluate(std::vector<double>{4.0}), 13.0);
}

TEST(LargeInput, MillionDeepBracketsDoNotRecurse)
{
    const std::size_t depth = 1'000'000;
    CCalcEngine engine;
    engine.SetExpression(Repeat("(", depth) + "1+2" + Repeat(")", depth));
    EXPECT_EQ(engine.Evaluate(), 3.0);
    EXPECT_EQ(engine.GetStatusCode(), 0);

    // A million signs that wait for everything to their right, each one level deeper.
    engine.SetExpression(Repeat("(-", depth) + "1" + Repeat(")", depth));
    // The number of signs is even, so they cancel out.
    EXPECT_EQ(engine.Evaluate(), 1.0);
    EXPECT_EQ(engine.GetStatusCode(), 0);

    engine.SetExpression(Repeat("(", depth) + "1+" + Repeat(")", depth));
    EXPECT_EQ(engine.Evaluate(), FailureValue);
    EXPECT_EQ(engine.GetStatus().message, "Oprand less!");
}

TEST(LargeInput, MillionOperatorsInOneChain)
{
    CCalcEngine engine;
    engine.SetExpression(Repeat("2*0.5+", 500'000) + "1");
    // Each "2*0.5" is exactly 1, so the sum is 500,000 + 1, with two operators per repeat.
    EXPECT_EQ(engine.Evaluate(), 500001.0);
    EXPECT_EQ(engine.GetOperators().size(), 1'000'000u);
}

// On a text too long for the literal search to finish quickly, but with faults along the way,
// the two evaluators still agree.
TEST(LargeInput, ModerateLengthAgreesWithTheLiteralEvaluator)
{
    const std::string expression = Repeat("x/y-2^(x-1)*sqrt(y)+", 300) + "1/0";
    CCalcEngine fast(expression);
    CTestEngine reference(expression);
    // Values follow first appearance, x = 3 and y = -1, so each repeat takes the square root of -1
    // and the text ends in a division by zero.
    const std::vector<double> values{3.0, -1.0};
    EXPECT_EQ(fast.Evaluate(values), reference.ReferenceEvaluate(values));
    EXPECT_EQ(fast.GetStatus().message, reference.GetStatus().message);
    EXPECT_EQ(fast.GetStatus().isExpressionError, reference.GetStatus().isExpressionError);
}

} // namespace
