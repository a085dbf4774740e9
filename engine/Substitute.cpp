/*
 * Rebuilds the expression with each variable replaced by the text of its value, while number
 * literals and whatever stands between operands are copied unchanged. It walks the operands once,
 * which relies on their being in text order.
 */
#include "CalcEngine.h"

#include "NumberText.h"

std::string CCalcEngine::GetSubstitutedExpression(std::span<const double> values, std::int32_t precision) const
{
    if (values.size() < static_cast<std::size_t>(m_variableCount))
        return m_expression;

    std::vector<std::string> valueTexts(static_cast<std::size_t>(m_variableCount));
    for (std::size_t k = 0; k < valueTexts.size(); ++k) {
        const std::string valueText = FormatValueText(values[k], precision);
        // Brackets keep a negative value whole: x^2 at -3 with precision 5 becomes (-3.00000)^2,
        // where a bare leading minus would be applied after the power.
        valueTexts[k] = values[k] < 0 ? "(" + valueText + ")" : valueText;
    }

    std::string text;
    text.reserve(m_expression.size() + m_operands.size() * 4);
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < m_operands.size(); ++i) {
        const OperandRecord& operand = m_operands[i];
        if (operand.position > pieceStart)
            text.append(m_expression, pieceStart, operand.position - pieceStart);
        if (operand.variable != NotVariable)
            text += valueTexts[operand.variable];
        else
            text.append(m_expression, operand.position, operand.length);
        pieceStart = operand.position + operand.length;
    }
    if (pieceStart < m_expression.size())
        text.append(m_expression, pieceStart);
    return text;
}
