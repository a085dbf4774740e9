// Number texts: the value text the evaluator carries numbers in, the result text the
// window shows, and the text-to-number reading. None of them depends on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// x in fixed-point notation with `decimals` decimals, as "%.Nf" writes it in the C locale.
std::string FormatFixed(double x, int decimals);

// The value text of x: `precision` decimals (5, 10 or 15), trailing zeros kept.
std::string FormatValueText(double x, std::int32_t precision);

// The display form: at most 15 significant digits, at most 13 decimals, no trailing zeros,
// no exponent, no grouping; "" when x cannot be formatted (not finite).
std::string FormatResultNumber(double x);

// The result text of a computed value: its value text read back, then FormatResultNumber.
std::string FormatResultText(double x, std::int32_t precision);

// Reads a number the way the C library's atof does in the C locale: leading white space,
// then the longest leading number; 0 when there is none.
double ReadNumber(std::string_view text);
