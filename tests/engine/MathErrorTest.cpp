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
    const std::pair<const char*, std::string> names[] = {
        {"pow", "power function exception."}, {"tan", "tangent function exception."},
        {"asin", "arcsine function exception."}, {"acos", "arccosine function exception."},
        {"log", ""}, {"Pow", ""}, {"nn", ""},
    };
    for (const auto& [name, prefix] : names) {
        SCOPED_TRACE(name);
        MathErrorCode = 0;
        MathErrorRecord record;
        record.type = row.type;
        record.name = name;
        record.retval = 42.0;
        EXPECT_EQ(MathErrorHook(record), 1);
        EXPECT_EQ(MathErrorCode, row.type);
        EXPECT_EQ(MathErrorText, prefix + row.message);
        EXPECT_EQ(record.retval, row.substitute);
    }
    MathErrorCode = 0;
}

INSTANTIATE_TEST_SUITE_P(Engine, MathErrorHookKinds,
                         ::testing::Values(HookRow{1, "Argument domain error.", 9999999.0},
                                           HookRow{2, "Argument singularity.", 9999999.0},
                                           HookRow{3, "Overflow range error.", 9999999.0},
                                           HookRow{4, "Underflow range error.", 0.0},
                                           HookRow{5, "Total loss of precision.", 0.0},
                                           HookRow{6, "Partial loss of precision.", 0.0}));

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
    std::function<double()> function;
    int code;
    std::string text;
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
    EXPECT_EQ(MathErrorText, row.code == 0 ? "untouched" : row.text);
    if (std::isnan(row.result))
        EXPECT_TRUE(std::isnan(result));
    else
        EXPECT_EQ(result, row.result);
    MathErrorCode = 0;
}

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Engine, CheckedCalls,
    ::testing::Values(
        CheckedRow{"pow(2,10)", [] { return CheckedPow(2, 10); }, 0, "", 1024.0},
        CheckedRow{"pow(-8,1/3)", [] { return CheckedPow(-8, 1.0 / 3); }, 1, "power function exception.Argument domain error.", 9999999.0},
        CheckedRow{"pow(0,-1)", [] { return CheckedPow(0, -1); }, 2, "power function exception.Argument singularity.", 9999999.0},
        CheckedRow{"pow(-0,-3)", [] { return CheckedPow(-0.0, -3); }, 2, "power function exception.Argument singularity.", 9999999.0},
        CheckedRow{"pow(10,400)", [] { return CheckedPow(10, 400); }, 3, "power function exception.Overflow range error.", 9999999.0},
        CheckedRow{"pow(-10,401)", [] { return CheckedPow(-10, 401); }, 3, "power function exception.Overflow range error.", 9999999.0},
        CheckedRow{"pow(10,-400)", [] { return CheckedPow(10, -400); }, 4, "power function exception.Underflow range error.", 0.0},
        // A non-finite argument raises no flag, but its non-finite result is refused all the same.
        CheckedRow{"pow(nan,2)", [] { return CheckedPow(Nan, 2); }, 1, "power function exception.Argument domain error.", 9999999.0},
        CheckedRow{"pow(inf,2)", [] { return CheckedPow(Inf, 2); }, 3, "power function exception.Overflow range error.", 9999999.0},
        CheckedRow{"pow(inf,-1)", [] { return CheckedPow(Inf, -1); }, 0, "", 0.0},
        CheckedRow{"asin(0.5)", [] { return CheckedAsin(0.5); }, 0, "", std::asin(0.5)},
        CheckedRow{"asin(2)", [] { return CheckedAsin(2); }, 1, "arcsine function exception.Argument domain error.", 9999999.0},
        CheckedRow{"acos(-1.5)", [] { return CheckedAcos(-1.5); }, 1, "arccosine function exception.Argument domain error.", 9999999.0},
        CheckedRow{"asin(nan)", [] { return CheckedAsin(Nan); }, 1, "arcsine function exception.Argument domain error.", 9999999.0},
        CheckedRow{"acos(1)", [] { return CheckedAcos(1); }, 0, "", 0.0},
        CheckedRow{"tan(1)", [] { return CheckedTan(1); }, 0, "", std::tan(1.0)},
        CheckedRow{"tan(inf)", [] { return CheckedTan(Inf); }, 1, "tangent function exception.Argument domain error.", 9999999.0}));

// Flags raised before the call must not be taken for the call's own report.
TEST(CheckedCalls, EarlierFlagsDoNotLeakIn)
{
    MathErrorCode = 0;
    volatile double zero = 0.0;
    volatile double ignored = 1.0 / zero;
    (void)ignored;
    EXPECT_EQ(CheckedPow(3, 2), 9.0);
    EXPECT_EQ(MathErrorCode, 0);
}

} // namespace
