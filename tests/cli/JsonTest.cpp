// JSON strings and numbers as numora-eval writes them.
#include "Json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The cases hold characters that a test name may not, so they are named by position. The generic
// parameter lets one lambda serve both row types.
const auto NameByIndex = [](const auto& info) { return "case" + std::to_string(info.index); };

struct StringCase {
    std::string text;
    std::string json;
};

class JsonStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStringTest, EscapesWhatJsonCannotHoldAndKeepsValidUtf8)
{
    // The text already present shows that AppendJsonString adds to its target and does not
    // overwrite it.
    std::string out = "prefix ";
    AppendJsonString(out, GetParam().text);
    EXPECT_EQ(out, "prefix " + GetParam().json);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest,
    testing::Values(StringCase{"", R"("")"},
                    StringCase{"a\"b\\c/d", R"("a\"b\\c/d")"},
                    StringCase{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
                    StringCase{"a\0b\x1f\x7f"s, "\"a\\u0000b\\u001f\x7f\""},
                    // Well-formed sequences of two, three and four bytes pass unchanged.
                    StringCase{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
                    StringCase{"\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\"\xef\xbf\xbf\xf4\x8f\xbf\xbf\""},
                    // Every byte outside a well-formed sequence becomes one U+FFFD.
                    StringCase{"\xff", R"("\ufffd")"},
                    StringCase{"\x80x", R"("\ufffdx")"},
                    StringCase{"x\xc3", R"("x\ufffd")"},
                    StringCase{"\xe2\x82x", R"("\ufffd\ufffdx")"},
                    StringCase{"\xc0\x80\xc1\xbf", R"("\ufffd\ufffd\ufffd\ufffd")"},          // overlong
                    StringCase{"\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},                    // overlong
                    StringCase{"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},                    // surrogate
                    StringCase{"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},          // past U+10FFFF
                    StringCase{"\xf5\x80\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
                    StringCase{"\xf0\x9f\x98", R"("\ufffd\ufffd\ufffd")"}),                  // cut short
    NameByIndex);

struct NumberCase {
    double value;
    const char* json;
};

class JsonNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, WritesTheShortestExactForm)
{
    std::string out;
    AppendJsonNumber(out, GetParam().value);
    EXPECT_EQ(out, GetParam().json);
}

// Negative zero keeps its sign, an exponent has at least two digits, and infinities and NaN become
// null because JSON has no number for them.
INSTANTIATE_TEST_SUITE_P(Cases, JsonNumberTest,
    testing::Values(NumberCase{0.0, "0"}, NumberCase{-0.0, "-0"}, NumberCase{14.0, "14"},
                    NumberCase{9999999.0, "9999999"}, NumberCase{-2.25, "-2.25"}, NumberCase{0.1, "0.1"},
                    NumberCase{6227020800.0, "6227020800"}, NumberCase{1e-7, "1e-07"},
                    NumberCase{std::numeric_limits<double>::infinity(), "null"},
                    NumberCase{-std::numeric_limits<double>::infinity(), "null"},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), "null"}),
    NameByIndex);

TEST(JsonNumberRoundTripTest, ReadsBackAsExactlyTheSameDouble)
{
    // Hard cases for a short form: 0.1+0.2 needs seventeen digits, 0.30000000000000004, and 5e-324
    // and max are the smallest and largest positive doubles.
    for (const double x : {1.0 / 3.0, 0.1 + 0.2, 5e-324, std::numeric_limits<double>::max(), 9353.8595465419,
                           -1e300, 123456789012345680000.0}) {
        std::string out;
        AppendJsonNumber(out, x);
        double back = 0;
        const auto result = std::from_chars(out.data(), out.data() + out.size(), back);
        // from_chars stops at the first character it cannot use, so reaching the end shows that
        // the whole text is one number. On failure back would stay 0, which none of the values is.
        EXPECT_EQ(result.ptr, out.data() + out.size()) << out;
        EXPECT_EQ(back, x) << out;
    }
}

}  // namespace
