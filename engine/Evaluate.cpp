#include "CalcEngine.h"

#include "NumberText.h"
#include "NumberTextInternal.h"
#include "OperatorKind.h"
#include "ReductionSteps.h"
#include "Status.h"

#include <algorithm>
#include <cmath>

double CCalcEngine::Evaluate(std::span<const double> values, std::int32_t precision)
{
    if (m_status.code != 0) {
        if (m_status.isExpressionError != 0)
            return FailureValue;
        SetStatus(Status::Good, 0);
    }
    if (values.size() < static_cast<std::size_t>(m_variableCount)) {
        SetStatus(Status::FewerValuesThanVariables, 0);
        return FailureValue;
    }

    // A variable's value enters as its value text reads back: rounded to precision decimals. A
    // number literal enters as written.
    std::vector<double>& variableValues = m_variableValues;
    variableValues.resize(static_cast<std::size_t>(m_variableCount));
    for (std::size_t k = 0; k < variableValues.size(); ++k)
        variableValues[k] = RoundToPrecision(values[k], precision);
    if (m_operands.size() == m_operators.size() - m_prefixOperators + 1)
        return ReduceOnStack(precision);
    m_workValues.resize(m_operands.size());
    const char* const text = m_expression.data();
    for (std::size_t i = 0; i < m_operands.size(); ++i) {
        const OperandRecord& operand = m_operands[i];
        m_workValues[i] = operand.variable != NotVariable
            ? variableValues[operand.variable]
            : ReadNumberLiteral(std::string_view(text + operand.position, operand.length));
    }
    return ReduceValues({m_operators.data(), m_operators.size()}, {m_operands.data(), m_operands.size()}, m_workValues,
                        precision);
}

// Applies the operators in the order of the leftmost-first search (each step takes the first
// operator whose priority is not below its successor's), but in one pass: pending operators
// form a stack of strictly rising priorities, and an operator arriving with a priority not
// above the top's lets the top go first. An operator's operand is the first operand still
// alive at or after the count of infix operators to its left; an infix operator consumes
// that operand and leaves its result in the next live one.
double CCalcEngine::ReduceValues(std::span<const OperatorRecord> operators, std::span<const OperandRecord> operands,
                                 std::vector<double>& values, std::int32_t precision)
{
    const std::size_t operandCount = values.size();
    m_nextSurvivor.resize(operandCount + 1);
    // Raw pointers and a local stack top: the calls on the failure paths would otherwise make
    // the compiler reload the vectors' ends at every step.
    std::uint32_t* const next = m_nextSurvivor.data();
    for (std::size_t i = 0; i <= operandCount; ++i)
        next[i] = static_cast<std::uint32_t>(i);
    auto findSurvivor = [next](std::size_t i) {
        while (next[i] != i) {
            next[i] = next[next[i]];
            i = next[i];
        }
        return i;
    };
    auto isNumber = [&operands](std::size_t i) { return operands[i].variable == NotVariable ? 1 : 0; };

    PendingOperator* pending = m_pending.data();
    std::size_t pendingCount = 0;
    std::size_t pendingRoom = m_pending.size();

    auto apply = [&](const PendingOperator& waiting) __attribute__((always_inline)) -> bool {
        const OperatorRecord& op = operators[waiting.index];
        const std::size_t first = std::min<std::size_t>(waiting.infixBefore, operandCount);
        const std::size_t argument = findSurvivor(first);
        if (op.isInfix == 0) {
            if (argument == operandCount) {
                SetStatus(Status::FunctionWithoutOperand, 1);
                return false;
            }
            values[argument] = PrefixStep(op.kind, values[argument], isNumber(argument), precision);
            return true;
        }
        if (argument == operandCount) {
            SetStatus(Status::InfixWithoutOperand, 1);
            return false;
        }
        const std::size_t right = findSurvivor(argument + 1);
        if (right == operandCount) {
            SetStatus(Status::InfixWithoutOperand, 1);
            return false;
        }
        values[right] = InfixStep(op.kind, values[argument], values[right], isNumber(right), precision);
        next[argument] = static_cast<std::uint32_t>(argument + 1);
        return true;
    };

    std::uint32_t infixSoFar = 0;
    for (std::size_t j = 0; j < operators.size(); ++j) {
        const std::uint32_t priority = operators[j].priority;
        while (pendingCount != 0 && operators[pending[pendingCount - 1].index].priority >= priority) {
            if (!apply(pending[pendingCount - 1]))
                return FailureValue;
            --pendingCount;
        }
        if (pendingCount == pendingRoom) {
            // Grown as deep as the nesting goes, never ahead of it: the pages stay untouched.
            m_pending.resize(std::max<std::size_t>(16, 2 * pendingRoom));
            pending = m_pending.data();
            pendingRoom = m_pending.size();
        }
        pending[pendingCount++] = {static_cast<std::uint32_t>(j), infixSoFar};
        infixSoFar += operators[j].isInfix;
    }
    while (pendingCount != 0) {
        if (!apply(pending[pendingCount - 1]))
            return FailureValue;
        --pendingCount;
    }

    if (operandCount < infixSoFar || operandCount - infixSoFar != 1) {
        SetStatus(Status::OperandCountWrong, 1);
        return FailureValue;
    }
    // Without operators the lone operand is the result, refused like one when it read as no
    // finite number (a literal of hundreds of digits, a value box holding 1e999).
    const std::size_t result = findSurvivor(0);
    return RefuseNonFinite(values[result], "", isNumber(result));
}
