/*
 * Checks that numbers turn into text and back exactly as printf and strtod do in the C locale, and
 * that the shorter result form drops binary noise. Generated doubles and texts go through both the
 * engine's functions and the C library, while fixed rows pin the cases that matter by hand. The
 * last fixture records a set of texts under the C locale, switches to a locale with a decimal
 * comma and demands the same texts again. The library references follow the process locale, so the
 * other tests need the C locale in force.
 */
#include "CalcEngine.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Gives the reference text for FormatFixed. Because snprintf obeys the process locale, the same
// helper also lets the comma test prove that the locale really changed.
std::string PrintfFixed(double x, int decimals)
{
    // The longest text asked for here is the negated largest double at 15 decimals: a sign, 309
    // digits, a point and 15 decimals, 326 characters in all, so nothing is cut.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    return buffer;
}

// Doubles from every part of the range: random bit patterns, everyday magnitudes, exact
// binary ties at many decimal places, and the edges.
std::vector<double> SampleDoubles(std::size_t count)
{
    // The fixed seed makes a failing sample come back on the next run.
    std::mt19937_64 random(20261218);
    std::vector<double> samples = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e300, -1e300, 1e-300,
                                   std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::min(), 9999999.0, 0.1, 0.7, 1.0 / 3, 2.0 / 3};
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-20, 20);
    std::uniform_int_distribution<int> tieBits(1, 40);
    while (samples.size() < count) {
        // The current size picks the kind of sample, so the four kinds take turns. Each case adds
        // exactly one value, which is what ends the loop.
        switch (samples.size() % 4) {
        case 0:
            // Random bits can also form infinities and NaN, so users of the samples must cope with
            // both.
            samples.push_back(std::bit_cast<double>(random()));
            break;
        case 1:
            samples.push_back(unit(random) * std::pow(10.0, power(random)));
            break;
        case 2: {
            const int bits = tieBits(random);
            // The shift leaves 44 bits, which a double holds exactly, and the odd last bit makes
            // the quotient end in a 5 at decimal place number bits. For example 5 / 2^3 = 0.625 is
            // an exact tie when rounded to two decimals.
            const auto numerator = static_cast<double>((random() >> 20) | 1);
            samples.push_back(std::ldexp(numerator, -bits));
            break;
        }
        default:
            // Gives magnitudes up to 10 with at most five decimals: 0.1234567 becomes 123457 and
            // then 1.23457.
            samples.push_back(std::round(unit(random) * 1e6) / 1e5);
            break;
        }
    }
    return samples;
}

TEST(NumberText, FixedFormEqualsPrintfInTheCLocale)
{
    for (double x : SampleDoubles(12000)) {
        // NaN is left to the next test; infinities stay in and must match too.
        if (std::isnan(x))
            continue;
        for (int decimals = 0; decimals <= 15; ++decimals)
            ASSERT_EQ(FormatFixed(x, decimals), PrintfFixed(x, decimals)) << std::hexfloat << x << " with " << decimals;
    }
}

TEST(NumberText, NonFiniteValueTextsAreThoseOfPrintf)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FormatFixed(inf, 5), "inf");
    EXPECT_EQ(FormatFixed(-inf, 10), "-inf");
    EXPECT_EQ(FormatFixed(nan, 15), "nan");
    EXPECT_EQ(FormatFixed(-nan, 5), "-nan");
    // The literals above fix the wording, and this loop ties it to the C library in use, including
    // the sign of a NaN.
    for (double x : {inf, -inf, nan, -nan})
        EXPECT_EQ(FormatFixed(x, 10), PrintfFixed(x, 10));
    EXPECT_TRUE(std::isinf(ReadNumber("inf")));
    EXPECT_TRUE(std::signbit(ReadNumber("-inf")));
    EXPECT_TRUE(std::isnan(ReadNumber("-nan")));
    // Unlike FormatFixed, the result form has no text for a value that is not finite and must give
    // an empty string.
    EXPECT_EQ(FormatResultNumber(inf), "");
    EXPECT_EQ(FormatResultNumber(nan), "");
}

TEST(NumberText, ValueTextFollowsPrecision)
{
    EXPECT_EQ(FormatValueText(2.0 / 3, 5), "0.66667");
    EXPECT_EQ(FormatValueText(-0.0, 10), "-0.0000000000");
    EXPECT_EQ(FormatValueText(3.14159265358979, 15), "3.141592653589790");
}

// Compares one text read both ways. With no end pointer strtod ignores whatever follows the number
// and gives 0 when there is none, so "5.x" must read as 5 and "abc" as 0.
void ExpectSameAsStrtod(const std::string& text)
{
    const double expected = std::strtod(text.c_str(), nullptr);
    const double actual = ReadNumber(text);
    // NaN never equals itself, so only its being NaN and its sign are compared.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << '"' << text << '"';
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << '"' << text << '"';
    } else {
        // Comparing bits instead of values tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
            << '"' << text << "\" gives " << std::hexfloat << actual << " not " << expected;
    }
}

TEST(NumberText, ReadsWhatStrtodReadsInTheCLocale)
{
    // Many rows sit on a border. "1e+" must stop before the unfinished exponent and read 1, "0x"
    // must read only the 0, 9007199254740993 is 2^53 + 1 and rounds to the even neighbour ending
    // in 2, and 2e-324 is below half the smallest double and becomes 0.
    const char* const texts[] = {
        "", " ", "abc", "-", "+", "+-1", "-+1", "--1", ".", "-.", ".e1", "e5",
        "5", "-5", "+5", " \t\n\v\f\r42", "5.", ".5", "-.5", "5.x", "3.14159abc", "007", "-0", "+0.000",
        "1e5", "1E5", "1e+5", "1e-5", "1e", "1e+", "1e-x", "2.5e3.7", "1.7976931348623157e308", "1.8e308",
        "-1e400", "1e-310", "4e-324", "2e-324", "1e-400", "-1e-400", "1e99999999999999999999", "0e99999",
        "0.000000000000000000000000000000000000000000000000000000000000000001e-290",
        "123456789012345678901234567890", "9007199254740993", "0.1000000000000000055511151231257827",
        "0x1A", "0X1a", "-0x10", "0x1.8p1", "0x.8", "0x", "0xg", "0x.", "0x.p1", "0x1p", "0x1p+", "0x1P-2",
        "0x1p-1074", "0x1p-1080", "0x1p1024", "0x1.fffffffffffff8p1023", "0x-1", "0x+1", "0xinf",
        "inf", "INF", "-Inf", "infinity", "INFINITYx", "infin", "in", "nan", "-nan", "NaN", "nan(123)",
        "nan(abc_9)", "nan(", "nan(-)", "nanx", "9999999.0000000000", "-2.2500000000", "1,5",
    };
    for (const char* text : texts)
        ExpectSameAsStrtod(text);
}

TEST(NumberText, ReadsRandomTextsLikeStrtod)
{
    const std::string alphabet = " \t+-0123456789..eEpPxXabcdfFinINfFtyYnNaA()_";
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Length 0 is included, so the empty text is drawn as well.
    std::uniform_int_distribution<int> length(0, 14);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        ExpectSameAsStrtod(text);
    }
    char buffer[64];
    for (double x : SampleDoubles(4000)) {
        for (const char* format : {"%.17g", "%a", "%.3e", "%.10f"}) {
            // A large value under "%.10f" is cut to 63 characters. That does no harm, since both
            // readers receive the same shortened text.
            std::snprintf(buffer, sizeof buffer, format, x);
            ExpectSameAsStrtod(buffer);
        }
    }
}

struct ResultRow {
    double value;
    int precision;
    std::string valueText;
    std::string resultText;
};

// GoogleTest finds this function by argument type and uses it to show the row in its output.
void PrintTo(const ResultRow& row, std::ostream* out)
{
    *out << row.value << " at " << row.precision;
}

class ResultText : public ::testing::TestWithParam<ResultRow> {};

// The value text keeps every decimal of the precision, while the result text rounds further and
// drops trailing zeros.
TEST_P(ResultText, ShowsAtMostThirteenDecimals)
{
    const ResultRow& row = GetParam();
    EXPECT_EQ(FormatValueText(row.value, row.precision), row.valueText);
    EXPECT_EQ(FormatResultText(row.value, row.precision), row.resultText);
}

// The rows trace the rounding to 13 decimals: -0.00000000000001 falls to zero and loses its sign,
// -0.00000000000005 rounds up to -0.0000000000001, and 0.99999999999999 carries to 1. Large values
// keep 15 significant digits, so 123456789012345678 ends in 346000.
INSTANTIATE_TEST_SUITE_P(
    Engine, ResultText,
    ::testing::Values(
        ResultRow{.value = 4, .precision = 5, .valueText = "4.00000", .resultText = "4"},
        ResultRow{.value = 0.5, .precision = 10, .valueText = "0.5000000000", .resultText = "0.5"},
        ResultRow{.value = -2.25, .precision = 5, .valueText = "-2.25000", .resultText = "-2.25"},
        ResultRow{.value = 0, .precision = 15, .valueText = "0.000000000000000", .resultText = "0"},
        ResultRow{.value = 2.0 / 3, .precision = 5, .valueText = "0.66667", .resultText = "0.66667"},
        ResultRow{.value = 2.0 / 3, .precision = 15, .valueText = "0.666666666666667", .resultText = "0.6666666666667"},
        ResultRow{.value = 3.14159265358979, .precision = 15, .valueText = "3.141592653589790",
                  .resultText = "3.1415926535898"},
        ResultRow{.value = 0.00000000000001, .precision = 15, .valueText = "0.000000000000010", .resultText = "0"},
        ResultRow{.value = -0.00000000000001, .precision = 15, .valueText = "-0.000000000000010", .resultText = "0"},
        ResultRow{.value = -0.00000000000005, .precision = 15, .valueText = "-0.000000000000050",
                  .resultText = "-0.0000000000001"},
        ResultRow{.value = -0.0, .precision = 10, .valueText = "-0.0000000000", .resultText = "0"},
        ResultRow{.value = 9353.8595465419, .precision = 10, .valueText = "9353.8595465419",
                  .resultText = "9353.8595465419"},
        ResultRow{.value = 0.99999999999999, .precision = 15, .valueText = "0.999999999999990", .resultText = "1"},
        ResultRow{.value = -9.99999999999999, .precision = 15, .valueText = "-9.999999999999989", .resultText = "-10"},
        ResultRow{.value = 123456789012345678.0, .precision = 5, .valueText = "123456789012345680.00000",
                  .resultText = "123456789012346000"},
        ResultRow{.value = 1e20, .precision = 5, .valueText = "100000000000000000000.00000",
                  .resultText = "100000000000000000000"},
        ResultRow{.value = 9999999, .precision = 10, .valueText = "9999999.0000000000", .resultText = "9999999"},
        ResultRow{.value = 0.1 + 0.2, .precision = 15, .valueText = "0.300000000000000", .resultText = "0.3"}));

// Any number of at most 15 significant digits and 13 decimals shows exactly as written.
TEST(ResultText, ShortDecimalsShowWithoutBinaryNoise)
{
    std::mt19937_64 random(7);
    // Fifteen digits is the most that a double is sure to carry there and back, so a wider range
    // would make the test fail for correct code.
    std::uniform_int_distribution<std::int64_t> mantissa(-999'999'999'999'999, 999'999'999'999'999);
    std::uniform_int_distribution<int> decimals(0, 13);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t m = mantissa(random);
        const int k = decimals(random);
        std::string digits = std::to_string(m < 0 ? -m : m);
        // Padding guarantees a digit before the point: m = 7 with k = 3 gives "0007", which splits
        // into "0" and "007" and becomes 0.007.
        if (static_cast<int>(digits.size()) <= k)
            digits.insert(0, static_cast<std::size_t>(k + 1) - digits.size(), '0');
        std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(k));
        std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(k));
        // Only zeros of the fraction go, so 1500 with k = 3 becomes 1.5 while 1500 with k = 0
        // stays 1500.
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (!fraction.empty())
            text += "." + fraction;
        if (m < 0)
            text.insert(0, "-");
        const double x = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(FormatResultNumber(x), text == "-0" ? "0" : text);
    }
}

// Runs every kind of conversion once and returns the texts in a fixed order, so that two runs
// under different locales can be compared as a whole.
std::vector<std::string> NumberTexts()
{
    std::vector<std::string> texts;
    for (double x : {3.25, -1234567.125, 2.0 / 3, 1e20, -0.0}) {
        texts.push_back(FormatFixed(x, 5));
        texts.push_back(FormatValueText(x, DefaultPrecision));
        texts.push_back(FormatResultNumber(x));
        texts.push_back(FormatResultText(x, DefaultPrecision));
    }
    // "1,5" matters most here: a reader that followed a comma locale would give 1.5 instead of 1.
    for (const char* text : {"3.25", "-0.5e2", "1,5", "0x1.8p1"})
        texts.push_back(FormatFixed(ReadNumber(text), 17));
    CCalcEngine engine;
    engine.SetExpression("x*2.5+1/3+pi(4)+7.25round1");
    const std::vector<double> values{1.75};
    texts.push_back(FormatResultText(engine.Evaluate(values), DefaultPrecision));
    texts.push_back(engine.GetSubstitutedExpression(values));
    return texts;
}

// The window runs under the user's locale; a decimal comma there must change nothing here.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The baseline must be taken before Activate changes the locale, or both runs would share
        // the same comma.
        std::setlocale(LC_ALL, "C");
        m_textsInC = NumberTexts();
        if (!Activate())
            GTEST_SKIP() << "no locale with a decimal comma is available";
    }

    void TearDown() override
    {
        // This runs after a skipped test too, and puts back the C locale on which the strtod and
        // printf comparisons depend.
        std::setlocale(LC_ALL, "C");
        if (!m_directory.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code error;
            std::filesystem::remove_all(m_directory, error);
        }
    }

    // Asks the active locale itself, since a successful setlocale does not prove that the decimal
    // sign is a comma.
    static bool HasComma() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

    // On success the locale found stays active, which is the effect Activate relies on.
    static bool TryNames()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_ALL, name) != nullptr && HasComma())
                return true;
        return false;
    }

    // Without an installed one, compile de_DE into a private directory: cheap, and no root needed.
    bool Activate()
    {
        if (TryNames())
            return true;
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        m_directory = std::filesystem::temp_directory_path() / ("numora-locale-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_directory, error);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (m_directory / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // A nonzero exit is tolerated if the locale directory exists. Its name must be one that
        // TryNames asks for.
        if (std::system(command.c_str()) != 0 && !std::filesystem::exists(m_directory / "de_DE.UTF-8"))
            return false;
        ::setenv("LOCPATH", m_directory.c_str(), 1);
        // The names are tried again only after LOCPATH is set, because setlocale looks there when
        // it loads a locale.
        return TryNames();
    }

    std::vector<std::string> m_textsInC;
    // Empty unless Activate had to compile a locale; TearDown takes that as the sign that there is
    // nothing to remove.
    std::filesystem::path m_directory;
};

TEST_F(CommaLocale, ChangesNoTextAndNoValue)
{
    // Proves that the comma is in force; without it the comparison below could pass under a locale
    // that changes nothing.
    ASSERT_EQ(PrintfFixed(0.5, 1), "0,5");
    EXPECT_EQ(NumberTexts(), m_textsInC);
}

} // namespace
