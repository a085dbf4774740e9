// The integer shortcuts of the number texts must give what the text route gives, to the bit:
// rounding to decimals (which every evaluation step does) and the display form of a result.
#include "NumberText.h"
#include "NumberTextInternal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Where the shortcuts could go wrong: exact binary ties at every decimal place, neighbours of
// powers of ten (a carry into a new digit), values just inside and outside the 53-bit and 64-bit
// limits of the integer route, subnormals, and plain random bit patterns.
std::vector<double> HardDoubles(std::size_t count)
{
    std::mt19937_64 random(61218);
    std::vector<double> samples = {0.0, -0.0, 0.5, -0.5, 2.5, 0.125, 5e-324, -5e-324,
                                   std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(), 9999999.0, 999999999999999.9,
                                   18446.744073709551615, 9007199254740992.0, 4.9999999999999e-14};
    while (samples.size() < count) {
        double x = 0.0;
        switch (samples.size() % 6) {
        case 0:
            x = std::bit_cast<double>(random());
            break;
        case 1:
            x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 110);
            break;
        case 2:
            x = std::ldexp(static_cast<double>(random() % 100000000000000000ULL) + 0.5, -static_cast<int>(random() % 70));
            break;
        case 3:
            x = std::nextafter(std::pow(10.0, static_cast<int>(random() % 40) - 20), (random() & 1) ? 0.0 : 1e300);
            break;
        case 4:
            x = static_cast<double>(random() % 10000000000000000ULL) * std::pow(10.0, -static_cast<int>(random() % 26));
            break;
        default:
            x = std::ldexp(static_cast<double>(random() % 1000000) + 0.5, -static_cast<int>(random() % 12));
            break;
        }
        samples.push_back((random() & 1) ? -x : x);
    }
    return samples;
}

bool SameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

TEST(NumberShortcut, RoundsToTheDoubleTheValueTextReadsBackAs)
{
    for (const double x : HardDoubles(300'000)) {
        for (const int decimals : {0, 1, 2, 5, 7, 10, 13, 14, 15, 16}) {
            ASSERT_TRUE(SameDouble(RoundToDecimals(x, decimals), RoundThroughText(x, decimals)))
                << std::hexfloat << x << " with " << decimals << " decimals";
        }
    }
}

// Doubles spaced just more widely than 10^-d read back as themselves without any arithmetic;
// those spaced just more finely take the integer route. Both sides of that line, at the bottom
// and the top of a binade.
TEST(NumberShortcut, RoundsEitherSideOfTheSpacingOfTheDecimals)
{
    std::mt19937_64 random(90071);
    for (int decimals = 0; decimals <= 15; ++decimals) {
        int coarsest = 0;
        while (std::ldexp(1.0, coarsest + 1) < std::pow(10.0, decimals))
            ++coarsest;
        for (int fractionBits = coarsest - 2; fractionBits <= coarsest + 3; ++fractionBits) {
            constexpr std::uint64_t Bottom = std::uint64_t{1} << 52;
            for (const std::uint64_t mantissa : {Bottom, Bottom + 1, Bottom + (Bottom >> 1), 2 * Bottom - 1,
                                                 Bottom | (random() >> 12), Bottom | (random() >> 12)}) {
                for (const double sign : {1.0, -1.0}) {
                    const double x = sign * std::ldexp(static_cast<double>(mantissa), -fractionBits);
                    ASSERT_TRUE(SameDouble(RoundToDecimals(x, decimals), RoundThroughText(x, decimals)))
                        << std::hexfloat << x << " with " << decimals << " decimals";
                }
            }
        }
    }
}

TEST(NumberShortcut, ShowsTheResultTextOfTheScientificRoute)
{
    for (const double x : HardDoubles(300'000))
        ASSERT_EQ(FormatResultNumber(x), FormatResultNumberThroughText(x)) << std::hexfloat << x;
}

}  // namespace
