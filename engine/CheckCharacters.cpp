/*
 * Scans the expression for forbidden bytes, then for unbalanced parentheses; the first fault sets
 * the status and returns its code, while 0 leaves the status untouched.
 */
#include "CalcEngine.h"

#include "Analysis.h"

std::int32_t CCalcEngine::CheckCharacters()
{
    const std::string& text = m_expression;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would otherwise give a negative index.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (!IsForbidden[byte])
            continue;
        const std::int32_t code = ForbiddenCode(i);
        SetStatus(code, 1, ForbiddenMessage(i, text[i]));
        return code;
    }

    std::size_t openBrackets = 0;
    for (char c : text) {
        if (c == '(') {
            ++openBrackets;
        } else if (c == ')') {
            // Tested at each closing bracket, so ")(" fails although its totals match.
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
