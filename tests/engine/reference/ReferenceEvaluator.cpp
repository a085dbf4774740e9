/*
 * Evaluates the expression by way of texts. The analysis turns m_expression into operator and
 * operand entries, ReferenceEvaluate puts value texts in place of the variables, and
 * ReferenceStacks reduces the two stacks one operation at a time until a single operand is left.
 * Failures are reported through m_status together with FailureValue.
 */
#include "TestEngine.h"

#include "MathError.h"
#include "NumberText.h"
#include "Status.h"

#include <cmath>

// The order is fixed: ScanOperators overwrites what it consumes in work, and ScanOperands finds
// its operands between those marks. A failure in the operand scan leaves the operators already
// filled in.
int CTestEngine::ParseExpression(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands)
{
    if (CheckCharacters() != 0)
        return 0;
    std::string work = m_expression;
    ScanOperators(operators, work);
    return ScanOperands(operands, work);
}

CTestEngine::LiteralAnalysis CTestEngine::AnalyseLiterally()
{
    // The stages report through m_status, so it is put aside and reset first; what stands there
    // afterwards belongs to this analysis alone.
    const CalcStatus kept = m_status;
    SetStatus(Status::Good, 0);
    LiteralAnalysis analysis;
    if (ParseExpression(analysis.operators, analysis.operands) == 0) {
        analysis.operators.clear();
        analysis.operands.clear();
    } else {
        // Variables are listed in order of first appearance. That order matters, since
        // ReferenceEvaluate uses the index in this list as the index into values.
        for (const OperandEntry& operand : analysis.operands) {
            bool listed = false;
            for (const OperandEntry& variable : analysis.variables)
                listed = listed || variable == operand;
            if (!listed && operand.isNumber == 0)
                analysis.variables.push_back(operand);
        }
    }
    analysis.status = m_status;
    m_status = kept;
    return analysis;
}

double CTestEngine::ReferenceEvaluate(std::span<const double> values, std::int32_t precision)
{
    // A status marked as an expression error blocks evaluation until something else changes it;
    // one without that mark is cleared, and the evaluation goes ahead.
    if (m_status.code != 0) {
        if (m_status.isExpressionError != 0)
            return FailureValue;
        SetStatus(Status::Good, 0);
    }
    if (values.size() < static_cast<std::size_t>(m_variableCount)) {
        SetStatus(Status::FewerValuesThanVariables, 0);
        return FailureValue;
    }
    const LiteralAnalysis analysis = AnalyseLiterally();
    // Stacks grow at the back; pushing from the last entry to the first puts the first on top.
    std::vector<OperatorEntry> operatorWork;
    for (std::size_t i = analysis.operators.size(); i-- > 0;)
        operatorWork.push_back(analysis.operators[i]);
    std::vector<OperandEntry> operandWork;
    for (std::size_t i = analysis.operands.size(); i-- > 0;) {
        OperandEntry copy = analysis.operands[i];
        for (std::size_t k = 0; k < analysis.variables.size(); ++k) {
            if (copy == analysis.variables[k]) {
                // Only the text changes. isNumber stays 0, so the arithmetic still sees that this
                // operand came from a variable.
                copy.text = FormatValueText(values[static_cast<std::size_t>(k)], precision);
                break;
            }
        }
        operandWork.push_back(copy);
    }
    return ReferenceStacks(operatorWork, operandWork, precision);
}

// Each round carries out one operation, the leftmost whose right neighbour does not bind tighter,
// and then starts again from the left. For "2+3*4", the "+" and the 2 are held, 3*4 leaves 12 in
// the slot of the 4, the held entries return, and the next round computes 2+12.
double CTestEngine::ReferenceStacks(std::vector<OperatorEntry>& operatorWork, std::vector<OperandEntry>& operandWork,
                                    std::int32_t precision)
{
    std::vector<OperatorEntry> operatorHold;
    std::vector<OperandEntry> operandHold;
    for (;;) {
        if (operatorWork.empty()) {
            if (operandWork.size() == 1) {
                // A lone operand that reads as no finite number is refused as a result would be.
                const double value = ReadNumber(operandWork.back().text);
                if (std::isnan(value)) {
                    SetStatus(DomainError, operandWork.back().isNumber, "Argument domain error.");
                    return FailureValue;
                }
                if (std::isinf(value)) {
                    SetStatus(OverflowError, operandWork.back().isNumber, "Overflow range error.");
                    return FailureValue;
                }
                return value;
            }
            // Reached with no operand at all, as for an empty expression, and with several that no
            // operator joins, as in "(2)(3)".
            SetStatus(Status::OperandCountWrong, 1);
            return FailureValue;
        }

        OperatorEntry candidate = operatorWork.back();
        operatorWork.pop_back();
        // The comparison is strict, so equal priorities are taken from left to right: 8-3-2
        // becomes 5-2, not 8-1.
        while (!operatorWork.empty() && operatorWork.back().priority > candidate.priority) {
            operatorHold.push_back(candidate);
            // Only an infix operator has an operand to its left to put aside. In "-2^2" the sign
            // is held alone, leaving both operands for the "^".
            if (candidate.isInfix == 1 && !operandWork.empty()) {
                operandHold.push_back(operandWork.back());
                operandWork.pop_back();
            }
            candidate = operatorWork.back();
            operatorWork.pop_back();
        }

        if (candidate.isInfix == 0) {
            if (operandWork.empty()) {
                SetStatus(Status::FunctionWithoutOperand, 1);
                return FailureValue;
            }
            const double result = ApplyFunction(candidate, operandWork.back());
            operandWork.back().text = FormatValueText(result, precision);
        } else {
            if (operandWork.empty()) {
                SetStatus(Status::InfixWithoutOperand, 1);
                return FailureValue;
            }
            const OperandEntry left = operandWork.back();
            operandWork.pop_back();
            if (operandWork.empty()) {
                SetStatus(Status::InfixWithoutOperand, 1);
                return FailureValue;
            }
            const double result = ApplyOperator(candidate, left, operandWork.back());
            // The result takes over the right operand's entry, keeping its isNumber and position.
            // Later steps read it back from this text, so precision acts on each intermediate
            // result.
            operandWork.back().text = FormatValueText(result, precision);
        }

        // Last held is first returned, which restores the original order on both stacks.
        while (!operatorHold.empty()) {
            operatorWork.push_back(operatorHold.back());
            operatorHold.pop_back();
        }
        while (!operandHold.empty()) {
            operandWork.push_back(operandHold.back());
            operandHold.pop_back();
        }
    }
}
