#include "CalcEngine.h"

#include <array>
#include <limits>

namespace {

constexpr std::string_view ForbiddenBytes = ";': []{}\\|,\"=&%$@#!`~?";

constexpr std::array<bool, 256> MakeForbiddenTable()
{
    std::array<bool, 256> table{};
    for (char c : ForbiddenBytes)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 256> IsForbidden = MakeForbiddenTable();

} // namespace

std::int32_t CCalcEngine::CheckCharacters()
{
    const std::string& text = m_expression;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (!IsForbidden[byte])
            continue;
        const std::size_t position = i + 1;
        const std::int32_t code = position > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
            ? std::numeric_limits<std::int32_t>::min()
            : -static_cast<std::int32_t>(position);
        std::string message = "The " + std::to_string(position) + "th character,\"";
        message += text[i];
        message += "\" is invalidated!";
        SetStatus(code, 1, std::move(message));
        return code;
    }

    std::size_t openBrackets = 0;
    for (char c : text) {
        if (c == '(') {
            ++openBrackets;
        } else if (c == ')') {
            if (openBrackets == 0) {
                SetStatus(1, 1, "There are some more right brackets!");
                return 1;
            }
            --openBrackets;
        }
    }
    if (openBrackets != 0) {
        SetStatus(2, 1, "There are some more left brackets!");
        return 2;
    }
    return 0;
}
