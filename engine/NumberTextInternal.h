// Number-text helpers shared by the engine's stages; they write into caller buffers so that the
// evaluator rounds every intermediate result without building a string.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Room for any double in fixed notation with up to MaxFixedDecimals decimals.
inline constexpr int MaxFixedDecimals = 40;
inline constexpr std::size_t FixedBufferSize = 320 + MaxFixedDecimals;

// Writes x as "%.Nf" does in the C locale; returns the length written.
std::size_t WriteFixed(char* buffer, std::size_t capacity, double x, int decimals);

// x written with `decimals` decimals and read back: what a value text carries. Computed without
// the text wherever integer arithmetic gives the same double, which is nearly always.
double RoundToDecimals(double x, int decimals);
// The same through the text itself; the reference the shortcut is held to.
double RoundThroughText(double x, int decimals);

// FormatResultNumber through the scientific text of the value, without its integer shortcut.
std::string FormatResultNumberThroughText(double x);

// A number literal of the expression (digits with at most one point) as ReadNumber reads it;
// literals of up to fifteen or so significant digits without the general reader.
double ReadNumberLiteral(std::string_view text);

double RoundToPrecisionSlowly(double x, std::int32_t precision);

// x written as a value text with `precision` decimals and read back.
inline double RoundToPrecision(double x, std::int32_t precision)
{
    // A number of k binary fraction digits, N / 2^k, has exactly k decimals (1 / 2^k is
    // 5^k / 10^k): with k no more than the precision its value text reads back as itself. So do
    // whole numbers and halves, the most common results.
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased != 0 && biased != 0x7ff) {
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        if (1075 - biased - __builtin_ctzll(mantissa) <= precision)
            return x;
    }
    return RoundToPrecisionSlowly(x, precision);
}
