// What the character check and the one-pass analysis share: the bytes an expression may not hold.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::string_view ForbiddenBytes = ";': []{}\\|,\"=&%$@#!`~?";

constexpr std::array<bool, 256> MakeForbiddenTable()
{
    std::array<bool, 256> table{};
    for (char c : ForbiddenBytes)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

inline constexpr std::array<bool, 256> IsForbidden = MakeForbiddenTable();
