/*
 * Returns 1 and leaves both the entries and the text untouched.
 */
#include "CalcEngine.h"

std::int32_t CCalcEngine::ScanOperands(std::vector<OperandEntry>&, const std::string&)
{
    return 1;
}
