#include "CalcEngine.h"

#include "NumberText.h"

#include <functional>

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
    // The scans overwrite the entries of the last analysis in place rather than destroy and
    // rebuild them: a long text then costs one pass over its entries instead of two.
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
    // The variable list is built as the operand scan finds each operand, while its entry is
    // still in the cache; a long text then costs one pass over its operands instead of two.
    StartVariableList();
    m_listingOperands = true;
    const int parsed = ParseExpression(m_operators, m_operands);
    m_listingOperands = false;
    if (parsed == 0) {
        m_operators.clear();
        m_operands.clear();
        StartVariableList();
        return 0;
    }
    m_operatorCount = static_cast<std::int32_t>(m_operators.size());
    m_operandCount = static_cast<std::int32_t>(m_operands.size());
    m_variableCount = static_cast<std::int32_t>(m_variables.size());
    m_hasVariableList = true;
    return 1;
}

int CCalcEngine::ParseExpression(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands)
{
    if (CheckCharacters() != 0)
        return 0;
    m_work.assign(m_expression);
    ScanOperators(operators, m_work);
    return ScanOperands(operands, m_work);
}

void CCalcEngine::StartVariableList()
{
    m_variables.clear();
    m_operandVariable.clear();
    m_literalValues.clear();
    m_operandIsNumber.clear();
    m_nameTable.assign(16, 0);
}

// Adds the next operand to the variable list. The names seen so far are kept in an
// open-addressed table, at most half full and doubled when it would fill further: each slot
// holds the high half of the name's hash, which also picks its place, and 1 + the name's index
// in m_variables; 0 marks an empty slot.
void CCalcEngine::ListOperand(const OperandEntry& operand)
{
    m_operandIsNumber.push_back(operand.isNumber);
    if (operand.isNumber != 0) {
        m_literalValues.push_back(ReadNumber(operand.text));
        m_operandVariable.push_back(-1);
        return;
    }
    m_literalValues.push_back(0.0);

    std::size_t mask = m_nameTable.size() - 1;
    auto placeOf = [&mask](std::uint64_t entry) { return static_cast<std::size_t>(entry >> 32) & mask; };
    if (2 * (m_variables.size() + 1) > m_nameTable.size()) {
        std::vector<std::uint64_t> larger(2 * m_nameTable.size(), 0);
        mask = larger.size() - 1;
        for (const std::uint64_t entry : m_nameTable) {
            if (entry == 0)
                continue;
            std::size_t slot = placeOf(entry);
            while (larger[slot] != 0)
                slot = (slot + 1) & mask;
            larger[slot] = entry;
        }
        m_nameTable.swap(larger);
    }
    const std::uint64_t tag = std::hash<std::string_view>()(operand.text) & 0xffffffff00000000ULL;
    std::size_t slot = placeOf(tag);
    while (true) {
        const std::uint64_t entry = m_nameTable[slot];
        if (entry == 0) {
            m_nameTable[slot] = tag | (m_variables.size() + 1);
            m_operandVariable.push_back(static_cast<std::int32_t>(m_variables.size()));
            m_variables.push_back(operand);
            return;
        }
        const std::size_t index = static_cast<std::size_t>(entry & 0xffffffffULL) - 1;
        if ((entry & 0xffffffff00000000ULL) == tag && m_variables[index].text == operand.text) {
            m_operandVariable.push_back(static_cast<std::int32_t>(index));
            return;
        }
        slot = (slot + 1) & mask;
    }
}
