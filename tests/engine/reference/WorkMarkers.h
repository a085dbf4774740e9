// The bytes the operator scan writes into its working copy of the text for the operand scan to
// pass over: one for an opening bracket, one for every other byte it consumed. Both are forbidden
// in an expression, so no operand can hold them.
#pragma once

inline constexpr char OpeningMarker = '#';
inline constexpr char ConsumedMarker = '@';

inline constexpr bool IsMarker(char c)
{
    return c == OpeningMarker || c == ConsumedMarker;
}
