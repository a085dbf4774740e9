#include "NumberText.h"

#include "NumberTextInternal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

std::int32_t PrecisionDigits = 10;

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

} // namespace

std::size_t WriteFixed(char* buffer, std::size_t capacity, double x, int decimals)
{
    const auto result = std::to_chars(buffer, buffer + capacity, x, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
}

double RoundToDecimals(double x, int decimals)
{
    std::array<char, FixedBufferSize> buffer;
    const std::size_t length = WriteFixed(buffer.data(), buffer.size(), x, std::clamp(decimals, 0, MaxFixedDecimals));
    return ReadNumber(std::string_view(buffer.data(), length));
}

double RoundToPrecision(double x)
{
    return RoundToDecimals(x, PrecisionDigits);
}

std::string FormatFixed(double x, int decimals)
{
    decimals = std::max(decimals, 0);
    std::string text(FixedBufferSize + static_cast<std::size_t>(decimals), '\0');
    text.resize(WriteFixed(text.data(), text.size(), x, decimals));
    return text;
}

std::string FormatValueText(double x)
{
    return FormatFixed(x, std::clamp(PrecisionDigits, 0, MaxFixedDecimals));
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

std::string FormatResultNumber(double x)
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

std::string FormatResultText(double x)
{
    return FormatResultNumber(ReadNumber(FormatValueText(x)));
}
