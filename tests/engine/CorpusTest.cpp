/*
 * Compares two evaluators on random expressions, with one result serving as the reference for the
 * other. The generator builds a text token by token, then supplies a precision and the variable
 * values; both engines get the same input, and their value and status must agree. One seeded
 * random source feeds every choice, so a run repeats with the same standard library. Counts kept
 * along the way show that the corpus reached both clean results and the listed fault codes.
 */
#include "NumberText.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Numbers = {"0", "1", "2", "3", "7", "0.5", "2.5", "10", "100", "5.",
                                          "0.0000001", "12345.678", "3.14159265358979", "99999999", "0.1"};
const std::vector<std::string> Variables = {"x", "y", "Z1", "sp", "X", ".5", "a_b"};
const std::vector<std::string> InfixOperators = {"+", "-", "*", "/", "^", "mod", "round", "min", "max", "nn"};
// The signs stand here as well as among the infix operators, so they also turn up where an operand
// is due.
const std::vector<std::string> PrefixWords = {"sqrt", "log", "int", "abs", "pi", "e", "sin",
                                              "cos", "tan", "cot", "asin", "acos", "atan", "-", "+"};

class CorpusGenerator {
public:
    explicit CorpusGenerator(std::uint64_t seed) : m_random(seed) {}

    // Mostly well-formed expressions, with a share of tokens dropped in anywhere so that
    // missing operands, stray operators and adjacent operands occur too.
    std::string Expression()
    {
        std::string text;
        int depth = 0;
        bool wantOperand = true;
        const int tokens = Uniform(1, 28);
        for (int i = 0; i < tokens; ++i) {
            // A dropped-in token leaves depth and wantOperand as they were. A stray number is
            // therefore usually followed by another operand, and a stray "(" is not closed at the
            // end.
            if (Chance(6)) {
                text += AnyToken();
                continue;
            }
            if (wantOperand) {
                // Of the ten equally likely values, 0 to 2 give a prefix word, 3 and 4 a bracket,
                // 5 to 7 a number, 8 and 9 a variable. Only the last two groups satisfy the wanted
                // operand.
                const int choice = Uniform(0, 9);
                if (choice < 3) {
                    text += Pick(PrefixWords);
                } else if (choice < 5) {
                    text += '(';
                    ++depth;
                } else {
                    text += choice < 8 ? Pick(Numbers) : Pick(Variables);
                    wantOperand = false;
                }
            } else if (depth > 0 && Chance(30)) {
                // wantOperand stays false, since a closed bracket acts as an operand and an infix
                // operator or another ")" may follow.
                text += ')';
                --depth;
            } else {
                text += Pick(InfixOperators);
                wantOperand = true;
            }
        }
        // One time in five the missing operand stays missing, which leaves an operator, prefix
        // word or open bracket at the end.
        if (wantOperand && Chance(80))
            text += Chance(50) ? Pick(Numbers) : Pick(Variables);
        // depth drops only while above zero, so it cannot be negative here and the cast is sound.
        text.append(static_cast<std::size_t>(depth), ')');
        return text;
    }

    std::vector<double> Values(std::size_t count)
    {
        // Edge values: both zeros, infinity, NaN, very large and very small magnitudes, and
        // 2147483648.5, just past the 32-bit signed range.
        static const double pool[] = {0.0, 1.0, -1.0, 2.5, -3.75, 1e300, -1e300, 1e-7, 1e-8, 0.5, 12345.6789,
                                      1e15, 170.0, -0.0, std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(), 2147483648.5, -1e10};
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i) {
            if (Chance(50))
                values.push_back(pool[Uniform(0, static_cast<int>(std::size(pool)) - 1)]);
            else
                values.push_back(std::uniform_real_distribution<double>(-50.0, 50.0)(m_random));
        }
        return values;
    }

    int Precision() { return std::array{5, 10, 15}[static_cast<std::size_t>(Uniform(0, 2))]; }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Chance(6) holds for the draws 0 to 5 out of 0 to 99, so the argument is a true percentage.
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

private:
    // The list must not be empty, or the upper bound would fall below the lower one. The reference
    // points into the list.
    const std::string& Pick(const std::vector<std::string>& from)
    {
        return from[static_cast<std::size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
    }

    std::string AnyToken()
    {
        switch (Uniform(0, 5)) {
        case 0: return Pick(Numbers);
        case 1: return Pick(Variables);
        case 2: return Pick(InfixOperators);
        case 3: return Pick(PrefixWords);
        case 4: return "(";
        default: return ")";
        }
    }

    // Each draw advances this shared state, so one more or one fewer anywhere changes all later
    // expressions and values.
    std::mt19937_64 m_random;
};

// Comparing bits tells 0.0 from -0.0, which == would not; any two NaNs count as equal whatever
// their bits.
bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The one-pass evaluator must apply the same operations in the same order as the four-stack
// search: same value bits, same final status, across faults, values and precisions.
TEST(Corpus, FastEvaluatorMatchesTheLiteralOne)
{
    CorpusGenerator generator(20261218);
    int evaluated = 0;
    int faulted = 0;
    std::map<std::int32_t, int> codes;
    for (int i = 0; i < 30000; ++i) {
        const std::string expression = generator.Expression();
        const std::int32_t precision = generator.Precision();
        CCalcEngine fast;
        CTestEngine reference;
        fast.SetExpression(expression);
        reference.SetExpression(expression);
        // The second round reuses the analysis with fresh values, so state left behind by the
        // first evaluation would show.
        for (int round = 0; round < 2; ++round) {
            const std::size_t variableCount = static_cast<std::size_t>(fast.m_variableCount);
            // About one round in twenty passes one value too few, provided the expression has a
            // variable.
            const std::vector<double> values =
                generator.Values(generator.Chance(5) && variableCount > 0 ? variableCount - 1 : variableCount);
            const double fastValue = fast.Evaluate(values, precision);
            const double referenceValue = reference.ReferenceEvaluate(values, precision);
            ASSERT_TRUE(SameValue(fastValue, referenceValue))
                << '"' << expression << "\" at " << precision << ": " << fastValue << " vs " << referenceValue;
            ASSERT_EQ(fast.GetStatus().code, reference.GetStatus().code) << '"' << expression << '"';
            ASSERT_EQ(fast.GetStatus().isExpressionError, reference.GetStatus().isExpressionError) << '"' << expression << '"';
            ASSERT_EQ(fast.GetStatus().message, reference.GetStatus().message) << '"' << expression << '"';
            ++evaluated;
            faulted += fast.GetStatusCode() != 0 ? 1 : 0;
            ++codes[fast.GetStatusCode()];
        }
    }
    // The corpus must exercise both sides: plenty of clean results and plenty of faults.
    EXPECT_GT(evaluated - faulted, evaluated / 10);
    EXPECT_GT(faulted, evaluated / 10);
    // An absent code is created with count 0 by the map lookup and so fails the check.
    for (std::int32_t code : {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12})
        EXPECT_GT(codes[code], 10) << "code " << code << " hardly occurs in the corpus";

}

} // namespace
