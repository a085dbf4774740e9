#include "CalcEngine.h"

#include "MathError.h"
#include "NumberText.h"
#include "NumberTextInternal.h"
#include "OperatorKind.h"
#include "Status.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double NearZero = 1e-7;
constexpr double PiConstant = 3.14159265358979;
constexpr double EConstant = 2.71828182845905;
constexpr int MaxCountDecimals = 15;

constexpr double Int32Low = -2147483649.0;
constexpr double Int32High = 2147483648.0;

// x truncated toward zero to a 32-bit integer; outside that range the integer part stays a
// double, so nothing is undefined and large values keep their size.
double TruncateToInteger(double x)
{
    if (x > Int32Low && x < Int32High)
        return static_cast<double>(static_cast<std::int32_t>(x));
    return std::trunc(x);
}

// A count of decimals truncated toward zero; counts beyond the 32-bit range saturate.
std::int64_t TruncateCount(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= Int32High)
        return std::numeric_limits<std::int32_t>::max();
    if (x <= Int32Low)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

double ConstantWithDecimals(double constant, double count)
{
    const std::int64_t n = TruncateCount(count);
    return RoundToDecimals(constant, n >= 1 && n <= 14 ? static_cast<int>(n) : MaxCountDecimals);
}

} // namespace

// A sum past the double range, a product of an infinite value box with zero and the like raise
// no error in the library, but they are no result: an infinity is refused as an overflow, a NaN
// as a domain error, through the hook as the library's own errors are.
double CCalcEngine::RefuseResult(double result, const char* name, std::int32_t isExpressionError)
{
    MathErrorRecord record;
    record.type = std::isnan(result) ? DomainError : OverflowError;
    record.name = name;
    record.retval = result;
    MathErrorHook(record);
    TakeMathError(isExpressionError);
    return record.retval;
}

double CCalcEngine::ApplyFunctionValue(OperatorKind kind, double x, std::int32_t isNumber)
{
    switch (kind) {
    case OperatorKind::Minus:
        return -x;
    case OperatorKind::Log:
        if (x <= 0) {
            SetStatus(Status::LogDomain, isNumber);
            return FailureValue;
        }
        return std::log10(x);
    case OperatorKind::Sqrt:
        if (x < 0) {
            SetStatus(Status::NegativeSquareRoot, isNumber);
            return FailureValue;
        }
        return std::sqrt(x);
    case OperatorKind::Int:
        return TruncateToInteger(x);
    case OperatorKind::Abs:
        return std::fabs(TruncateToInteger(x));
    case OperatorKind::Pi:
        return ConstantWithDecimals(PiConstant, x);
    case OperatorKind::E:
        return ConstantWithDecimals(EConstant, x);
    case OperatorKind::Sin:
        return std::sin(x);
    case OperatorKind::Cos:
        return std::cos(x);
    case OperatorKind::Tan: {
        const double result = CheckedTan(x);
        TakeMathError(isNumber);
        return result;
    }
    case OperatorKind::Cot: {
        const double sine = std::sin(x);
        if (std::fabs(sine) <= NearZero) {
            SetStatus(Status::CotangentPole, isNumber);
            return FailureValue;
        }
        return std::cos(x) / sine;
    }
    case OperatorKind::Asin: {
        const double result = CheckedAsin(x);
        TakeMathError(isNumber);
        return result;
    }
    case OperatorKind::Acos: {
        const double result = CheckedAcos(x);
        TakeMathError(isNumber);
        return result;
    }
    case OperatorKind::Atan:
        return std::atan(x);
    default:
        return x;
    }
}

namespace {

// The falling product a(a-1)...(a-b+1), exact in 64 bits while it fits and in double after
// that. Returns infinity once the product leaves the double range, which takes at most a few
// hundred factors, so a huge count ends early.
double FallingProduct(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::numeric_limits<double>::quiet_NaN();
    double factor = a;
    double remaining = b;
    constexpr double ExactLimit = 9007199254740992.0;  // 2^53
    if (a <= ExactLimit) {
        std::int64_t product = 1;
        auto whole = static_cast<std::int64_t>(a);
        while (remaining >= 1) {
            if (whole == 0)
                return 0.0;
            std::int64_t next = 0;
            if (__builtin_mul_overflow(product, whole, &next))
                break;
            product = next;
            --whole;
            remaining -= 1;
        }
        if (remaining < 1)
            return static_cast<double>(product);
        factor = static_cast<double>(whole);
        double result = static_cast<double>(product);
        while (remaining >= 1 && std::isfinite(result)) {
            if (factor == 0)
                return 0.0;
            result *= factor;
            factor -= 1;
            remaining -= 1;
        }
        return result;
    }
    double result = 1.0;
    for (double k = 0; k < remaining && std::isfinite(result); k += 1) {
        const double current = factor - k;
        if (current == 0)
            return 0.0;
        result *= current;
    }
    return result;
}

} // namespace

double CCalcEngine::ApplyOperatorValue(OperatorKind kind, double left, double right, std::int32_t rightIsNumber)
{
    switch (kind) {
    case OperatorKind::Times:
        return left * right;
    case OperatorKind::Plus:
        return left + right;
    case OperatorKind::Minus:
        return left - right;
    case OperatorKind::Divide:
        if (std::fabs(right) <= NearZero) {
            SetStatus(Status::DivisorIsZero, rightIsNumber);
            return FailureValue;
        }
        return left / right;
    case OperatorKind::Power: {
        const double result = CheckedPow(left, right);
        TakeMathError(rightIsNumber);
        return result;
    }
    case OperatorKind::Mod:
        if (right <= 0) {
            SetStatus(Status::DivisorIsZero, rightIsNumber);
            return FailureValue;
        }
        return left - right * TruncateToInteger(left / right);
    case OperatorKind::Round: {
        const std::int64_t n = right > 0 ? TruncateCount(right) : 0;
        return RoundToDecimals(left, static_cast<int>(std::min<std::int64_t>(n, MaxCountDecimals)));
    }
    case OperatorKind::Min:
        return left < right ? left : right;
    case OperatorKind::Max:
        return left >= right ? left : right;
    case OperatorKind::Nn: {
        if (left < right || right < 0) {
            SetStatus(Status::FallingProductRange, rightIsNumber);
            return FailureValue;
        }
        // Past the double range the product is infinite, which the caller refuses as an overflow.
        return FallingProduct(TruncateToInteger(left), TruncateToInteger(right));
    }
    default:
        return FailureValue;
    }
}

void CCalcEngine::TakeMathError(std::int32_t isExpressionError)
{
    if (MathErrorCode == 0)
        return;
    SetStatus(MathErrorCode, isExpressionError, MathErrorText);
    MathErrorCode = 0;
}
