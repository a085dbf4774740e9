#include "DisplayText.h"

#include "CalcEngine.h"
#include "NumberText.h"

std::string DisplayText(const CCalcEngine& engine, double value)
{
    if (engine.GetStatusCode() != 0)
        return engine.GetStatusText();
    return engine.m_variableCount > 0 ? FormatValueText(value) : FormatResultText(value);
}
