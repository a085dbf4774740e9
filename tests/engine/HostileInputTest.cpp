// Texts and values that no user types by hand but that a paste, a cell's formula or a script can
// deliver: huge and deeply nested expressions, every byte value, non-finite and oversized values.
// The engine must answer each with a result or a status, never crash, hang or lose its invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CalcEngine.h"
#include "NumberText.h"

namespace {

// Feeds extreme texts and values to the calculation engine and checks its answers. The fixture
// HostileInput holds the engine, and a typical test sets an expression, which analyses it, checks
// the outcome with ExpectConsistent, then evaluates with one value per variable and reads the
// status. The parameterized suites derive from the fixture and take their rows from tables of
// named cases. The last two tests leave the engine aside and check the free functions that read
// numbers and format results.
constexpr std::size_t TenMegabytes = 10 * 1024 * 1024;
constexpr std::size_t MillionDeep = 1'000'000;

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    // Reserving the final size first keeps the multi-megabyte texts from being reallocated and
    // copied while they grow.
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Wraps inner in depth pairs of brackets: Nested("x", 2) gives "((x))".
std::string Nested(std::string_view inner, std::size_t depth)
{
    return std::string(depth, '(') + std::string(inner) + std::string(depth, ')');
}

class HostileInput : public ::testing::Test {
protected:
    // What the window relies on after every analysis, whatever the text was.
    void ExpectConsistent() const
    {
        const CalcStatus& status = m_engine.GetStatus();
        // A failed analysis must set the error flag and leave no variables. The return is needed
        // because the list checks below hold only for a text that was accepted.
        if (status.code != 0) {
            EXPECT_EQ(status.isExpressionError, 1);
            EXPECT_EQ(m_engine.m_variableCount, 0);
            return;
        }
        // A failing ASSERT leaves only this function, not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(m_engine.HasVariableList());
        std::set<std::string> names;
        for (const OperandEntry& variable : m_engine.GetVariables()) {
            EXPECT_EQ(variable.isNumber, 0);
            // insert gives false in second when the name is already in the set, so a variable that
            // occurs several times in the text must still be listed once.
            EXPECT_TRUE(names.insert(variable.text).second) << "listed twice: " << variable.text;
        }
        // Positions are zero-based byte offsets, and the bytes found there must equal the
        // operand's own text. compare throws std::out_of_range for a position past the end, and
        // ASSERT stops at the first mismatch, where EXPECT could report millions.
        for (const OperandEntry& operand : m_engine.GetOperands())
            ASSERT_EQ(m_engine.GetExpression().compare(operand.position, operand.text.size(), operand.text), 0);
    }

    // GoogleTest creates a new fixture object for each test, so no expression or status carries
    // over from one case to the next.
    CCalcEngine m_engine;
};

struct ExpressionCase {
    const char* name;
    // A function rather than a string, so that a text of several megabytes is built when its test
    // runs and not while the table is registered.
    std::function<std::string()> text;
    std::vector<double> values = {};
    std::int32_t code;
    double value = 0;  // checked when code is 0
};

// GoogleTest finds this overload through the type's namespace, so it has to stay beside
// ExpressionCase. It prints the name alone and never builds the text.
void PrintTo(const ExpressionCase& row, std::ostream* out)
{
    *out << row.name;
}

// HostileInput is a plain test fixture; WithParamInterface adds GetParam to it, which lets several
// suites with different row types share one fixture.
class HostileExpression : public HostileInput, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(HostileExpression, AnswersWithTheExpectedValueOrStatus)
{
    const ExpressionCase& row = GetParam();
    m_engine.SetExpression(row.text());
    // Checked before Evaluate, since evaluation can set a status of its own, such as 10 when
    // values are missing.
    ExpectConsistent();
    const double value = m_engine.Evaluate(row.values);
    EXPECT_EQ(m_engine.GetStatusCode(), row.code) << m_engine.GetStatusText();
    if (row.code == 0) {
        // Exact comparison is sound here: the expected values are small whole numbers or 2.5, and
        // the partial sums of the long sum are whole numbers a double holds exactly.
        EXPECT_EQ(value, row.value);
    } else {
        EXPECT_FALSE(m_engine.GetStatusText().empty());
    }
}

// TenMegabytes is 10,485,760, so the long sum has 5,242,880 ones from the repeats plus a last one,
// 5,242,881 in all. In the forbidden byte case the repeats fill 10,485,760 bytes, "1" is byte
// 10,485,761 and ";" is byte 10,485,762, hence the code -(TenMegabytes + 2). Bracket faults differ
// by direction: 2 when an opening one stays unclosed, even a single one in a million, and 1 when a
// closing one comes first. Row names become part of the test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engine, HostileExpression, ::testing::Values(
    ExpressionCase{.name = "TenMegabytesOfSums", .text = [] { return Repeat("1+", TenMegabytes / 2) + "1"; },
                   .code = 0, .value = TenMegabytes / 2 + 1.0},
    ExpressionCase{.name = "TenMegabyteName", .text = [] { return std::string(TenMegabytes, 'A'); }, .values = {2.5},
                   .code = 0, .value = 2.5},
    // Read as infinity, which is no result: an overflow.
    ExpressionCase{.name = "TenMegabyteNumber", .text = [] { return std::string(TenMegabytes, '7'); }, .code = 3},
    // The position in the message and the code pass 65,535 and stay exact.
    ExpressionCase{.name = "ForbiddenByteAfterTenMegabytes",
                   .text = [] { return Repeat("1+", TenMegabytes / 2) + "1;"; },
                   .code = -static_cast<std::int32_t>(TenMegabytes + 2)},
    ExpressionCase{.name = "OperandFaultAfterTenMegabytes",
                   .text = [] { return Repeat("1+", TenMegabytes / 2) + "2x"; }, .code = 11},
    ExpressionCase{.name = "MillionDeepNumber", .text = [] { return Nested("1", MillionDeep); }, .code = 0,
                   .value = 1.0},
    ExpressionCase{.name = "MillionDeepSign", .text = [] { return Nested("-4", MillionDeep); }, .code = 0,
                   .value = -4.0},
    ExpressionCase{.name = "MillionDeepVariable", .text = [] { return Nested("x", MillionDeep); }, .values = {3.0},
                   .code = 0, .value = 3.0},
    ExpressionCase{.name = "MillionDeepFunction", .text = [] { return Nested("sqrt(x)", MillionDeep); },
                   .values = {16.0}, .code = 0, .value = 4.0},
    ExpressionCase{.name = "MillionOpen", .text = [] { return std::string(MillionDeep, '('); }, .code = 2},
    ExpressionCase{.name = "MillionOpenOneShort",
                   .text = [] { return std::string(MillionDeep, '(') + std::string(MillionDeep - 1, ')'); }, .code = 2},
    ExpressionCase{.name = "MillionCloseFirst", .text = [] { return ")" + Nested("1", MillionDeep); }, .code = 1},
    ExpressionCase{.name = "OnlyOperators", .text = [] { return Repeat("+-*/^", 200'000); }, .code = 12},
    ExpressionCase{.name = "OnlyWords", .text = [] { return Repeat("sinmodpi", 100'000); }, .code = 12}),
    [](const ::testing::TestParamInfo<ExpressionCase>& row) { return std::string(row.param.name); });

TEST_F(HostileInput, HundredThousandDistinctVariables)
{
    constexpr int count = 100'000;
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "+v" : "v") + std::to_string(i);
    m_engine.SetExpression(text);
    ExpectConsistent();
    ASSERT_EQ(m_engine.m_variableCount, count);
    EXPECT_EQ(m_engine.GetVariables()[count - 1].text, "v99999");

    std::vector<double> values(count, 1.0);
    EXPECT_EQ(m_engine.Evaluate(values), count);
    EXPECT_EQ(m_engine.GetStatusCode(), 0);
    const std::string substituted = m_engine.GetSubstitutedExpression(values);
    // Each name is replaced by "1.0000000000", 12 characters, and followed by "+" except the last:
    // 100,000 * 13 - 1 = 1,299,999.
    EXPECT_EQ(substituted.size(), count * std::string("1.0000000000+").size() - 1);

    // One value too few: evaluation reports code 10, and the substituted expression falls back to
    // the unchanged text instead of a partly filled one.
    values.pop_back();
    m_engine.Evaluate(values);
    EXPECT_EQ(m_engine.GetStatusCode(), 10);
    EXPECT_EQ(m_engine.GetSubstitutedExpression(values), text);
}

// Every byte value, alone, between two operands and in a name: forbidden bytes are named with
// their 1-based position, all others become part of an operand or an operator.
class EveryByte : public HostileInput, public ::testing::WithParamInterface<int> {};

TEST_P(EveryByte, IsRejectedAtItsPositionOrTakenAsText)
{
    // Built from a C string, so the terminating NUL is not part of it. find therefore reports byte
    // 0 as not forbidden, and the test expects it to be taken as text.
    static const std::string forbidden(";': []{}\\|,\"=&%$@#!`~?");
    const char byte = static_cast<char>(GetParam());
    const bool isForbidden = forbidden.find(byte) != std::string::npos;
    for (const std::string& text : {std::string(1, byte), "x" + std::string(1, byte) + "2", "1+ab" + std::string(1, byte)}) {
        SCOPED_TRACE(::testing::Message() << "byte " << GetParam() << " in a text of " << text.size());
        m_engine.SetExpression(text);
        ExpectConsistent();
        // Used only for forbidden bytes, none of which occurs in the surrounding characters, so
        // the first match is the inserted byte. In "1+ab;" it has index 4 and the expected code is
        // -5.
        const std::size_t at = text.find(byte);
        if (isForbidden) {
            EXPECT_EQ(m_engine.GetStatusCode(), -static_cast<std::int32_t>(at + 1));
            EXPECT_NE(m_engine.GetStatus().message.find(std::string("\"") + byte + "\""), std::string::npos);
        } else {
            EXPECT_GE(m_engine.GetStatusCode(), 0);
        }
        // After a rejected text the variable count is 0, so this is an empty list and Evaluate
        // runs on an expression that failed. The status text must still not be empty.
        std::vector<double> values(static_cast<std::size_t>(m_engine.m_variableCount), 1.5);
        m_engine.Evaluate(values);
        EXPECT_FALSE(m_engine.GetStatusText().empty());
        if (m_engine.m_variableCount > 0) {
            EXPECT_FALSE(m_engine.GetSubstitutedExpression(values).empty());
        }
    }
}

// The upper end of Range is excluded, so the bytes run from 0 to 255.
INSTANTIATE_TEST_SUITE_P(Engine, EveryByte, ::testing::Range(0, 256));

TEST_F(HostileInput, AllBytesInOneTextStopAtTheFirstForbiddenOne)
{
    std::string text;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        text += static_cast<char>(b);
    m_engine.SetExpression(text);
    // The space is byte value 32 and also sits at index 32, after 32 control bytes that are
    // allowed, so the code is -33. The message adds "th" to this number too.
    EXPECT_EQ(m_engine.GetStatusCode(), -(' ' + 1));
    EXPECT_EQ(m_engine.GetStatus().message, "The 33th character,\" \" is invalidated!");
    EXPECT_EQ(m_engine.GetExpression(), text);
}

// Invalid UTF-8 and embedded NUL bytes are plain bytes to the engine: names keep them exactly.
struct ByteNameCase {
    const char* name;
    std::string text;
    std::vector<std::string> variables;
};

void PrintTo(const ByteNameCase& row, std::ostream* out)
{
    *out << row.name;
}

class ByteNames : public HostileInput, public ::testing::WithParamInterface<ByteNameCase> {};

TEST_P(ByteNames, KeepEveryByteOfTheName)
{
    const ByteNameCase& row = GetParam();
    m_engine.SetExpression(row.text);
    ExpectConsistent();
    ASSERT_EQ(m_engine.GetStatusCode(), 0) << m_engine.GetStatusText();
    std::vector<std::string> names;
    for (const OperandEntry& variable : m_engine.GetVariables())
        names.push_back(variable.text);
    // Compares order as well as content: variables are listed as they first appear in the text.
    EXPECT_EQ(names, row.variables);
    std::vector<double> values(names.size(), 2.0);
    m_engine.Evaluate(values);
    EXPECT_EQ(m_engine.GetStatusCode(), 0) << m_engine.GetStatusText();
}

using namespace std::string_literals;
// The s suffix keeps the full length of literals with an embedded NUL. Without it "a\0b*2" would
// become a std::string through a C string and end after "a".
INSTANTIATE_TEST_SUITE_P(Engine, ByteNames, ::testing::Values(
    ByteNameCase{.name = "LoneContinuationByte", .text = "\x80*2", .variables = {"\x80"}},
    ByteNameCase{.name = "TruncatedSequence", .text = "\xC3+\xE4\xB8", .variables = {"\xC3", "\xE4\xB8"}},
    ByteNameCase{.name = "OverlongSlash", .text = "\xC0\xAF*3", .variables = {"\xC0\xAF"}},
    ByteNameCase{.name = "EncodedSurrogate", .text = "\xED\xA0\x80-1", .variables = {"\xED\xA0\x80"}},
    ByteNameCase{.name = "ByteOrderMarks", .text = "\xFF\xFE+\xEF\xBB\xBFx",
                 .variables = {"\xFF\xFE", "\xEF\xBB\xBFx"}},
    ByteNameCase{.name = "NulInsideAName", .text = "a\0b*2"s, .variables = {"a\0b"s}},
    ByteNameCase{.name = "NulAloneAndLeading", .text = "\0+\0x"s, .variables = {"\0"s, "\0x"s}},
    ByteNameCase{.name = "NulIsNotTheEnd", .text = "2*x\0"s, .variables = {"x\0"s}}),
    [](const ::testing::TestParamInfo<ByteNameCase>& row) { return std::string(row.param.name); });

// Values as the window reads them from its value boxes, with the engine's own text-to-number
// reading: overflow to infinity, NaN, negative zero, numbers of hundreds of digits.
struct ValueCase {
    const char* name;
    std::string box;
};

// Prints at most 20 characters of the box, since some rows hold about 400 digits.
void PrintTo(const ValueCase& row, std::ostream* out)
{
    *out << row.name << " \"" << row.box.substr(0, 20) << "\"";
}

class HostileValue : public HostileInput, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(HostileValue, GivesAResultOrAStatusAndASubstitutedText)
{
    const double x = ReadNumber(GetParam().box);
    for (int precision : {5, 10, 15}) {
        for (const char* expression : {"x", "x*2+1", "sqrt(x)", "log(x)", "x^x", "xmod3", "3modx", "xround2", "2roundx",
                 "xnn3", "5nnx", "int(x)+abs(x)", "pi(x)+e(x)", "1/x", "tan(x)+cot(x)", "asin(x)+acos(x)+atan(x)"}) {
            SCOPED_TRACE(::testing::Message() << expression << " at precision " << precision);
            m_engine.SetExpression(expression);
            // Words such as sqrt, mod, round, nn and pi must not be counted as variables, and an x
            // that occurs twice counts once.
            ASSERT_EQ(m_engine.m_variableCount, 1);
            // The braces pass the address of x and a length of one, so the value handed over is x
            // itself, without a vector.
            const double value = m_engine.Evaluate({&x, 1}, precision);
            if (m_engine.GetStatusCode() == 0) {
                // A success always has a number to show.
                const std::string text = FormatResultText(value, precision);
                EXPECT_FALSE(text.empty());
                // Rules out "inf", "nan" and exponents such as "1e+300": even a huge result is
                // written out in plain digits.
                EXPECT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << text;
            } else {
                EXPECT_FALSE(m_engine.GetStatusText().empty());
            }
            const std::string substituted = m_engine.GetSubstitutedExpression({&x, 1}, precision);
            EXPECT_FALSE(substituted.empty());
        }
    }
}

// The digit rows straddle the limit of a double, about 1.8e308: a 1 with 399 zeros is beyond it
// and reads as infinity, while 300 nines stay just below 1e300 and finite. The last two rows lie
// just outside the 32-bit integer range, which ends at 2147483647 and -2147483648.
INSTANTIATE_TEST_SUITE_P(Engine, HostileValue, ::testing::Values(
    ValueCase{.name = "Overflow", .box = "1e999"},
    ValueCase{.name = "NegativeOverflow", .box = "-1e999"},
    ValueCase{.name = "Underflow", .box = "1e-999"},
    ValueCase{.name = "NaN", .box = "nan"},
    ValueCase{.name = "NegativeNaN", .box = "-nan"},
    ValueCase{.name = "Infinity", .box = "inf"},
    ValueCase{.name = "NegativeZero", .box = "-0"},
    ValueCase{.name = "FourHundredDigits", .box = "1" + std::string(399, '0')},
    ValueCase{.name = "ThreeHundredDigits", .box = std::string(300, '9')},
    ValueCase{.name = "NegativeThreeHundredDigits", .box = "-" + std::string(300, '9')},
    ValueCase{.name = "FourHundredDecimals", .box = "0." + std::string(399, '3')},
    ValueCase{.name = "Denormal", .box = "4.9e-324"},
    ValueCase{.name = "LargestDouble", .box = "1.7976931348623157e308"},
    ValueCase{.name = "HexFloat", .box = "0x1p1023"},
    ValueCase{.name = "PastInt32", .box = "2147483648.5"},
    ValueCase{.name = "BelowInt32", .box = "-2147483649"}),
    [](const ::testing::TestParamInfo<ValueCase>& row) { return std::string(row.param.name); });

TEST_F(HostileInput, ValueTextsReadTheWayAtofDoes)
{
    EXPECT_TRUE(std::isinf(ReadNumber("1e999")));
    EXPECT_TRUE(std::isnan(ReadNumber("nan")));
    // signbit is needed because -0.0 == 0.0 is true and a plain comparison would miss a lost sign.
    EXPECT_TRUE(std::signbit(ReadNumber("-0")));
    EXPECT_EQ(ReadNumber("1" + std::string(399, '0')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadNumber(std::string(1'000'000, ' ') + "5"), 5.0);
    // The explicit length 3 carries the NUL and the 8 into the string; reading must stop at the
    // NUL and give 7.
    EXPECT_EQ(ReadNumber(std::string("7\0" "8", 3)), 7.0);
    // The literal is split because "\xFE1" would be read as one hex escape. Text that does not
    // begin with a number gives 0.
    EXPECT_EQ(ReadNumber("\xFF\xFE" "1"), 0.0);
}

// An empty text stands for "no number to show", which is why HostileValue demands a non-empty text
// after each success.
TEST_F(HostileInput, NonFiniteResultsHaveNoResultText)
{
    EXPECT_EQ(FormatResultText(std::numeric_limits<double>::infinity(), DefaultPrecision), "");
    EXPECT_EQ(FormatResultText(std::numeric_limits<double>::quiet_NaN(), DefaultPrecision), "");
    EXPECT_EQ(FormatResultNumber(-std::numeric_limits<double>::infinity()), "");
}

} // namespace
