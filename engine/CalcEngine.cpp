/*
 * Takes an expression from text to analysed records and hands these out as entries. SetExpression
 * stores the text and resets the counts and status, then Analyse fills the records and the
 * variable list or, on a fault, empties them. Operand records hold places in m_expression, not
 * text, so they fit only the string they were made from.
 */
#include "CalcEngine.h"

#include "OperatorKind.h"
#include "Status.h"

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
    // Analyse sets the counts and the list flag only on success, so they must be reset here for a
    // failed analysis to leave zeros.
    m_operandCount = 0;
    m_variableCount = 0;
    m_operatorCount = 0;
    m_hasVariableList = false;
    m_status.code = 0;
    m_status.isExpressionError = 0;
    // Mostly it already says so: the last text analysed and evaluated without a fault.
    if (m_status.message != EntryOf(Status::Good).message)
        m_status.message.assign(EntryOf(Status::Good).message);
    Analyse();
}

std::string CCalcEngine::GetStatusText() const
{
    return (m_status.isExpressionError == 1 ? "Expression Error: " : "Evaluate Error: ") + m_status.message;
}

std::vector<OperatorEntry> CCalcEngine::GetOperators() const
{
    std::vector<OperatorEntry> entries;
    entries.reserve(m_operators.size());
    for (const OperatorRecord& op : m_operators)
        entries.push_back({std::string(TextOf(op.kind)), op.priority, op.isInfix, op.position});
    return entries;
}

std::vector<OperandEntry> CCalcEngine::GetOperands() const
{
    std::vector<OperandEntry> entries;
    entries.reserve(m_operands.size());
    for (const OperandRecord& operand : m_operands) {
        // In "2*x" the operand x has position 2 and length 1, which gives {"x", 0, 2}; the 2
        // carries NotVariable and gives {"2", 1, 0}.
        entries.push_back({m_expression.substr(operand.position, operand.length),
                           operand.variable == NotVariable ? 1 : 0, operand.position});
    }
    return entries;
}

void CCalcEngine::SetStatus(std::int32_t code, std::int32_t isExpressionError, std::string message)
{
    m_status.code = code;
    m_status.isExpressionError = isExpressionError;
    m_status.message = std::move(message);
}

void CCalcEngine::SetStatus(Status status, std::int32_t isExpressionError)
{
    const StatusEntry& entry = EntryOf(status);
    m_status.code = entry.code;
    m_status.isExpressionError = isExpressionError;
    m_status.message.assign(entry.message);
}

void CCalcEngine::SetStatus(Status status, std::int32_t isExpressionError, std::string message)
{
    SetStatus(EntryOf(status).code, isExpressionError, std::move(message));
}

int CCalcEngine::Analyse()
{
    // The pass has already put its fault into the status. Operands and names found before the
    // fault are dropped, so no half-analysed expression remains; the callers here ignore the
    // return value.
    if (!AnalyseInOnePass()) {
        m_operators.clear();
        m_operands.clear();
        StartVariableList();
        return 0;
    }
    m_operatorCount = static_cast<std::int32_t>(m_operators.size());
    m_operandCount = static_cast<std::int32_t>(m_operands.size());
    m_variableCount = static_cast<std::int32_t>(m_variableNames.size());
    m_hasVariableList = true;
    return 1;
}
