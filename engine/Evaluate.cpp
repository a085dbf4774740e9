#include "CalcEngine.h"

#include "NumberText.h"
#include "NumberTextInternal.h"

#include <algorithm>

double CCalcEngine::Evaluate(std::span<const double> values)
{
    if (m_status.code != 0) {
        if (m_status.isExpressionError != 0)
            return FailureValue;
        SetStatus(0, 0, "Good!");
    }
    if (values.size() < static_cast<std::size_t>(m_variableCount)) {
        SetStatus(10, 0, "There are less digital number than variants");
        return FailureValue;
    }

    // A variable's value enters as its value text reads back: rounded to PrecisionDigits.
    std::vector<double>& variableValues = m_variableValues;
    variableValues.resize(static_cast<std::size_t>(m_variableCount));
    for (std::size_t k = 0; k < variableValues.size(); ++k)
        variableValues[k] = RoundToPrecision(values[k]);
    if (m_variableCount == 0 && m_literalValues.size() == m_operands.size()) {
        m_workValues.assign(m_literalValues.begin(), m_literalValues.end());
    } else {
        m_workValues.resize(m_operands.size());
        for (std::size_t i = 0; i < m_operands.size(); ++i) {
            const std::int32_t variable = i < m_operandVariable.size() ? m_operandVariable[i] : -1;
            m_workValues[i] = variable >= 0 ? variableValues[static_cast<std::size_t>(variable)]
                                            : (i < m_literalValues.size() ? m_literalValues[i] : ReadNumber(m_operands[i].text));
        }
    }
    if (m_operandIsNumber.size() != m_operands.size()) {
        m_operandIsNumber.clear();
        for (const OperandEntry& operand : m_operands)
            m_operandIsNumber.push_back(operand.isNumber);
    }
    return ReduceValues(m_operators, m_operandIsNumber, m_workValues);
}

double CCalcEngine::EvaluateStacks(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands)
{
    std::vector<double> values(operands.size());
    std::vector<std::int32_t> isNumber(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        values[i] = ReadNumber(operands[i].text);
        isNumber[i] = operands[i].isNumber;
    }
    return ReduceValues(operators, isNumber, values);
}

// Applies the operators in the order of the leftmost-first search (each step takes the first
// operator whose priority is not below its successor's), but in one pass: pending operators
// form a stack of strictly rising priorities, and an operator arriving with a priority not
// above the top's lets the top go first. An operator's operand is the first operand still
// alive at or after the count of infix operators to its left; an infix operator consumes
// that operand and leaves its result in the next live one.
double CCalcEngine::ReduceValues(std::span<const OperatorEntry> operators, std::span<const std::int32_t> isNumber,
                                 std::vector<double>& values)
{
    const std::size_t operandCount = values.size();
    std::vector<std::size_t>& next = m_nextSurvivor;
    next.resize(operandCount + 1);
    for (std::size_t i = 0; i <= operandCount; ++i)
        next[i] = i;
    auto findSurvivor = [&next](std::size_t i) {
        while (next[i] != i) {
            next[i] = next[next[i]];
            i = next[i];
        }
        return i;
    };

    // Each pending entry is an operator index and the count of infix operators before it.
    std::vector<PendingOperator>& pending = m_pending;
    pending.clear();

    auto apply = [&](const PendingOperator& waiting) -> bool {
        const OperatorEntry& op = operators[waiting.index];
        const std::size_t first = std::min(waiting.infixBefore, operandCount);
        const std::size_t argument = findSurvivor(first);
        if (op.isInfix == 0) {
            if (argument == operandCount) {
                SetStatus(12, 1, "Oprand is less!");
                return false;
            }
            const double result = RefuseNonFinite(ApplyFunctionValue(op.text, values[argument], isNumber[argument]),
                                                  op.text.c_str(), isNumber[argument]);
            values[argument] = RoundToPrecision(result);
            return true;
        }
        if (argument == operandCount) {
            SetStatus(12, 1, "Oprand less!");
            return false;
        }
        const std::size_t right = findSurvivor(argument + 1);
        if (right == operandCount) {
            SetStatus(12, 1, "Oprand less!");
            return false;
        }
        const double result = RefuseNonFinite(
            ApplyOperatorValue(op.text, values[argument], values[right], isNumber[right]), op.text.c_str(),
            isNumber[right]);
        values[right] = RoundToPrecision(result);
        next[argument] = argument + 1;
        return true;
    };

    std::size_t infixSoFar = 0;
    for (std::size_t j = 0; j < operators.size(); ++j) {
        while (!pending.empty() && operators[pending.back().index].priority >= operators[j].priority) {
            if (!apply(pending.back()))
                return FailureValue;
            pending.pop_back();
        }
        pending.push_back({j, infixSoFar});
        if (operators[j].isInfix != 0)
            ++infixSoFar;
    }
    while (!pending.empty()) {
        if (!apply(pending.back()))
            return FailureValue;
        pending.pop_back();
    }

    if (operandCount < infixSoFar || operandCount - infixSoFar != 1) {
        SetStatus(12, 1, "Oprand is less or more!");
        return FailureValue;
    }
    // Without operators the lone operand is the result, refused like one when it read as no
    // finite number (a literal of hundreds of digits, a value box holding 1e999).
    const std::size_t result = findSurvivor(0);
    return RefuseNonFinite(values[result], "", isNumber[result]);
}
