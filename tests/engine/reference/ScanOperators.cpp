/*
 * Collects the operators from left to right and overwrites each one, and each bracket, with a
 * marker, so that only operand text is left for ScanOperands. Brackets yield no entries; their
 * nesting is carried in the priorities.
 */
#include "TestEngine.h"

#include "OperatorKind.h"
#include "WorkMarkers.h"

std::int32_t CTestEngine::ScanOperators(std::vector<OperatorEntry>& operators, std::string& work)
{
    const std::size_t length = work.size();
    // Signed so that a text handed in without the bracket check cannot wrap the depth.
    std::int64_t depth = 0;
    std::size_t count = 0;
    auto push = [&](std::string_view text, std::int64_t level, std::uint16_t isInfix, std::size_t position) {
        OperatorEntry& entry = count < operators.size() ? operators[count] : operators.emplace_back();
        ++count;
        entry.text.assign(text.data(), text.size());
        // In "2*(3+4)" the "*" gets 1 and the "+" gets BracketLevel, so the bracket goes first as
        // long as BracketLevel exceeds the highest operator level.
        entry.priority = static_cast<std::uint64_t>(depth + level);
        entry.isInfix = isInfix;
        entry.position = position;
    };

    std::size_t i = 0;
    while (i < length) {
        const char c = work[i];
        switch (c) {
        case '(':
            depth += BracketLevel;
            work[i] = OpeningMarker;
            ++i;
            continue;
        case ')':
            depth -= BracketLevel;
            work[i] = ConsumedMarker;
            ++i;
            continue;
        case '+':
        case '-': {
            // The byte before has already been overwritten, and this is why an opening bracket has
            // its own marker: the "-" in "(-2" is a sign, the one in "(3)-2" is infix.
            const bool isSign = i == 0 || work[i - 1] == OpeningMarker;
            push(std::string_view(&work[i], 1), 0, isSign ? 0 : 1, i);
            work[i] = ConsumedMarker;
            ++i;
            continue;
        }
        case '*':
        case '/':
            push(std::string_view(&work[i], 1), 1, 1, i);
            work[i] = ConsumedMarker;
            ++i;
            continue;
        case '^':
            push("^", 2, 1, i);
            work[i] = ConsumedMarker;
            ++i;
            continue;
        default:
            break;
        }

        if (!StartsWord[static_cast<unsigned char>(c)]) {
            ++i;
            continue;
        }
        // Words are tried at each possible starting byte, even in the middle of a name, because a
        // miss advances by one byte only.
        const OperatorKind kind = MatchWord(std::string_view(work).substr(i));
        if (kind == OperatorKind::None) {
            ++i;
            continue;
        }
        const OperatorSpelling& word = OperatorSpellings[static_cast<std::size_t>(kind)];
        push(word.text, word.level, word.isInfix, i);
        // Replacing byte for byte keeps length valid and positions equal to those in the
        // expression.
        work.replace(i, word.text.size(), word.text.size(), ConsumedMarker);
        i += word.text.size();
    }
    operators.resize(count);
    return 1;
}
