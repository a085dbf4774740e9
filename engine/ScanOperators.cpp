#include "CalcEngine.h"

std::int32_t CCalcEngine::ScanOperators(std::vector<OperatorEntry>&, std::string&)
{
    return 1;
}
