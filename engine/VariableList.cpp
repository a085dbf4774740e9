// The list of distinct variable names past its first SmallList names, and the entries
// GetVariables hands out, written from the list when they are asked for.
#include "CalcEngine.h"

#include "VariableLookup.h"

#include <algorithm>
#include <functional>

void CCalcEngine::StartVariableList()
{
    m_variableNames.clear();
    m_smallSlots.fill(0);
    if (!m_nameTable.empty())
        m_nameTable.clear();
    m_variablesWritten = false;
}

// From SmallList names on they are kept in an open-addressed table, at most half full and
// doubled when it would fill further: each slot holds the high half of the name's hash, which
// also picks its place, and 1 + the name's index in the list; 0 marks an empty slot.
std::uint32_t CCalcEngine::ListInTable(std::uint32_t position, std::uint32_t length)
{
    const std::string_view name(m_expression.data() + position, length);
    const std::size_t listed = m_variableNames.size();
    if (m_nameTable.empty()) {
        m_nameTable.assign(4 * SmallList, 0);
        for (std::size_t k = 0; k < listed; ++k) {
            const std::uint64_t tag = std::hash<std::string_view>()(NameOf(k)) & 0xffffffff00000000ULL;
            std::size_t slot = static_cast<std::size_t>(tag >> 32) & (m_nameTable.size() - 1);
            while (m_nameTable[slot] != 0)
                slot = (slot + 1) & (m_nameTable.size() - 1);
            m_nameTable[slot] = tag | (k + 1);
        }
    }
    std::size_t mask = m_nameTable.size() - 1;
    auto placeOf = [&mask](std::uint64_t entry) { return static_cast<std::size_t>(entry >> 32) & mask; };
    if (2 * (listed + 1) > m_nameTable.size()) {
        std::vector<std::uint64_t> larger(2 * m_nameTable.size(), 0);
        mask = larger.size() - 1;
        for (const std::uint64_t entry : m_nameTable) {
            if (entry == 0)
                continue;
            std::size_t slot = placeOf(entry);
            while (larger[slot] != 0)
                slot = (slot + 1) & mask;
            larger[slot] = entry;
        }
        m_nameTable.swap(larger);
    }
    const std::uint64_t tag = std::hash<std::string_view>()(name) & 0xffffffff00000000ULL;
    std::size_t slot = placeOf(tag);
    while (true) {
        const std::uint64_t entry = m_nameTable[slot];
        if (entry == 0) {
            m_nameTable[slot] = tag | (listed + 1ULL);
            m_variableNames.push_back({position, length});
            return static_cast<std::uint32_t>(listed);
        }
        const auto index = static_cast<std::uint32_t>((entry & 0xffffffffULL) - 1);
        if ((entry & 0xffffffff00000000ULL) == tag && NameOf(index) == name)
            return index;
        slot = (slot + 1) & mask;
    }
}

std::span<const OperandEntry> CCalcEngine::GetVariables() const
{
    if (!m_variablesWritten) {
        if (m_variables.size() < m_variableNames.size())
            m_variables.resize(m_variableNames.size());
        for (std::size_t k = 0; k < m_variableNames.size(); ++k) {
            OperandEntry& variable = m_variables[k];
            const std::string_view name = NameOf(k);
            // While a line is typed its names mostly stay what they were at the last keystroke.
            if (!SameName(variable.text, name))
                variable.text.assign(name.data(), name.size());
            variable.isNumber = 0;
            variable.position = m_variableNames[k].position;
        }
        m_variablesWritten = true;
    }
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_variableCount, 0)), m_variables.size());
    return {m_variables.data(), count};
}
