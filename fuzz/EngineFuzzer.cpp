// libFuzzer entry point for the expression engine. The expression comes from the front of the
// input; the precision, the number of values and the values themselves from its back, so that a
// seed file reads as the expression it holds. Every call the window makes on an expression is
// made here too, and the engine's own invariants are checked after each one. On texts short
// enough for it, the analysis as first written and the four-stack text evaluator must agree
// with the engine byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CalcEngine.h"
#include "NumberText.h"
#include "TestEngine.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Require(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

// Values a user can get into a value box: atof of "1e999", "nan", "-0", a 400-digit number and
// the like, besides any bit pattern at all.
double PickValue(FuzzedDataProvider& input)
{
    static const double special[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1e308, -1e308, 1e-308, 4.9e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        9999999.0, 1e15, 123456789012345678.0, 2147483648.0, -2147483649.0,
    };
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return special[input.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
    case 1: {
        std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    default:
        return static_cast<double>(input.ConsumeIntegral<std::int32_t>()) / 1000.0;
    }
}

bool SameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

bool IsResultText(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (digits == 0)
        return false;
    if (i == text.size())
        return true;
    if (text[i++] != '.')
        return false;
    std::size_t decimals = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++decimals;
    return i == text.size() && decimals >= 1 && decimals <= 13 && text.back() != '0';
}

void CheckAnalysis(const CCalcEngine& engine)
{
    const std::string& expression = engine.GetExpression();
    const CalcStatus& status = engine.GetStatus();
    if (status.code != 0) {
        Require(status.isExpressionError == 1, "an analysis fault is an expression error");
        Require(engine.m_variableCount == 0, "a failed analysis leaves no variables");
        Require(!engine.HasVariableList(), "a failed analysis leaves no variable list");
        Require(engine.GetOperators().empty() && engine.GetOperands().empty(), "a failed analysis leaves no arrays");
        return;
    }
    Require(engine.HasVariableList(), "a successful analysis has a variable list");
    auto variables = engine.GetVariables();
    Require(variables.size() == static_cast<std::size_t>(engine.m_variableCount), "variable count");
    Require(variables.size() <= engine.GetOperands().size(), "more variables than operands");
    std::set<std::string> names;
    for (const OperandEntry& variable : variables) {
        Require(variable.isNumber == 0, "a variable is not a number");
        Require(!variable.text.empty(), "a variable has a name");
        Require(names.insert(variable.text).second, "variables are distinct");
    }
    std::size_t previous = 0;
    for (const OperandEntry& operand : engine.GetOperands()) {
        Require(operand.position >= previous, "operands in ascending position");
        Require(operand.position + operand.text.size() <= expression.size(), "operand inside the text");
        Require(expression.compare(operand.position, operand.text.size(), operand.text) == 0, "operand as written");
        previous = operand.position + operand.text.size();
    }
    previous = 0;
    for (const OperatorEntry& op : engine.GetOperators()) {
        Require(op.position >= previous, "operators in ascending position");
        Require(op.position + op.text.size() <= expression.size(), "operator inside the text");
        previous = op.position;
    }
}

bool SameStatus(const CalcStatus& a, const CalcStatus& b)
{
    return a.code == b.code && a.isExpressionError == b.isExpressionError && a.message == b.message;
}

void CheckAgainstLiteralAnalysis(const CCalcEngine& engine, CTestEngine& reference)
{
    const CTestEngine::LiteralAnalysis literal = reference.AnalyseLiterally();
    Require(SameStatus(engine.GetStatus(), literal.status), "the status of the analysis as first written");
    const std::vector<OperatorEntry> operators = engine.GetOperators();
    Require(operators.size() == literal.operators.size(), "the operators of the analysis as first written");
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const OperatorEntry& a = operators[i];
        const OperatorEntry& b = literal.operators[i];
        Require(a.text == b.text && a.priority == b.priority && a.isInfix == b.isInfix && a.position == b.position,
                "an operator of the analysis as first written");
    }
    const std::vector<OperandEntry> operands = engine.GetOperands();
    Require(operands.size() == literal.operands.size(), "the operands of the analysis as first written");
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const OperandEntry& a = operands[i];
        const OperandEntry& b = literal.operands[i];
        Require(a.text == b.text && a.isNumber == b.isNumber && a.position == b.position,
                "an operand of the analysis as first written");
    }
    const auto variables = engine.GetVariables();
    Require(variables.size() == literal.variables.size(), "the variables of the analysis as first written");
    for (std::size_t i = 0; i < variables.size(); ++i)
        Require(variables[i].text == literal.variables[i].text && variables[i].position == literal.variables[i].position,
                "a variable of the analysis as first written");
}

// The four-stack evaluator repeats its search at every step: beyond this the fuzzer would wait.
constexpr std::size_t ReferenceLimit = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    static const std::int32_t precisions[] = {5, 10, 15};
    const std::int32_t precision = precisions[input.ConsumeIntegralInRange<int>(0, 2)];
    const int countMode = input.ConsumeIntegralInRange<int>(0, 7);
    const std::string expression = input.ConsumeRemainingBytesAsString();

    // A second provider over the same bytes feeds the values, so that the expression keeps every byte.
    FuzzedDataProvider valueInput(data, size);

    CCalcEngine engine;
    engine.SetExpression(expression);
    CheckAnalysis(engine);
    CTestEngine reference;
    const bool withReference = expression.size() <= ReferenceLimit;
    if (withReference) {
        reference.SetExpression(expression);
        CheckAgainstLiteralAnalysis(engine, reference);
    }
    Require(engine.GetExpression() == expression, "the expression is kept as given");

    // Mostly one value per variable, as the window passes them; sometimes one too few or too many.
    std::size_t count = static_cast<std::size_t>(engine.m_variableCount);
    if (countMode == 6 && count > 0)
        --count;
    else if (countMode == 7)
        ++count;
    std::vector<double> values(count);
    for (double& value : values)
        value = PickValue(valueInput);

    const double first = engine.Evaluate(values, precision);
    const CalcStatus afterFirst = engine.GetStatus();
    if (withReference) {
        Require(SameValue(first, reference.ReferenceEvaluate(values, precision)), "the value of the text evaluator");
        Require(SameStatus(afterFirst, reference.GetStatus()), "the status of the text evaluator");
    }
    Require(!engine.GetStatusText().empty(), "a status text");
    // Evaluating again with the same values must give the same answer: nothing may stay pending.
    const double second = engine.Evaluate(values, precision);
    const CalcStatus& afterSecond = engine.GetStatus();
    Require(afterFirst.code == afterSecond.code && afterFirst.isExpressionError == afterSecond.isExpressionError
                && afterFirst.message == afterSecond.message,
        "the same status on a second evaluation");
    if (afterFirst.code == 0) {
        Require(SameValue(first, second), "the same value on a second evaluation");
        // No infinity or NaN passes for a result: a success always has a plain number to show.
        Require(std::isfinite(first), "a successful evaluation gives a finite number");
        Require(IsResultText(FormatResultText(first, precision)), "a result text is a plain number");
    }

    const std::string substituted = engine.GetSubstitutedExpression(values, precision);
    if (values.size() < static_cast<std::size_t>(engine.m_variableCount))
        Require(substituted == expression, "too few values leave the expression as written");

    (void)ReadNumber(expression);
    return 0;
}
