// One step of an operator on values, shared by both reductions so that they round and
// refuse alike. Inline: it is the inner step of every evaluation.
#pragma once

#include "CalcEngine.h"
#include "NumberTextInternal.h"
#include "OperatorKind.h"

#include <cmath>

__attribute__((always_inline)) inline double CCalcEngine::InfixStep(OperatorKind kind, double left, double right,
                                                                    std::int32_t rightIsNumber, std::int32_t precision)
{
    // Add, subtract and multiply are done here: besides a result past the double range they
    // have nothing to refuse.
    double result;
    switch (kind) {
    case OperatorKind::Plus:
        result = left + right;
        break;
    case OperatorKind::Minus:
        result = left - right;
        break;
    case OperatorKind::Times:
        result = left * right;
        break;
    default:
        result = ApplyOperatorValue(kind, left, right, rightIsNumber);
        break;
    }
    if (!std::isfinite(result))
        result = RefuseResult(result, TextOf(kind).data(), rightIsNumber);
    return RoundToPrecision(result, precision);
}

__attribute__((always_inline)) inline double CCalcEngine::PrefixStep(OperatorKind kind, double x, std::int32_t isNumber,
                                                                     std::int32_t precision)
{
    double result = ApplyFunctionValue(kind, x, isNumber);
    if (!std::isfinite(result))
        result = RefuseResult(result, TextOf(kind).data(), isNumber);
    return RoundToPrecision(result, precision);
}
