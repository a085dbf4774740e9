#include "CalcEngine.h"

#include "NumberText.h"

#include <unordered_map>

CCalcEngine::CCalcEngine() = default;

CCalcEngine::CCalcEngine(std::string_view text) : m_expression(text)
{
    Analyse();
}

CCalcEngine::~CCalcEngine() = default;

void CCalcEngine::SetExpression(std::optional<std::string_view> text)
{
    if (!text)
        return;
    m_expression.assign(text->data(), text->size());
    m_operators.clear();
    m_operands.clear();
    m_variables.clear();
    m_operandVariable.clear();
    m_literalValues.clear();
    m_operandCount = 0;
    m_variableCount = 0;
    m_operatorCount = 0;
    m_hasVariableList = false;
    SetStatus(0, 0, "Good!");
    Analyse();
}

std::string CCalcEngine::GetStatusText() const
{
    return (m_status.isExpressionError == 1 ? "Expression Error: " : "Evaluate Error: ") + m_status.message;
}

std::span<const OperandEntry> CCalcEngine::GetVariables() const
{
    return {m_variables.data(), static_cast<std::size_t>(m_variableCount)};
}

void CCalcEngine::SetStatus(std::int32_t code, std::int32_t isExpressionError, std::string message)
{
    m_status.code = code;
    m_status.isExpressionError = isExpressionError;
    m_status.message = std::move(message);
}

int CCalcEngine::Analyse()
{
    // The scans push in ascending position, so they can fill the arrays directly: the stacks
    // would be popped into them in the same order. Reusing the arrays keeps their capacity.
    m_operators.clear();
    m_operands.clear();
    if (ParseExpression(m_operators, m_operands) == 0) {
        m_operators.clear();
        m_operands.clear();
        return 0;
    }
    m_operatorCount = static_cast<std::int32_t>(m_operators.size());
    m_operandCount = static_cast<std::int32_t>(m_operands.size());
    BuildVariables();
    m_hasVariableList = true;
    return 1;
}

int CCalcEngine::ParseExpression(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands)
{
    if (CheckCharacters() != 0)
        return 0;
    std::string work = m_expression;
    ScanOperators(operators, work);
    return ScanOperands(operands, work);
}

void CCalcEngine::BuildVariables()
{
    m_variables.clear();
    m_variables.reserve(m_operands.size());
    m_operandVariable.assign(m_operands.size(), -1);
    m_literalValues.assign(m_operands.size(), 0.0);
    // Keys point into m_operands, which stays as it is until the next analysis.
    std::unordered_map<std::string_view, std::int64_t> indexOfName;
    for (std::size_t i = 0; i < m_operands.size(); ++i) {
        const OperandEntry& operand = m_operands[i];
        if (operand.isNumber != 0) {
            m_literalValues[i] = ReadNumber(operand.text);
            continue;
        }
        const auto [slot, isNew] = indexOfName.try_emplace(operand.text, static_cast<std::int64_t>(m_variables.size()));
        if (isNew)
            m_variables.push_back(operand);
        m_operandVariable[i] = slot->second;
    }
    m_variableCount = static_cast<std::int32_t>(m_variables.size());
}
