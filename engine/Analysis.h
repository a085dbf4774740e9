// What the character check, the one-pass analysis and the stages written out alone share: the
// byte classes and the texts of their faults.
#pragma once

#include "OperatorKind.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

constexpr std::array<bool, 256> MakeForbiddenTable()
{
    std::array<bool, 256> table{};
    for (char c : ForbiddenBytes)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

inline constexpr std::array<bool, 256> IsForbidden = MakeForbiddenTable();

// The code for a forbidden byte at 0-based index i: minus its 1-based position.
inline std::int32_t ForbiddenCode(std::size_t i)
{
    const std::size_t position = i + 1;
    return position > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
        ? std::numeric_limits<std::int32_t>::min()
        : -static_cast<std::int32_t>(position);
}

inline std::string ForbiddenMessage(std::size_t i, char byte)
{
    std::string message = "The " + std::to_string(i + 1) + "th character,\"";
    message += byte;
    message += "\" is invalidated!";
    return message;
}

inline const char* const SecondPointMessage = "There are more than one point continuously!";

inline std::string DigitStartMessage(std::size_t start)
{
    return "Variant cann't start with digital (" + std::to_string(start + 1) + " in expression)!";
}
