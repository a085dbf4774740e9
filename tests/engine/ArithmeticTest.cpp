#include "ExpressionRow.h"
#include "MathError.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class Arithmetic : public ::testing::TestWithParam<ExpressionRow> {};

TEST_P(Arithmetic, ComputesOrRefuses)
{
    CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Arithmetic,
    ::testing::Values(
        ExpressionRow{"9mod4", 0, {}, "1"},
        ExpressionRow{"7.5mod2", 0, {}, "1.5"},
        ExpressionRow{"(-7)mod2", 0, {}, "-1", 0, 0, "Good!", "the remainder has the sign of the left side"},
        ExpressionRow{"9mod0", 0, {}, "9999999", 9, 1, "Divisor is zero!"},
        ExpressionRow{"9mod(-2)", 0, {}, "9999999", 9, 1, "Divisor is zero!"},
        ExpressionRow{"(2/3)round2", 0, {}, "0.67"},
        ExpressionRow{"2.567round(0.9)", 0, {}, "3"},
        ExpressionRow{"7.4round(-1)", 0, {}, "7"},
        ExpressionRow{"2.5round0", 0, {}, "2", 0, 0, "Good!", "an exact tie goes to the even neighbour"},
        ExpressionRow{"99max100", 0, {}, "100"},
        ExpressionRow{"3min3", 0, {}, "3"},
        ExpressionRow{"2min(-1)", 0, {}, "-1"},
        ExpressionRow{"9nn3", 0, {}, "504"},
        ExpressionRow{"5nn5", 0, {}, "120"},
        ExpressionRow{"5nn0", 0, {}, "1"},
        ExpressionRow{"3nn5", 0, {}, "9999999", 9, 1, "Expression Error!"},
        ExpressionRow{"xnny", 0, {5.0, -1.0}, "9999999", 9, 0, "Expression Error!"},
        ExpressionRow{"1/0.0000001", 0, {}, "9999999", 9, 1, "Divisor is zero!"},
        ExpressionRow{"1/(-0.0000001)", 0, {}, "9999999", 9, 1, "Divisor is zero!"},
        ExpressionRow{"1/0.0000002", 0, {}, "5000000"},
        ExpressionRow{"log100", 0, {}, "2"},
        ExpressionRow{"log0", 0, {}, "9999999", 4, 1, "log function exception. Argument domain error."},
        ExpressionRow{"sqrt(-4)", 0, {}, "9999999", 5, 1, "Negative has no square root!"},
        ExpressionRow{"sqrt(x)", 0, {-4.0}, "9999999", 5, 0, "Negative has no square root!"},
        ExpressionRow{"sqrt(x-5)", 0, {1.0}, "9999999", 5, 1, "Negative has no square root!",
                      "the difference lives in the entry of the literal 5"},
        ExpressionRow{"sqrt16", 0, {}, "4"},
        ExpressionRow{"int(-2.7)", 0, {}, "-2"},
        ExpressionRow{"abs(-2.7)", 0, {}, "2"},
        ExpressionRow{"abs(2.7)", 0, {}, "2"},
        ExpressionRow{"cot0", 0, {}, "9999999", 7, 1, "Cotangent fonction exception!"},
        ExpressionRow{"cot1", 10, {}, "0.6420926159"},
        ExpressionRow{"asin2", 0, {}, "9999999", 1, 1, "arcsine function exception.Argument domain error."},
        ExpressionRow{"asin1", 10, {}, "1.5707963268"},
        ExpressionRow{"acos(x)", 0, {-1.5}, "9999999", 1, 0, "arccosine function exception.Argument domain error."},
        ExpressionRow{"atan1", 10, {}, "0.7853981634"},
        ExpressionRow{"tan1", 10, {}, "1.5574077247"},
        ExpressionRow{"(-8)^(1/3)", 0, {}, "9999999", 1, 1, "power function exception.Argument domain error."},
        ExpressionRow{"x^0.5", 0, {-4.0}, "9999999", 1, 1, "power function exception.Argument domain error.",
                      "the flag is that of the right operand, not of the negative base"},
        ExpressionRow{"2^x", 0, {2000.0}, "9999999", 3, 0, "power function exception.Overflow range error."},
        ExpressionRow{"pi(5)", 0, {}, "3.14159"},
        ExpressionRow{"pi(5)", 15, {}, "3.14159"},
        ExpressionRow{"pi(0)", 15, {}, "3.1415926535898"},
        ExpressionRow{"pi(20)", 15, {}, "3.1415926535898"},
        ExpressionRow{"pi(14)", 5, {}, "3.14159"},
        ExpressionRow{"e(5)", 0, {}, "2.71828"},
        ExpressionRow{"e(3)", 0, {}, "2.718"},
        ExpressionRow{"2pi", 0, {}, "3.14", 0, 0, "Good!", "the number before pi is its count of decimals"},
        ExpressionRow{"+5", 0, {}, "5"},
        ExpressionRow{"-(-5)", 0, {}, "5"},
        ExpressionRow{"-0", 10, {}, "0", 0, 0, "Good!", "a negative zero shows as 0"}));

// Double-to-integer conversions outside the 32-bit range were undefined; they now keep the
// integer part, counts saturate, and nn neither wraps nor loops for long.
INSTANTIATE_TEST_SUITE_P(
    Mended, Arithmetic,
    ::testing::Values(
        ExpressionRow{"int(x)", 10, {3e9}, "3000000000"},
        ExpressionRow{"int(x)", 10, {-1e12 - 0.5}, "-1000000000000"},
        ExpressionRow{"abs(x)", 10, {-2147483648.5}, "2147483648", 0, 0, "Good!", "abs of the lowest 32-bit value"},
        ExpressionRow{"abs(x)", 10, {-5e15}, "5000000000000000"},
        ExpressionRow{"xmod3", 10, {1e12 + 1}, "2", 0, 0, "Good!", "a quotient beyond 32 bits"},
        ExpressionRow{"pi(x)", 10, {1e300}, "3.1415926536", 0, 0, "Good!", "a huge count acts as 15 or more"},
        ExpressionRow{"pi(x)", 5, {-1e300}, "3.14159"},
        ExpressionRow{"e(x)", 15, {4294967297.0}, "2.7182818284591", 0, 0, "Good!", "no wrap to a count of 1"},
        ExpressionRow{"xroundy", 15, {2.0 / 3.0, 1e300}, "0.6666666666667"},
        ExpressionRow{"2.5round(x)", 15, {4294967297.0}, "2.5"},
        ExpressionRow{"13nn13", 0, {}, "6227020800", 0, 0, "Good!", "no 32-bit wrap-around"},
        ExpressionRow{"20nn20", 10, {}, "2432902008176640000"},
        ExpressionRow{"171nn171", 0, {}, "9999999", 3, 1, "Overflow range error.", "past the double range"},
        ExpressionRow{"xnny", 0, {1e300, 1e300}, "9999999", 3, 0, "Overflow range error.", "a huge count stops early"},
        ExpressionRow{"xnny", 0, {4e9, 2.0}, "15999999996000000000"}));

TEST(Arithmetic, LargestFactorialIsFinite)
{
    CCalcEngine engine;
    engine.SetExpression("170nn170");
    const double value = engine.Evaluate();
    EXPECT_EQ(engine.GetStatusCode(), 0);
    EXPECT_NEAR(value / 7.257415615307994e306, 1.0, 1e-12);
}

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A result that is no finite number is refused: an infinity as an overflow, a NaN as a domain
// error, with the flag of the entry the operation writes into (the right operand, or the
// function's argument), and the evaluation goes on with the failure value.
INSTANTIATE_TEST_SUITE_P(
    NonFinite, Arithmetic,
    ::testing::Values(
        ExpressionRow{"10^308*10", 0, {}, "9999999", 3, 1, "Overflow range error.", "a product past the range"},
        ExpressionRow{"x*x", 0, {1e200}, "9999999", 3, 0, "Overflow range error."},
        ExpressionRow{"x+x", 0, {-1e308}, "9999999", 3, 0, "Overflow range error.", "negative infinity"},
        ExpressionRow{"x*2", 0, {1e308}, "9999999", 3, 1, "Overflow range error.", "the flag of the right operand"},
        ExpressionRow{"x*x+1", 0, {1e200}, "10000000", 3, 0, "Overflow range error.", "the evaluation goes on"},
        ExpressionRow{"x*x-x*x", 0, {1e200}, "0", 3, 0, "Overflow range error.", "no inf - inf"},
        ExpressionRow{"x-x", 0, {Inf}, "9999999", 1, 0, "Argument domain error.", "inf - inf is NaN"},
        ExpressionRow{"x*0", 0, {Inf}, "9999999", 1, 1, "Argument domain error."},
        ExpressionRow{"-x", 0, {Inf}, "9999999", 3, 0, "Overflow range error.", "a function: the argument's flag"},
        ExpressionRow{"sin(x)", 0, {Inf}, "9999999", 1, 0, "Argument domain error."},
        ExpressionRow{"int(x)+1", 0, {Inf}, "10000000", 3, 0, "Overflow range error."},
        ExpressionRow{"1/x", 0, {NaN}, "9999999", 1, 0, "Argument domain error.", "NaN passes the divisor test"},
        ExpressionRow{"log(x)", 0, {NaN}, "9999999", 1, 0, "Argument domain error."},
        ExpressionRow{"sqrt(x)", 0, {NaN}, "9999999", 1, 0, "Argument domain error."},
        ExpressionRow{"xnn3", 0, {NaN}, "9999999", 1, 1, "Argument domain error."},
        ExpressionRow{"xround2", 0, {Inf}, "9999999", 3, 1, "Overflow range error."},
        ExpressionRow{"x^2", 0, {Inf}, "9999999", 3, 1, "power function exception.Overflow range error.",
                      "the library functions keep their prefix"},
        ExpressionRow{"2^x", 0, {NaN}, "9999999", 1, 0, "power function exception.Argument domain error."},
        ExpressionRow{"tan(x)", 0, {NaN}, "9999999", 1, 0, "tangent function exception.Argument domain error."},
        ExpressionRow{"asin(x)", 0, {NaN}, "9999999", 1, 0, "arcsine function exception.Argument domain error."},
        ExpressionRow{"x", 0, {Inf}, "9999999", 3, 0, "Overflow range error.", "a lone operand"},
        ExpressionRow{"(x)", 0, {-Inf}, "9999999", 3, 0, "Overflow range error."},
        ExpressionRow{"x", 0, {NaN}, "9999999", 1, 0, "Argument domain error."},
        ExpressionRow{"1" + std::string(400, '0'), 0, {}, "9999999", 3, 1, "Overflow range error.",
                      "a literal of 401 digits"},
        ExpressionRow{"1" + std::string(400, '0') + "*0", 0, {}, "9999999", 1, 1, "Argument domain error."},
        ExpressionRow{"xmax1", 0, {NaN}, "1", 0, 0, "Good!", "a finite result stays one"},
        ExpressionRow{"pi(x)", 5, {Inf}, "3.14159"},
        ExpressionRow{"atan(x)", 10, {-Inf}, "-1.5707963268"}));

// The refusal sits in the operations themselves, so the text-reading forms refuse as well.
TEST(Arithmetic, OperationsOnEntryTextsRefuseNonFiniteResults)
{
    CTestEngine engine;
    EXPECT_EQ(engine.ApplyOperator({"*", 1, 1, 0}, {"1e308", 1, 0}, {"10", 0, 0}), FailureValue);
    EXPECT_EQ(engine.GetStatus().code, 3);
    EXPECT_EQ(engine.GetStatus().isExpressionError, 0);
    EXPECT_EQ(engine.ApplyFunction({"sqrt", 3, 0, 0}, {"nan", 1, 0}), FailureValue);
    EXPECT_EQ(engine.GetStatusText(), "Expression Error: Argument domain error.");
    EXPECT_EQ(MathErrorCode, 0);
}

TEST(Arithmetic, FunctionsReadTheirArgumentFromTheEntryText)
{
    CTestEngine engine;
    EXPECT_EQ(engine.ApplyFunction({"sqrt", 3, 0, 0}, {"16.0000000000", 0, 0}), 4.0);
    EXPECT_EQ(engine.ApplyFunction({"+", 0, 0, 0}, {" 2.5", 1, 0}), 2.5);
    EXPECT_EQ(engine.ApplyOperator({"-", 0, 1, 0}, {"7", 1, 0}, {"2.5abc", 1, 0}), 4.5);
    EXPECT_EQ(engine.ApplyOperator({"/", 1, 1, 0}, {"7", 1, 0}, {"x", 0, 0}), FailureValue);
    EXPECT_EQ(engine.GetStatus().isExpressionError, 0);
}

} // namespace
