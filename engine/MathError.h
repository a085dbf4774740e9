// The math-error hook. glibc has no user math-error handler, so the four library calls whose
// errors the engine reports go through checked wrappers that read errno and the floating-point
// exception flags after the call and hand what they find to MathErrorHook.
#pragma once

#include <cstdint>
#include <string>

// The kinds of math error: the record's type, and the status code the engine reports each with.
enum MathErrorType : int {
    DomainError = 1,
    SingularityError,
    OverflowError,
    UnderflowError,
    TotalLossOfPrecision,
    PartialLossOfPrecision,
};

// 0: nothing pending; otherwise the MathErrorType of the last error not yet taken by the engine.
extern std::int32_t MathErrorCode;
// Left in place after the engine has taken the error over.
extern std::string MathErrorText;

// The runtime's error record, as a user math-error handler receives it.
struct MathErrorRecord {
    int type = 0;             // a MathErrorType
    const char* name = "";    // the library function's name
    double arg1 = 0.0;
    double arg2 = 0.0;
    double retval = 0.0;      // what the function is about to return; the hook may replace it
};

int MathErrorHook(MathErrorRecord& record);

// The library calls, each followed by the check that feeds MathErrorHook.
double CheckedPow(double x, double y);
double CheckedAsin(double x);
double CheckedAcos(double x);
double CheckedTan(double x);
