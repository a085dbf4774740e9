#include "CalcEngine.h"

std::string CCalcEngine::GetSubstitutedExpression(std::span<const double>) const
{
    return m_expression;
}
