// Number-text helpers shared by the engine's stages; they write into caller buffers so that the
// evaluator rounds every intermediate result without building a string.
#pragma once

#include <cstddef>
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

// x written as a value text (PrecisionDigits decimals) and read back.
double RoundToPrecision(double x);
