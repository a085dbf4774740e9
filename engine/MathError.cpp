#include "MathError.h"

#include "CalcEngine.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

std::int32_t MathErrorCode = 0;
std::string MathErrorText;

namespace {

struct MathErrorKind {
    const char* message;
    double substitute;
};

// In the order of MathErrorType.
constexpr MathErrorKind MathErrorKinds[] = {
    {"Argument domain error.", FailureValue},
    {"Argument singularity.", FailureValue},
    {"Overflow range error.", FailureValue},
    {"Underflow range error.", 0.0},
    {"Total loss of precision.", 0.0},
    {"Partial loss of precision.", 0.0},
};

struct FunctionPrefix {
    std::string_view name;
    const char* prefix;
};

constexpr FunctionPrefix FunctionPrefixes[] = {
    {"pow", "power function exception."},
    {"tan", "tangent function exception."},
    {"asin", "arcsine function exception."},
    {"acos", "arccosine function exception."},
};

// Keeps the compiler from folding a library call or moving it across the flag checks.
inline void Barrier()
{
    asm volatile("" ::: "memory");
}

void StartCall()
{
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    Barrier();
}

// Reads what the library reported for the call just made and hands it to the hook.
double FinishCall(const char* name, double arg1, double arg2, double result)
{
    Barrier();
    const int error = errno;
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    const bool tiny = result == 0.0 || std::fpclassify(result) == FP_SUBNORMAL;
    int type = 0;
    if (error == EDOM || (flags & FE_INVALID))
        type = DomainError;
    else if (flags & FE_DIVBYZERO)
        type = SingularityError;
    else if ((flags & FE_OVERFLOW) || (error == ERANGE && std::isinf(result)))
        type = OverflowError;
    else if (((flags & FE_UNDERFLOW) && (error == ERANGE || tiny)) || (error == ERANGE && tiny))
        type = UnderflowError;
    // An infinite or NaN argument gives a result of its kind without any report: it is an
    // overflow or a domain error of the function all the same.
    else if (!std::isfinite(result))
        type = std::isnan(result) ? DomainError : OverflowError;
    if (type == 0)
        return result;
    MathErrorRecord record;
    record.type = type;
    record.name = name;
    record.arg1 = arg1;
    record.arg2 = arg2;
    record.retval = result;
    MathErrorHook(record);
    return record.retval;
}

} // namespace

int MathErrorHook(MathErrorRecord& record)
{
    if (record.type < DomainError || record.type > PartialLossOfPrecision)
        return 1;
    const MathErrorKind& kind = MathErrorKinds[record.type - DomainError];
    MathErrorCode = record.type;
    record.retval = kind.substitute;
    MathErrorText = kind.message;
    const std::string_view name = record.name ? std::string_view(record.name) : std::string_view();
    for (const FunctionPrefix& entry : FunctionPrefixes) {
        if (entry.name == name) {
            MathErrorText.insert(0, entry.prefix);
            break;
        }
    }
    return 1;
}

namespace {

// A finite result above the smallest normal double comes with no error report from the
// library, so only the rare other results pay for clearing and reading the flags: the call is
// made again with the report captured. The functions are pure, so the second call gives the
// same result and the same report.
bool CannotCarryReport(double result)
{
    return std::isfinite(result) && std::fabs(result) > std::numeric_limits<double>::min();
}

// Calls a library function of one or two arguments; only a result that could carry an error
// report pays for the second, checked call.
template <class Function>
double CheckedCall(const char* name, Function function, double x, double y = 0.0)
{
    const double quick = function(x, y);
    if (CannotCarryReport(quick))
        return quick;
    volatile double first = x;
    volatile double second = y;
    StartCall();
    volatile double result = function(first, second);
    return FinishCall(name, x, y, result);
}

} // namespace

double CheckedPow(double x, double y)
{
    return CheckedCall("pow", [](double a, double b) { return std::pow(a, b); }, x, y);
}

double CheckedAsin(double x)
{
    return CheckedCall("asin", [](double a, double) { return std::asin(a); }, x);
}

double CheckedAcos(double x)
{
    return CheckedCall("acos", [](double a, double) { return std::acos(a); }, x);
}

double CheckedTan(double x)
{
    return CheckedCall("tan", [](double a, double) { return std::tan(a); }, x);
}
