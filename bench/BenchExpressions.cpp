/*
 * Supplies the benchmarks' input: two fixed tables of expressions, each spelled for Numora and for
 * its peers, and builders that make expressions of a chosen size. Two chain builders repeat a unit
 * that leaves the running value where it was, RisingChain cycles through operators and digits, and
 * ChainOfLength cuts its text from OperatorChain. The builders return a new string per call, while
 * the tables are handed out by reference.
 */
#include "BenchExpressions.h"

// The static is built on the first call, so KeystrokeBench can read the table while its own
// globals are still being initialised.
const std::vector<KeystrokeCase>& KeystrokeCases()
{
    static const std::vector<KeystrokeCase> cases = {
        {"2+3*4", "2+3*4", "2+3*4", {}},
        {"(2+3)*4", "(2+3)*4", "(2+3)*4", {}},
        {"2^3^2", "2^3^2", "(2^3)^2", {}},
        {"sin(0.5)+cos(0.5)^2", "sin(0.5)+cos(0.5)^2", "sin(0.5)+cos(0.5)^2", {}},
        {"sqrt(16)+log100", "sqrt(16)+log100", "sqrt(16)+log10(100)", {}},
        {"x*2+y", "x*2+y", "x*2+y", {1.5, -3.0}},
        {"-2^2", "-2^2", "-2^2", {}},
        {"((1+2)*(3+4))/(5-6)", "((1+2)*(3+4))/(5-6)", "((1+2)*(3+4))/(5-6)", {}},
        {"mixed, 60 characters", "-2^2+(2+3)*4+2^3^2+sin(0.5)+cos(0.5)^2+sqrt(16)+log100+x*2+y",
         "-2^2+(2+3)*4+(2^3)^2+sin(0.5)+cos(0.5)^2+sqrt(16)+log10(100)+x*2+y", {1.5, -3.0}},
    };
    return cases;
}

// Names and values pair up by position. InstructionCount picks a case by its index here, so a new
// order changes what an index measures.
const std::vector<FloorCase>& FloorCases()
{
    static const std::vector<FloorCase> cases = {
        {"2+3*4", "2+3*4", "2+3*4", {}, {}},
        {"60-character mix", "-2^2+(2+3)*4+2^3^2+sin(0.5)+cos(0.5)^2+sqrt(16)+log100+x*2+y",
         "-2^2+(2+3)*4+(2^3)^2+sin(0.5)+cos(0.5)^2+sqrt(16)+log10(100)+x*2+y", {"x", "y"}, {1.5, -3.0}},
        {"1 variable", "2*x+3", "2*x+3", {"x"}, {1.5}},
        {"10 variables", "V1+V2*V3-V4/V5+V6*V7-V8/V9+V10", "V1+V2*V3-V4/V5+V6*V7-V8/V9+V10",
         {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "V10"},
         {1.5, 2.0, 3.0, 4.0, 8.0, 0.5, 6.0, 9.0, 3.0, 7.25}},
    };
    return cases;
}

std::string OperatorChain(std::size_t operators)
{
    static constexpr std::string_view unit = "+6*4-48/2";
    std::string text;
    text.reserve(1 + operators / 4 * unit.size() + unit.size());
    text += '1';
    // Seven operators give one whole unit and 7 bytes of the next: 1+6*4-48/2+6*4-48.
    for (std::size_t i = 0; i < operators / 4; ++i)
        text += unit;
    // The unit's first k operators end just before the operator at offset 2k.
    static constexpr std::size_t prefix[] = {0, 2, 4, 7};
    text += unit.substr(0, prefix[operators % 4]);
    return text;
}

std::string LargeValueChain(std::size_t operators)
{
    // 0.1234*7 is 0.8638, so a whole unit adds nothing to the value.
    static constexpr std::string_view unit = "+0.1234*7-0.8638/1";
    std::string text = "1234567890123.4567";
    text.reserve(text.size() + operators / 4 * unit.size() + unit.size());
    for (std::size_t i = 0; i < operators / 4; ++i)
        text += unit;
    // The unit's first k operators end just before the operator at these offsets.
    static constexpr std::size_t prefix[] = {0, 7, 9, 16};
    text += unit.substr(0, prefix[operators % 4]);
    return text;
}

std::string RisingChain(std::size_t operators)
{
    static constexpr std::string_view symbols = "+*-/";
    std::string text;
    text.reserve(1 + 2 * operators);
    text += '1';
    for (std::size_t i = 0; i < operators; ++i) {
        text += symbols[i % 4];
        text += static_cast<char>('1' + (i + 1) % 9);
    }
    return text;
}

std::string ChainOfLength(std::size_t length)
{
    // An operator brings at least 2 bytes, so the chain is longer than length and resize only
    // cuts.
    std::string text = OperatorChain(length / 2 + 4);
    text.resize(length);
    // A cut just after an operator turns it into a digit: length 6 leaves 1+6*4- and gives 1+6*41.
    if (!text.empty() && (text.back() < '0' || text.back() > '9'))
        text.back() = '1';
    return text;
}

std::string NestedBrackets(std::size_t depth)
{
    std::string text;
    // A level takes 3 bytes to open and 1 to close: depth 2 gives (1-(1-1)).
    text.reserve(4 * depth + 1);
    for (std::size_t i = 0; i < depth; ++i)
        text += "(1-";
    text += '1';
    text.append(depth, ')');
    return text;
}

std::string DistinctVariables(std::size_t count)
{
    std::string text;
    text.reserve(count * 9);
    for (std::size_t i = 1; i <= count; ++i) {
        if (i > 1)
            text += i % 2 == 0 ? '-' : '+';
        // Capital letters only: every lowercase e would be read as the constant e.
        text += 'V';
        text += std::to_string(i);
    }
    return text;
}
