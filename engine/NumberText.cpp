#include "NumberText.h"

#include "NumberTextInternal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when the text lies outside the double range; the C
// library then gives infinity or zero. Which one follows from the rough size of the number:
// out of range means beyond 1e308 or below 1e-323, so the sign of a coarse exponent decides.
bool OverflowsRange(const char* first, const char* last, bool hex)
{
    const long long digitWeight = hex ? 4 : 1;
    const char exponentMark = hex ? 'p' : 'e';
    long long integerDigits = 0;
    long long leadingFractionZeros = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    const char* p = first;
    for (; p < last && (*p | 0x20) != exponentMark; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (*p != '0' || seenNonZero) {
            seenNonZero = true;
            if (!seenPoint)
                ++integerDigits;
        } else if (seenPoint) {
            ++leadingFractionZeros;
        }
    }
    long long exponent = 0;
    if (p < last) {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p < last && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    const long long magnitude = integerDigits > 0 ? (integerDigits - 1) * digitWeight + exponent
                                                  : -(leadingFractionZeros + 1) * digitWeight + exponent;
    return magnitude > 0;
}

// gcc and clang on 64-bit targets have a 128-bit integer; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t IntegerPowersOfTen[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL,
};

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

Wide WidePowerOfTen(int k)
{
    return k < 20 ? IntegerPowersOfTen[k]
                  : static_cast<Wide>(IntegerPowersOfTen[k - 19]) * IntegerPowersOfTen[19];
}

// A finite, non-zero double as mantissa * 2^exponent, the mantissa below 2^53.
struct BinaryParts {
    std::uint64_t mantissa;
    int exponent;
};

bool SplitFinite(double x, BinaryParts& parts)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff || (biased == 0 && fraction == 0))
        return false;
    parts.mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    parts.exponent = biased == 0 ? -1074 : biased - 1075;
    return true;
}

// mantissa * 10^k * 2^exponent rounded to an integer, ties to even, as the fixed-point writer
// rounds the exact binary value; false when it does not fit in 64 bits.
bool ScaleAndRound(const BinaryParts& parts, int k, std::uint64_t& rounded, std::uint64_t& truncated)
{
    const Wide scaled = static_cast<Wide>(parts.mantissa) * WidePowerOfTen(k);
    if (parts.exponent >= 0) {
        if (parts.exponent > 10 || (scaled >> (63 - parts.exponent)) != 0)
            return false;
        truncated = rounded = static_cast<std::uint64_t>(scaled) << parts.exponent;
        return true;
    }
    const int shift = -parts.exponent;
    if (shift >= 128) {
        truncated = rounded = 0;
        return true;
    }
    const Wide whole = scaled >> shift;
    if ((whole >> 63) != 0)
        return false;
    const Wide rest = scaled - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    truncated = rounded = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (rounded & 1) != 0))
        ++rounded;
    return true;
}

// The most binary fraction digits a double may have while its spacing is still wider than
// 10^-d: the largest s with 2^s < 10^d, for d from 0 to 15.
constexpr std::array<int, 16> MakeCoarseFractionBits()
{
    std::array<int, 16> bits{};
    for (int d = 0; d < 16; ++d) {
        int s = 0;
        while ((std::uint64_t{1} << (s + 1)) < IntegerPowersOfTen[d])
            ++s;
        bits[static_cast<std::size_t>(d)] = IntegerPowersOfTen[d] > 1 ? s : -1;
    }
    return bits;
}

constexpr std::array<int, 16> CoarseFractionBits = MakeCoarseFractionBits();

// RoundToDecimals without the text, where exact integer arithmetic can do it. A double x whose
// spacing 2^-s is wider than 10^-d reads back as itself: its text lies within 10^-d / 2 of it,
// less than halfway to either neighbour (at the bottom of a binade, where the lower neighbour is
// nearer, such a double is a power of two of at least 8, and its text is exact). Every other x
// has 2^s > 10^d, so x * 10^d, rounded exactly in 128 bits, stays below its 53-bit mantissa,
// and one division of two exact doubles gives the double its decimal text reads as. False
// where only the text route is sure to agree.
bool RoundExactly(double x, int decimals, double& result)
{
    if (decimals < 0 || decimals > 15)
        return false;
    BinaryParts parts{};
    if (!SplitFinite(x, parts)) {
        if (std::isfinite(x)) {
            result = x;
            return true;
        }
        return false;
    }
    // A whole number (every double of 2^52 or more is one) or a double spaced more widely than
    // 10^-d: every decimal text of it reads back as itself.
    if (parts.exponent >= 0 || -parts.exponent <= CoarseFractionBits[static_cast<std::size_t>(decimals)]) {
        result = x;
        return true;
    }
    // Below 2^53 * 10^15 < 2^103, so nothing here overflows.
    const Wide scaled = static_cast<Wide>(parts.mantissa) * WidePowerOfTen(decimals);
    const int shift = -parts.exponent;
    Wide rounded = 0;
    if (shift < 128) {
        const Wide whole = scaled >> shift;
        const Wide rest = scaled - (whole << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        rounded = whole;
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++rounded;
    }
    if (rounded > (static_cast<Wide>(1) << 53))
        return false;
    result = std::copysign(static_cast<double>(static_cast<std::uint64_t>(rounded)) / PowersOfTen[decimals], x);
    return true;
}

// FormatResultNumber where 64-bit integers can hold the fifteen significant digits: the same
// digits as the scientific writer, the same rounding to thirteen decimals.
bool FormatResultExactly(double x, std::string& text)
{
    BinaryParts parts{};
    if (!SplitFinite(x, parts) || parts.mantissa < (std::uint64_t{1} << 52))
        return false;
    constexpr std::uint64_t Low = 100000000000000ULL;
    constexpr std::uint64_t High = 1000000000000000ULL;
    // log10(2): a first guess at the decimal exponent, at most one off.
    auto decimalExponent = static_cast<int>(std::floor((parts.exponent + 52) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fractionDigits = 14 - decimalExponent;
        if (fractionDigits < 0 || fractionDigits > 22)
            return false;
        std::uint64_t digits = 0;
        std::uint64_t truncated = 0;
        if (!ScaleAndRound(parts, fractionDigits, digits, truncated))
            return false;
        if (truncated < Low) {
            --decimalExponent;
            continue;
        }
        if (truncated >= High) {
            ++decimalExponent;
            continue;
        }
        int decimals = fractionDigits;
        constexpr int MaxDecimals = 13;
        if (decimals > MaxDecimals) {
            const std::uint64_t unit = IntegerPowersOfTen[decimals - MaxDecimals];
            digits = (digits + unit / 2) / unit;
            decimals = MaxDecimals;
        }
        while (decimals > 0 && digits % 10 == 0) {
            digits /= 10;
            --decimals;
        }
        std::array<char, 40> buffer;
        char* const end = buffer.data() + buffer.size();
        char* p = end;
        for (int i = 0; i < decimals; ++i) {
            *--p = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        if (decimals > 0)
            *--p = '.';
        do {
            *--p = static_cast<char>('0' + digits % 10);
            digits /= 10;
        } while (digits != 0);
        if (x < 0 && !(end - p == 1 && *p == '0'))
            *--p = '-';
        text.assign(p, end);
        return true;
    }
    return false;
}

} // namespace

std::size_t WriteFixed(char* buffer, std::size_t capacity, double x, int decimals)
{
    const auto result = std::to_chars(buffer, buffer + capacity, x, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
}

double RoundThroughText(double x, int decimals)
{
    std::array<char, FixedBufferSize> buffer;
    const std::size_t length = WriteFixed(buffer.data(), buffer.size(), x, std::clamp(decimals, 0, MaxFixedDecimals));
    return ReadNumber(std::string_view(buffer.data(), length));
}

double RoundToDecimals(double x, int decimals)
{
    double rounded = 0.0;
    return RoundExactly(x, decimals, rounded) ? rounded : RoundThroughText(x, decimals);
}

double RoundToPrecisionSlowly(double x, std::int32_t precision)
{
    return RoundToDecimals(x, precision);
}

std::string FormatFixed(double x, int decimals)
{
    decimals = std::max(decimals, 0);
    std::string text(FixedBufferSize + static_cast<std::size_t>(decimals), '\0');
    text.resize(WriteFixed(text.data(), text.size(), x, decimals));
    return text;
}

std::string FormatValueText(double x, std::int32_t precision)
{
    return FormatFixed(x, std::clamp(precision, 0, MaxFixedDecimals));
}

double ReadNumber(std::string_view text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // from_chars takes a minus sign of its own; a second sign is no number for the C library.
    if (p == end || *p == '-' || *p == '+')
        return 0.0;

    double value = 0.0;
    const bool hex = end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
        && (IsHexDigit(p[2]) || (p[2] == '.' && end - p >= 4 && IsHexDigit(p[3])));
    const char* const first = hex ? p + 2 : p;
    const auto result = std::from_chars(first, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        value = OverflowsRange(first, result.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

namespace {

constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

double ReadNumberLiteral(std::string_view text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return static_cast<double>(text[0] - '0');
    // Exact in both operands, the quotient is correctly rounded: the digits as an integer below
    // 2^53 over a power of ten up to 10^22.
    std::uint64_t digits = 0;
    int decimals = 0;
    bool seenPoint = false;
    constexpr std::uint64_t ExactLimit = std::uint64_t{1} << 53;
    for (const char c : text) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9' || digits > (ExactLimit - 9) / 10)
            return ReadNumber(text);
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        decimals += seenPoint ? 1 : 0;
    }
    if (decimals > 22 || text.empty() || (text.size() == 1 && seenPoint))
        return ReadNumber(text);
    return static_cast<double>(digits) / ExactPowersOfTen[decimals];
}

std::string FormatResultNumber(double x)
{
    if (std::string text; FormatResultExactly(x, text))
        return text;
    return FormatResultNumberThroughText(x);
}

std::string FormatResultNumberThroughText(double x)
{
    if (!std::isfinite(x))
        return {};

    // Fifteen significant digits, correctly rounded, are what a double keeps for display; the
    // thirteen decimals are then rounded on those decimal digits, so binary noise never shows.
    std::array<char, 64> scientific;
    const auto written = std::to_chars(scientific.data(), scientific.data() + scientific.size(), std::fabs(x),
                                       std::chars_format::scientific, 14);
    std::string_view sci(scientific.data(), static_cast<std::size_t>(written.ptr - scientific.data()));
    std::string digits;
    digits.reserve(15);
    std::size_t i = 0;
    for (; i < sci.size() && sci[i] != 'e'; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    int exponent = 0;
    std::from_chars(sci.data() + i + 1 + (sci[i + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    const long long pointIndex = static_cast<long long>(exponent) + 1;
    std::string integerPart;
    std::string fraction;
    if (pointIndex >= static_cast<long long>(digits.size())) {
        integerPart = digits;
        integerPart.append(static_cast<std::size_t>(pointIndex) - digits.size(), '0');
    } else if (pointIndex <= 0) {
        integerPart = "0";
        fraction.assign(static_cast<std::size_t>(-pointIndex), '0');
        fraction += digits;
    } else {
        integerPart = digits.substr(0, static_cast<std::size_t>(pointIndex));
        fraction = digits.substr(static_cast<std::size_t>(pointIndex));
    }

    constexpr std::size_t MaxDecimals = 13;
    if (fraction.size() > MaxDecimals) {
        const bool roundUp = fraction[MaxDecimals] >= '5';
        fraction.resize(MaxDecimals);
        if (roundUp) {
            bool carry = true;
            for (std::size_t k = fraction.size(); carry && k-- > 0;) {
                if (fraction[k] == '9') {
                    fraction[k] = '0';
                } else {
                    ++fraction[k];
                    carry = false;
                }
            }
            for (std::size_t k = integerPart.size(); carry && k-- > 0;) {
                if (integerPart[k] == '9') {
                    integerPart[k] = '0';
                } else {
                    ++integerPart[k];
                    carry = false;
                }
            }
            if (carry)
                integerPart.insert(integerPart.begin(), '1');
        }
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string text;
    if (x < 0 && !(fraction.empty() && integerPart == "0"))
        text = "-";
    text += integerPart;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

std::string FormatResultText(double x, std::int32_t precision)
{
    return FormatResultNumber(RoundToDecimals(x, std::clamp(precision, 0, MaxFixedDecimals)));
}
