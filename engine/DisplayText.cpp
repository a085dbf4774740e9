/*
 * Turns an evaluation's outcome into text, a non-zero status taking the number's place.
 */
#include "DisplayText.h"

#include "CalcEngine.h"
#include "NumberText.h"

std::string DisplayText(const CCalcEngine& engine, double value, std::int32_t precision)
{
    if (engine.GetStatusCode() != 0)
        return engine.GetStatusText();
    // At precision 3, 2.5 shows as 2.500 with variables and as 2.5 without.
    return engine.m_variableCount > 0 ? FormatValueText(value, precision) : FormatResultText(value, precision);
}
