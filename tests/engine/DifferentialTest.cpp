// The engine's fast paths against the routes first written, byte for byte: the one-pass analysis
// against the three stages on a marked working copy, and evaluation (integer rounding, the
// literal reader, the one-pass reduction) against the four stacks that carry every value as text.
#include "NumberText.h"
#include "NumberTextInternal.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ExpectSameStatus(const CalcStatus& a, const CalcStatus& b, const std::string& expression)
{
    EXPECT_EQ(a.code, b.code) << '"' << expression << '"';
    EXPECT_EQ(a.isExpressionError, b.isExpressionError) << '"' << expression << '"';
    EXPECT_EQ(a.message, b.message) << '"' << expression << '"';
}

// Texts from pieces that make every stage decide something: words (also cut short or run
// together), operator characters, brackets in and out of balance, numbers with one or two
// points, names, the forbidden bytes and bytes of 0x80 and above.
std::string RandomText(std::mt19937_64& random)
{
    static const std::vector<std::string> pieces = {
        "1", "23", "0.5", "5.", ".", "..", "1.2.3", "x", "Y2", "sp", "_", "\xe5\x80\xbc", "e", "pi", "mo", "mod",
        "round", "sqrt", "asin", "cosin", "nn", "max", "+", "-", "*", "/", "^", "(", ")", "((", "))", ";", " ",
        "=", "#", "@", "?", "~", "[", "2x", "a.b.c", "\x7f", "\x01"};
    std::string text;
    const auto count = random() % 14;
    for (std::uint64_t i = 0; i < count; ++i)
        text += pieces[random() % pieces.size()];
    return text;
}

TEST(Differential, OnePassAnalysisMatchesTheStages)
{
    std::mt19937_64 random(1812);
    for (int i = 0; i < 40000; ++i) {
        const std::string expression = RandomText(random);
        CTestEngine engine;
        engine.SetExpression(expression);
        const CTestEngine::LiteralAnalysis literal = engine.AnalyseLiterally();
        ExpectSameStatus(engine.GetStatus(), literal.status, expression);
        const std::vector<OperatorEntry> operators = engine.GetOperators();
        ASSERT_EQ(operators.size(), literal.operators.size()) << '"' << expression << '"';
        for (std::size_t k = 0; k < operators.size(); ++k) {
            EXPECT_EQ(operators[k].text, literal.operators[k].text);
            EXPECT_EQ(operators[k].priority, literal.operators[k].priority);
            EXPECT_EQ(operators[k].isInfix, literal.operators[k].isInfix);
            EXPECT_EQ(operators[k].position, literal.operators[k].position);
        }
        const std::vector<OperandEntry> operands = engine.GetOperands();
        ASSERT_EQ(operands.size(), literal.operands.size()) << '"' << expression << '"';
        for (std::size_t k = 0; k < operands.size(); ++k) {
            EXPECT_EQ(operands[k].text, literal.operands[k].text);
            EXPECT_EQ(operands[k].isNumber, literal.operands[k].isNumber);
            EXPECT_EQ(operands[k].position, literal.operands[k].position);
        }
        const auto variables = engine.GetVariables();
        ASSERT_EQ(variables.size(), literal.variables.size()) << '"' << expression << '"';
        for (std::size_t k = 0; k < variables.size(); ++k) {
            EXPECT_EQ(variables[k].text, literal.variables[k].text);
            EXPECT_EQ(variables[k].position, literal.variables[k].position);
        }
        if (HasFailure())
            return;
    }
}

// The variable list is found by keys of a name's first seven bytes and its length, past 16
// names by a hash table: names that share those bytes or differ only in length, more names than
// the small list holds, and names at the end of the text, where fewer than eight bytes follow.
TEST(Differential, VariableListMatchesTheLinearSearch)
{
    static const std::vector<std::string> stems = {"ABCDEFG", "ABCDEFGH", "ABCDEFGI", "ABCDEFGHIJ",   "ABCDEFGHIK", "A",
                                                   "AB",      "ABC",      "X",        "\xe5\x80\xbc", "_"};
    static const std::vector<std::string> joins = {"+", "*", "-(", ")/", "^"};
    std::mt19937_64 random(4711);
    for (int i = 0; i < 4000; ++i) {
        std::string expression;
        const auto terms = 1 + random() % 48;
        for (std::uint64_t t = 0; t < terms; ++t) {
            if (t > 0)
                expression += joins[random() % joins.size()];
            expression += stems[random() % stems.size()];
            if (random() % 2 == 0)
                expression += std::to_string(random() % 24);
        }
        CTestEngine engine;
        engine.SetExpression(expression);
        const CTestEngine::LiteralAnalysis literal = engine.AnalyseLiterally();
        ExpectSameStatus(engine.GetStatus(), literal.status, expression);
        const auto variables = engine.GetVariables();
        ASSERT_EQ(variables.size(), literal.variables.size()) << '"' << expression << '"';
        ASSERT_EQ(static_cast<std::size_t>(engine.m_variableCount), variables.size());
        for (std::size_t k = 0; k < variables.size(); ++k) {
            ASSERT_EQ(variables[k].text, literal.variables[k].text) << '"' << expression << '"';
            ASSERT_EQ(variables[k].position, literal.variables[k].position) << '"' << expression << '"';
            ASSERT_EQ(variables[k].isNumber, 0);
        }
        // Each value tells its variable: a wrong pairing shows in the result.
        std::vector<double> values(variables.size());
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = 1.0 + static_cast<double>(k) / 64.0;
        CTestEngine reference;
        reference.SetExpression(expression);
        ASSERT_TRUE(SameValue(engine.Evaluate(values), reference.ReferenceEvaluate(values)))
            << '"' << expression << '"';
        ExpectSameStatus(engine.GetStatus(), reference.GetStatus(), expression);
    }
}

// A number of 1 to 20 digits with the point anywhere or nowhere: from 1e-12 to 1e19, so that
// values fall on both sides of 2^53 / 10^d at every precision d.
std::string RandomLiteral(std::mt19937_64& random)
{
    const auto digits = 1 + random() % 20;
    std::string text;
    for (std::uint64_t i = 0; i < digits; ++i)
        text += static_cast<char>('0' + random() % 10);
    if (random() % 4 == 0)
        return "0." + std::string(random() % 12, '0') + text;
    const auto point = random() % (digits + 3);
    if (point <= digits)
        text.insert(point == 0 ? 1 : point, 1, '.');
    return text;
}

double RandomValue(std::mt19937_64& random)
{
    const double magnitude = std::pow(10.0, static_cast<double>(random() % 30) - 12.0);
    const double value = std::uniform_real_distribution<double>(0.0, 10.0)(random) * magnitude;
    return random() % 3 == 0 ? -value : value;
}

TEST(Differential, LargeAndSmallValuesAtEveryPrecision)
{
    static const std::vector<std::string> infix = {"+", "-", "*", "/", "+", "-", "max", "min", "round"};
    static const std::vector<std::string> prefix = {"", "", "", "", "sqrt", "abs", "int", "-"};
    std::mt19937_64 random(5101015);
    for (int i = 0; i < 6000; ++i) {
        std::string expression;
        const auto terms = 1 + random() % 12;
        for (std::uint64_t t = 0; t < terms; ++t) {
            if (t > 0)
                expression += infix[random() % infix.size()];
            const std::string& word = prefix[random() % prefix.size()];
            const std::string operand = random() % 3 == 0 ? "V" + std::to_string(random() % 4) : RandomLiteral(random);
            expression += word.empty() ? operand : word + "(" + operand + ")";
        }
        for (const int precision : {5, 10, 15}) {
            CCalcEngine fast(expression);
            CTestEngine reference(expression);
            std::vector<double> values(static_cast<std::size_t>(fast.m_variableCount));
            for (double& value : values)
                value = RandomValue(random);
            const double fastValue = fast.Evaluate(values, precision);
            const double referenceValue = reference.ReferenceEvaluate(values, precision);
            ASSERT_TRUE(SameValue(fastValue, referenceValue))
                << '"' << expression << "\" at " << precision << ": " << std::hexfloat << fastValue << " vs "
                << referenceValue;
            ExpectSameStatus(fast.GetStatus(), reference.GetStatus(), expression);
            if (fast.GetStatusCode() == 0) {
                const std::string referenceText = FormatResultNumberThroughText(ReadNumber(FormatValueText(fastValue, precision)));
                ASSERT_EQ(FormatResultText(fastValue, precision), referenceText) << '"' << expression << "\" at " << precision;
            }
        }
    }
}

TEST(Differential, LiteralReaderReadsAsTheGeneralReader)
{
    std::mt19937_64 random(2253);
    for (int i = 0; i < 300000; ++i) {
        const std::string text = RandomLiteral(random);
        ASSERT_TRUE(SameValue(ReadNumberLiteral(text), ReadNumber(text))) << text;
    }
    for (const char* text : {"0", "5.", "9007199254740993", "9007199254740992.5", "0.30000000000000004",
                             "123456789012345678901234567890", "1.0000000000000000000000001",
                             "0.0000000000000000000000123"})
        EXPECT_TRUE(SameValue(ReadNumberLiteral(text), ReadNumber(text))) << text;
}

} // namespace
