#include "CalcEngine.h"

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
    return 0;
}

int CCalcEngine::ParseExpression(std::vector<OperatorEntry>&, std::vector<OperandEntry>&)
{
    return 0;
}
