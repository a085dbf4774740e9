/*
 * Checks how math errors are turned into a code, a text and a substitute value. MathErrorHook
 * takes a record, stores its kind and message in the globals MathErrorCode and MathErrorText, and
 * replaces the record's return value. The Checked functions wrap pow, asin, acos and tan and
 * report through the same globals. Because that state outlives a test, the tests set the code to 0
 * before they rely on it and again when they leave an error in it.
 */
#include "CalcEngine.h"
#include "MathError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

struct HookRow {
    int type;
    std::string message;
    // What the hook must leave in retval: 9999999 for kinds 1 to 3, and 0 for kinds 4 to 6.
    double substitute;
};

void PrintTo(const HookRow& row, std::ostream* out)
{
    *out << "kind " << row.type;
}

class MathErrorHookKinds : public ::testing::TestWithParam<HookRow> {};

TEST_P(MathErrorHookKinds, SetCodeTextAndSubstitute)
{
    const HookRow& row = GetParam();
    // Four names have a prefix of their own. Any other name in this list gets the bare message,
    // and the match is case-sensitive: "Pow" gets no prefix although "pow" does.
    const std::pair<const char*, std::string> names[] = {
        {"pow", "power function exception."}, {"tan", "tangent function exception."},
        {"asin", "arcsine function exception."}, {"acos", "arccosine function exception."},
        {"log", ""}, {"Pow", ""}, {"nn", ""},
    };
    for (const auto& [name, prefix] : names) {
        SCOPED_TRACE(name);
        // Reset for each name, so that a code left by the previous pass cannot satisfy the check
        // below.
        MathErrorCode = 0;
        MathErrorRecord record;
        record.type = row.type;
        record.name = name;
        // 42 is neither of the substitutes, so the check on retval proves that the hook wrote to
        // it.
        record.retval = 42.0;
        EXPECT_EQ(MathErrorHook(record), 1);
        EXPECT_EQ(MathErrorCode, row.type);
        EXPECT_EQ(MathErrorText, prefix + row.message);
        EXPECT_EQ(record.retval, row.substitute);
    }
    MathErrorCode = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, MathErrorHookKinds,
    ::testing::Values(
        HookRow{.type = 1, .message = "Argument domain error.", .substitute = 9999999.0},
        HookRow{.type = 2, .message = "Argument singularity.", .substitute = 9999999.0},
        HookRow{.type = 3, .message = "Overflow range error.", .substitute = 9999999.0},
        HookRow{.type = 4, .message = "Underflow range error.", .substitute = 0.0},
        HookRow{.type = 5, .message = "Total loss of precision.", .substitute = 0.0},
        HookRow{.type = 6, .message = "Partial loss of precision.", .substitute = 0.0}));

// The globals hold one error, not a list: after asin and then pow only the overflow of pow is
// left. A kind outside the table, here 9, changes neither the code nor the record's value.
TEST(MathErrorHook, LaterErrorOverwritesAndUnknownKindIsIgnored)
{
    MathErrorRecord first{1, "asin", 2.0, 0.0, std::nan("")};
    MathErrorRecord second{3, "pow", 10.0, 400.0, HUGE_VAL};
    MathErrorHook(first);
    MathErrorHook(second);
    EXPECT_EQ(MathErrorCode, 3);
    EXPECT_EQ(MathErrorText, "power function exception.Overflow range error.");

    MathErrorRecord unknown{9, "pow", 0.0, 0.0, 1.5};
    MathErrorHook(unknown);
    EXPECT_EQ(unknown.retval, 1.5);
    EXPECT_EQ(MathErrorCode, 3);
    MathErrorCode = 0;
}

struct CheckedRow {
    std::string call;
    // Stored as a function so that the call happens inside the test, after the globals are reset.
    // Called while the table is built, it would have set them long before.
    std::function<double()> function;
    int code;
    std::string text = {};  // checked when code is not 0
    double result;
};

void PrintTo(const CheckedRow& row, std::ostream* out)
{
    *out << row.call;
}

class CheckedCalls : public ::testing::TestWithParam<CheckedRow> {};

TEST_P(CheckedCalls, ReportWhatTheLibraryFound)
{
    const CheckedRow& row = GetParam();
    MathErrorCode = 0;
    MathErrorText = "untouched";
    const double result = row.function();
    EXPECT_EQ(MathErrorCode, row.code);
    // A call that succeeds must not write the text at all, not even clear it, so the marker has to
    // survive.
    EXPECT_EQ(MathErrorText, row.code == 0 ? "untouched" : row.text);
    if (std::isnan(row.result))
        EXPECT_TRUE(std::isnan(result));
    else
        EXPECT_EQ(result, row.result);
    MathErrorCode = 0;
}

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// pow(-8,1/3) is a domain error although -8 has a real cube root, because 1.0/3 is not a whole
// number. pow(-10,401) overflows towards minus infinity, yet its substitute is the positive
// 9999999. pow(10,-400) and pow(inf,-1) both return 0, and only the code tells them apart: the
// first underflowed, the second is exact.
INSTANTIATE_TEST_SUITE_P(
    Engine, CheckedCalls,
    ::testing::Values(
        CheckedRow{.call = "pow(2,10)", .function = [] { return CheckedPow(2, 10); }, .code = 0, .result = 1024.0},
        CheckedRow{.call = "pow(-8,1/3)", .function = [] { return CheckedPow(-8, 1.0 / 3); }, .code = 1,
                   .text = "power function exception.Argument domain error.", .result = 9999999.0},
        CheckedRow{.call = "pow(0,-1)", .function = [] { return CheckedPow(0, -1); }, .code = 2,
                   .text = "power function exception.Argument singularity.", .result = 9999999.0},
        CheckedRow{.call = "pow(-0,-3)", .function = [] { return CheckedPow(-0.0, -3); }, .code = 2,
                   .text = "power function exception.Argument singularity.", .result = 9999999.0},
        CheckedRow{.call = "pow(10,400)", .function = [] { return CheckedPow(10, 400); }, .code = 3,
                   .text = "power function exception.Overflow range error.", .result = 9999999.0},
        CheckedRow{.call = "pow(-10,401)", .function = [] { return CheckedPow(-10, 401); }, .code = 3,
                   .text = "power function exception.Overflow range error.", .result = 9999999.0},
        CheckedRow{.call = "pow(10,-400)", .function = [] { return CheckedPow(10, -400); }, .code = 4,
                   .text = "power function exception.Underflow range error.", .result = 0.0},
        // A non-finite argument raises no flag, but its non-finite result is refused all the same.
        CheckedRow{.call = "pow(nan,2)", .function = [] { return CheckedPow(Nan, 2); }, .code = 1,
                   .text = "power function exception.Argument domain error.", .result = 9999999.0},
        CheckedRow{.call = "pow(inf,2)", .function = [] { return CheckedPow(Inf, 2); }, .code = 3,
                   .text = "power function exception.Overflow range error.", .result = 9999999.0},
        CheckedRow{.call = "pow(inf,-1)", .function = [] { return CheckedPow(Inf, -1); }, .code = 0, .result = 0.0},
        CheckedRow{.call = "asin(0.5)", .function = [] { return CheckedAsin(0.5); }, .code = 0,
                   .result = std::asin(0.5)},
        CheckedRow{.call = "asin(2)", .function = [] { return CheckedAsin(2); }, .code = 1,
                   .text = "arcsine function exception.Argument domain error.", .result = 9999999.0},
        CheckedRow{.call = "acos(-1.5)", .function = [] { return CheckedAcos(-1.5); }, .code = 1,
                   .text = "arccosine function exception.Argument domain error.", .result = 9999999.0},
        CheckedRow{.call = "asin(nan)", .function = [] { return CheckedAsin(Nan); }, .code = 1,
                   .text = "arcsine function exception.Argument domain error.", .result = 9999999.0},
        CheckedRow{.call = "acos(1)", .function = [] { return CheckedAcos(1); }, .code = 0, .result = 0.0},
        CheckedRow{.call = "tan(1)", .function = [] { return CheckedTan(1); }, .code = 0, .result = std::tan(1.0)},
        CheckedRow{.call = "tan(inf)", .function = [] { return CheckedTan(Inf); }, .code = 1,
                   .text = "tangent function exception.Argument domain error.", .result = 9999999.0}));

// Flags raised before the call must not be taken for the call's own report.
TEST(CheckedCalls, EarlierFlagsDoNotLeakIn)
{
    MathErrorCode = 0;
    // volatile keeps the compiler from working out the division in advance, so it runs and raises
    // the divide-by-zero flag. If CheckedPow did not discard that flag, the faultless 3^2 would be
    // reported as an error.
    volatile double zero = 0.0;
    volatile double ignored = 1.0 / zero;
    (void)ignored;
    EXPECT_EQ(CheckedPow(3, 2), 9.0);
    EXPECT_EQ(MathErrorCode, 0);
}

} // namespace
