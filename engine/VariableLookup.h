// How the analysis finds a name in the variable list: a name is kept as where it first occurs
// in the expression, and the first SmallList names are found by a key of their bytes. Inline, so
// that the scan looks a name up without a call.
#pragma once

#include "CalcEngine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// Byte by byte: names are mostly too short for a library comparison to pay.
inline bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The length (up to 255) in the top byte and the first seven bytes below it, the first lowest:
// equal keys of names up to seven bytes long are equal names.
inline std::uint64_t KeyOf(const char* text, std::size_t textLength, std::uint32_t position, std::uint32_t length)
{
    std::uint64_t bytes = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (position + std::size_t{8} <= textLength) {
            std::memcpy(&bytes, text + position, 8);
            const std::uint64_t mask = length >= 7 ? 0x00ffffffffffffffULL : (std::uint64_t{1} << (8 * length)) - 1;
            return (bytes & mask) | std::uint64_t{std::min<std::uint32_t>(length, 255)} << 56;
        }
    }
    for (std::uint32_t b = 0; b < length && b < 7; ++b)
        bytes |= std::uint64_t{static_cast<unsigned char>(text[position + b])} << (8 * b);
    return bytes | std::uint64_t{std::min<std::uint32_t>(length, 255)} << 56;
}

// The index in the list of the name at text[position, position + length), listed when it is
// new. The first SmallList names are found by their keys in m_smallSlots, 64 slots picked by a
// hash of the key, each 0 or 1 + an index in the list.
__attribute__((always_inline)) inline std::uint32_t CCalcEngine::ListVariable(std::uint32_t position,
                                                                              std::uint32_t length)
{
    const std::size_t listed = m_variableNames.size();
    if (listed >= SmallList)
        return ListInTable(position, length);
    const std::uint64_t key = KeyOf(m_expression.data(), m_expression.size(), position, length);
    std::size_t slot = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> 58);
    while (m_smallSlots[slot] != 0) {
        const std::size_t k = m_smallSlots[slot] - 1U;
        if (m_variableKeys[k] == key &&
            (length <= 7 || SameName(NameOf(k), std::string_view(m_expression.data() + position, length))))
            return static_cast<std::uint32_t>(k);
        slot = (slot + 1) & (m_smallSlots.size() - 1);
    }
    m_variableKeys[listed] = key;
    m_smallSlots[slot] = static_cast<std::uint8_t>(listed + 1);
    m_variableNames.push_back({position, length});
    return static_cast<std::uint32_t>(listed);
}
