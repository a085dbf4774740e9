#include "CalcEngine.h"

double CCalcEngine::ApplyFunction(const OperatorEntry&, const OperandEntry&)
{
    return FailureValue;
}

double CCalcEngine::ApplyOperator(const OperatorEntry&, const OperandEntry&, const OperandEntry&)
{
    return FailureValue;
}

void CCalcEngine::TakeMathError(std::int32_t)
{
}
