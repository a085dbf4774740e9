#include "CalcEngine.h"

double CCalcEngine::Evaluate(std::span<const double>)
{
    return FailureValue;
}

double CCalcEngine::EvaluateStacks(std::vector<OperatorEntry>&, std::vector<OperandEntry>&)
{
    return FailureValue;
}
