/*
 * Screens the expression ahead of the scans: the first forbidden byte ends the check, and brackets
 * are counted only in a text that has none.
 */
#include "TestEngine.h"

#include "Analysis.h"
#include "Status.h"

std::int32_t CTestEngine::CheckCharacters()
{
    const std::string& text = m_expression;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
            // Testing before the decrement refuses ")(", whose totals match, and keeps the
            // unsigned count from wrapping.
            if (openBrackets == 0) {
                SetStatus(Status::MoreRightBrackets, 1);
                return EntryOf(Status::MoreRightBrackets).code;
            }
            --openBrackets;
        }
    }
    if (openBrackets != 0) {
        SetStatus(Status::MoreLeftBrackets, 1);
        return EntryOf(Status::MoreLeftBrackets).code;
    }
    return 0;
}
