/*
 * Holds the engine to fixed answers for its operators and functions, both for input they compute
 * and for input they refuse. Nearly all cases are rows: three tables feed one test body, which
 * passes the row to CheckRow, so a new case is just a new row. A refused row expects a code and a
 * message, and as its result either the failure value 9999999 or what the rest of the expression
 * makes of it. The plain tests drive an engine themselves, for a result that needs a tolerance and
 * for operations applied directly to entries given as text.
 */
#include "ExpressionRow.h"
#include "MathError.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The prefixes Engine, Mended and NonFinite keep the three tables apart in the test names. As
// those names carry a prefix, the plain tests below can use Arithmetic as their suite name too.
class Arithmetic : public ::testing::TestWithParam<ExpressionRow> {};

TEST_P(Arithmetic, ComputesOrRefuses)
{
    // Rows name just the fields they need and leave the others at their defaults. C++ wants
    // designated initializers in the order of declaration, so precision and values come before
    // result, and code, flag, message and note after it.
    CheckRow(GetParam());
}

// Many rows sit on an edge. 9nn3 is 9*8*7 = 504 and 5nn0, an empty product, is 1, while 3nn5 asks
// for more factors than 3 has and is refused. A divisor of 0.0000001 counts as zero with either
// sign, 0.0000002 does not. A count of decimals drops its fraction and does not go below 0:
// 2.567round(0.9) is 3, not 2.6, and 7.4round(-1) is 7, not 10. abs drops the fraction as int
// does, so abs(-2.7) is 2. flag is 1 where the entry concerned stems from a literal.
INSTANTIATE_TEST_SUITE_P(
    Engine, Arithmetic,
    ::testing::Values(
        ExpressionRow{.expression = "9mod4", .result = "1"},
        ExpressionRow{.expression = "7.5mod2", .result = "1.5"},
        ExpressionRow{.expression = "(-7)mod2", .result = "-1", .note = "the remainder has the sign of the left side"},
        ExpressionRow{.expression = "9mod0", .result = "9999999", .code = 9, .flag = 1, .message = "Divisor is zero!"},
        ExpressionRow{.expression = "9mod(-2)", .result = "9999999", .code = 9, .flag = 1,
                      .message = "Divisor is zero!"},
        ExpressionRow{.expression = "(2/3)round2", .result = "0.67"},
        ExpressionRow{.expression = "2.567round(0.9)", .result = "3"},
        ExpressionRow{.expression = "7.4round(-1)", .result = "7"},
        ExpressionRow{.expression = "2.5round0", .result = "2", .note = "an exact tie goes to the even neighbour"},
        ExpressionRow{.expression = "99max100", .result = "100"},
        ExpressionRow{.expression = "3min3", .result = "3"},
        ExpressionRow{.expression = "2min(-1)", .result = "-1"},
        ExpressionRow{.expression = "9nn3", .result = "504"},
        ExpressionRow{.expression = "5nn5", .result = "120"},
        ExpressionRow{.expression = "5nn0", .result = "1"},
        ExpressionRow{.expression = "3nn5", .result = "9999999", .code = 9, .flag = 1, .message = "Expression Error!"},
        ExpressionRow{.expression = "xnny", .values = {5.0, -1.0}, .result = "9999999", .code = 9,
                      .message = "Expression Error!"},
        ExpressionRow{.expression = "1/0.0000001", .result = "9999999", .code = 9, .flag = 1,
                      .message = "Divisor is zero!"},
        ExpressionRow{.expression = "1/(-0.0000001)", .result = "9999999", .code = 9, .flag = 1,
                      .message = "Divisor is zero!"},
        ExpressionRow{.expression = "1/0.0000002", .result = "5000000"},
        ExpressionRow{.expression = "log100", .result = "2"},
        ExpressionRow{.expression = "log0", .result = "9999999", .code = 4, .flag = 1,
                      .message = "log function exception. Argument domain error."},
        ExpressionRow{.expression = "sqrt(-4)", .result = "9999999", .code = 5, .flag = 1,
                      .message = "Negative has no square root!"},
        ExpressionRow{.expression = "sqrt(x)", .values = {-4.0}, .result = "9999999", .code = 5,
                      .message = "Negative has no square root!"},
        ExpressionRow{.expression = "sqrt(x-5)", .values = {1.0}, .result = "9999999", .code = 5, .flag = 1,
                      .message = "Negative has no square root!",
                      .note = "the difference lives in the entry of the literal 5"},
        ExpressionRow{.expression = "sqrt16", .result = "4"},
        ExpressionRow{.expression = "int(-2.7)", .result = "-2"},
        ExpressionRow{.expression = "abs(-2.7)", .result = "2"},
        ExpressionRow{.expression = "abs(2.7)", .result = "2"},
        ExpressionRow{.expression = "cot0", .result = "9999999", .code = 7, .flag = 1,
                      .message = "Cotangent fonction exception!"},
        ExpressionRow{.expression = "cot1", .precision = 10, .result = "0.6420926159"},
        ExpressionRow{.expression = "asin2", .result = "9999999", .code = 1, .flag = 1,
                      .message = "arcsine function exception.Argument domain error."},
        ExpressionRow{.expression = "asin1", .precision = 10, .result = "1.5707963268"},
        ExpressionRow{.expression = "acos(x)", .values = {-1.5}, .result = "9999999", .code = 1,
                      .message = "arccosine function exception.Argument domain error."},
        ExpressionRow{.expression = "atan1", .precision = 10, .result = "0.7853981634"},
        ExpressionRow{.expression = "tan1", .precision = 10, .result = "1.5574077247"},
        ExpressionRow{.expression = "(-8)^(1/3)", .result = "9999999", .code = 1, .flag = 1,
                      .message = "power function exception.Argument domain error."},
        ExpressionRow{.expression = "x^0.5", .values = {-4.0}, .result = "9999999", .code = 1, .flag = 1,
                      .message = "power function exception.Argument domain error.",
                      .note = "the flag is that of the right operand, not of the negative base"},
        ExpressionRow{.expression = "2^x", .values = {2000.0}, .result = "9999999", .code = 3,
                      .message = "power function exception.Overflow range error."},
        ExpressionRow{.expression = "pi(5)", .result = "3.14159"},
        ExpressionRow{.expression = "pi(5)", .precision = 15, .result = "3.14159"},
        ExpressionRow{.expression = "pi(0)", .precision = 15, .result = "3.1415926535898"},
        ExpressionRow{.expression = "pi(20)", .precision = 15, .result = "3.1415926535898"},
        ExpressionRow{.expression = "pi(14)", .precision = 5, .result = "3.14159"},
        ExpressionRow{.expression = "e(5)", .result = "2.71828"},
        ExpressionRow{.expression = "e(3)", .result = "2.718"},
        ExpressionRow{.expression = "2pi", .result = "3.14", .note = "the number before pi is its count of decimals"},
        ExpressionRow{.expression = "+5", .result = "5"},
        ExpressionRow{.expression = "-(-5)", .result = "5"},
        ExpressionRow{.expression = "-0", .precision = 10, .result = "0", .note = "a negative zero shows as 0"}));

// Double-to-integer conversions outside the 32-bit range were undefined; they now keep the
// integer part, counts saturate, and nn neither wraps nor loops for long.
INSTANTIATE_TEST_SUITE_P(
    Mended, Arithmetic,
    ::testing::Values(
        ExpressionRow{.expression = "int(x)", .precision = 10, .values = {3e9}, .result = "3000000000"},
        ExpressionRow{.expression = "int(x)", .precision = 10, .values = {-1e12 - 0.5}, .result = "-1000000000000"},
        ExpressionRow{.expression = "abs(x)", .precision = 10, .values = {-2147483648.5}, .result = "2147483648",
                      .note = "abs of the lowest 32-bit value"},
        ExpressionRow{.expression = "abs(x)", .precision = 10, .values = {-5e15}, .result = "5000000000000000"},
        ExpressionRow{.expression = "xmod3", .precision = 10, .values = {1e12 + 1}, .result = "2",
                      .note = "a quotient beyond 32 bits"},
        ExpressionRow{.expression = "pi(x)", .precision = 10, .values = {1e300}, .result = "3.1415926536",
                      .note = "a huge count acts as 15 or more"},
        ExpressionRow{.expression = "pi(x)", .precision = 5, .values = {-1e300}, .result = "3.14159"},
        ExpressionRow{.expression = "e(x)", .precision = 15, .values = {4294967297.0}, .result = "2.7182818284591",
                      .note = "no wrap to a count of 1"},
        ExpressionRow{.expression = "xroundy", .precision = 15, .values = {2.0 / 3.0, 1e300},
                      .result = "0.6666666666667"},
        ExpressionRow{.expression = "2.5round(x)", .precision = 15, .values = {4294967297.0}, .result = "2.5"},
        ExpressionRow{.expression = "13nn13", .result = "6227020800", .note = "no 32-bit wrap-around"},
        ExpressionRow{.expression = "20nn20", .precision = 10, .result = "2432902008176640000"},
        ExpressionRow{.expression = "171nn171", .result = "9999999", .code = 3, .flag = 1,
                      .message = "Overflow range error.", .note = "past the double range"},
        ExpressionRow{.expression = "xnny", .values = {1e300, 1e300}, .result = "9999999", .code = 3,
                      .message = "Overflow range error.", .note = "a huge count stops early"},
        ExpressionRow{.expression = "xnny", .values = {4e9, 2.0}, .result = "15999999996000000000"}));

// 170! is the largest factorial a double can hold: 171! is about 1.24e309, past the limit near
// 1.8e308, and is a refused row in the table above. This is no row because the result is compared
// with a tolerance.
TEST(Arithmetic, LargestFactorialIsFinite)
{
    CCalcEngine engine;
    engine.SetExpression("170nn170");
    const double value = engine.Evaluate();
    EXPECT_EQ(engine.GetStatusCode(), 0);
    // The quotient makes this a relative check; neighbouring doubles of this size lie about 1e291
    // apart, so a small absolute tolerance would mean nothing. The rounding of some 170
    // multiplications, each off by at most about 1.1e-16, adds up to roughly 2e-14, well within
    // 1e-12. The failure value would give a quotient near 0.
    EXPECT_NEAR(value / 7.257415615307994e306, 1.0, 1e-12);
}

// Enters the rows through values. The table also reaches infinity from text: 1 with 400 zeros is a
// literal past the double range, and 10^308*10 overflows in the product although 10^308 is finite.
// The failure value then takes part like any number: x*x+1 with 1e200 is 9999999+1 = 10000000, and
// x*x-x*x is 0, yet code 3 remains.
const double Inf = std::numeric_limits<double>::infinity();
// Every ordering comparison with NaN is false, so a range test on the operand can let it through
// and the result has to be examined. That is a test of results, not operands: xmax1 with NaN is 1
// and is accepted, and atan(x) with -Inf is -pi/2. Inf*0 gives NaN, not infinity, hence code 1 and
// not 3.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A result that is no finite number is refused: an infinity as an overflow, a NaN as a domain
// error, with the flag of the entry the operation writes into (the right operand, or the
// function's argument), and the evaluation goes on with the failure value.
INSTANTIATE_TEST_SUITE_P(
    NonFinite, Arithmetic,
    ::testing::Values(
        ExpressionRow{.expression = "10^308*10", .result = "9999999", .code = 3, .flag = 1,
                      .message = "Overflow range error.", .note = "a product past the range"},
        ExpressionRow{.expression = "x*x", .values = {1e200}, .result = "9999999", .code = 3,
                      .message = "Overflow range error."},
        ExpressionRow{.expression = "x+x", .values = {-1e308}, .result = "9999999", .code = 3,
                      .message = "Overflow range error.", .note = "negative infinity"},
        ExpressionRow{.expression = "x*2", .values = {1e308}, .result = "9999999", .code = 3, .flag = 1,
                      .message = "Overflow range error.", .note = "the flag of the right operand"},
        ExpressionRow{.expression = "x*x+1", .values = {1e200}, .result = "10000000", .code = 3,
                      .message = "Overflow range error.", .note = "the evaluation goes on"},
        ExpressionRow{.expression = "x*x-x*x", .values = {1e200}, .result = "0", .code = 3,
                      .message = "Overflow range error.", .note = "no inf - inf"},
        ExpressionRow{.expression = "x-x", .values = {Inf}, .result = "9999999", .code = 1,
                      .message = "Argument domain error.", .note = "inf - inf is NaN"},
        ExpressionRow{.expression = "x*0", .values = {Inf}, .result = "9999999", .code = 1, .flag = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "-x", .values = {Inf}, .result = "9999999", .code = 3,
                      .message = "Overflow range error.", .note = "a function: the argument's flag"},
        ExpressionRow{.expression = "sin(x)", .values = {Inf}, .result = "9999999", .code = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "int(x)+1", .values = {Inf}, .result = "10000000", .code = 3,
                      .message = "Overflow range error."},
        ExpressionRow{.expression = "1/x", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "Argument domain error.", .note = "NaN passes the divisor test"},
        ExpressionRow{.expression = "log(x)", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "sqrt(x)", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "xnn3", .values = {NaN}, .result = "9999999", .code = 1, .flag = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "xround2", .values = {Inf}, .result = "9999999", .code = 3, .flag = 1,
                      .message = "Overflow range error."},
        ExpressionRow{.expression = "x^2", .values = {Inf}, .result = "9999999", .code = 3, .flag = 1,
                      .message = "power function exception.Overflow range error.",
                      .note = "the library functions keep their prefix"},
        ExpressionRow{.expression = "2^x", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "power function exception.Argument domain error."},
        ExpressionRow{.expression = "tan(x)", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "tangent function exception.Argument domain error."},
        ExpressionRow{.expression = "asin(x)", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "arcsine function exception.Argument domain error."},
        ExpressionRow{.expression = "x", .values = {Inf}, .result = "9999999", .code = 3,
                      .message = "Overflow range error.", .note = "a lone operand"},
        ExpressionRow{.expression = "(x)", .values = {-Inf}, .result = "9999999", .code = 3,
                      .message = "Overflow range error."},
        ExpressionRow{.expression = "x", .values = {NaN}, .result = "9999999", .code = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "1" + std::string(400, '0'), .result = "9999999", .code = 3, .flag = 1,
                      .message = "Overflow range error.", .note = "a literal of 401 digits"},
        ExpressionRow{.expression = "1" + std::string(400, '0') + "*0", .result = "9999999", .code = 1, .flag = 1,
                      .message = "Argument domain error."},
        ExpressionRow{.expression = "xmax1", .values = {NaN}, .result = "1", .note = "a finite result stays one"},
        ExpressionRow{.expression = "pi(x)", .precision = 5, .values = {Inf}, .result = "3.14159"},
        ExpressionRow{.expression = "atan(x)", .precision = 10, .values = {-Inf}, .result = "-1.5707963268"}));

// The refusal sits in the operations themselves, so the text-reading forms refuse as well.
TEST(Arithmetic, OperationsOnEntryTextsRefuseNonFiniteResults)
{
    // ApplyOperator takes the operator, then the left and the right operand; ApplyFunction takes
    // the function and its argument. Each operand is an entry that begins with its text, so no
    // expression has to be set.
    CTestEngine engine;
    // 1e308*10 passes the double limit and becomes infinite, hence code 3. The left entry has a 1
    // after its text and the right one a 0, so the 0 expected in the status below can come from
    // the right entry alone.
    EXPECT_EQ(engine.ApplyOperator({"*", 1, 1, 0}, {"1e308", 1, 0}, {"10", 0, 0}), FailureValue);
    EXPECT_EQ(engine.GetStatus().code, 3);
    EXPECT_EQ(engine.GetStatus().isExpressionError, 0);
    // The text nan is read as a NaN. It is not below zero, so it is refused as a domain error and
    // not with the message for negative arguments.
    EXPECT_EQ(engine.ApplyFunction({"sqrt", 3, 0, 0}, {"nan", 1, 0}), FailureValue);
    // The later fault replaces the status of the earlier one. The prefix is Expression Error
    // because the argument's entry carries a 1.
    EXPECT_EQ(engine.GetStatusText(), "Expression Error: Argument domain error.");
    // This is read without an engine object, so whatever stayed in it would outlast this one; both
    // refusals have to leave it at 0.
    EXPECT_EQ(MathErrorCode, 0);
}

TEST(Arithmetic, FunctionsReadTheirArgumentFromTheEntryText)
{
    CTestEngine engine;
    EXPECT_EQ(engine.ApplyFunction({"sqrt", 3, 0, 0}, {"16.0000000000", 0, 0}), 4.0);
    // A leading + is a function of one argument and returns it unchanged. The blank before 2.5 is
    // skipped when the text is read.
    EXPECT_EQ(engine.ApplyFunction({"+", 0, 0, 0}, {" 2.5", 1, 0}), 2.5);
    // Reading stops at the first character that cannot continue the number, so 2.5abc counts as
    // 2.5 and 7-2.5 is 4.5. The difference also fixes the order of the operands, which a sum would
    // not show.
    EXPECT_EQ(engine.ApplyOperator({"-", 0, 1, 0}, {"7", 1, 0}, {"2.5abc", 1, 0}), 4.5);
    // A text with no number at its start counts as 0, so x makes a zero divisor and the division
    // is refused.
    EXPECT_EQ(engine.ApplyOperator({"/", 1, 1, 0}, {"7", 1, 0}, {"x", 0, 0}), FailureValue);
    EXPECT_EQ(engine.GetStatus().isExpressionError, 0);
}

} // namespace
