/*
 * Walks the text once from left to right and turns its operators and words into entries, each with
 * its text, its position and a priority that grows with the bracket depth. What it recognises is
 * overwritten in place with marker bytes of the same length, so positions keep holding for the
 * original text. The entries come out in text order, and those already in the vector are refilled
 * before new ones are added.
 */
#include "CalcEngine.h"

#include <array>

namespace {

constexpr char OpeningMarker = '#';
constexpr char ConsumedMarker = '@';
// More than the highest level, 3, so that whatever a bracket holds outranks what stands outside
// it: in (1+2)^3 the + gets 6 + 0 and the ^ only 2.
constexpr std::uint64_t BracketLevel = 6;

struct Word {
    std::string_view text;
    std::uint16_t isInfix;
};

// In the order the scan tests them; none is the beginning of another.
constexpr Word Words[] = {
    {"mod", 1}, {"round", 1}, {"sqrt", 0}, {"log", 0}, {"int", 0}, {"abs", 0},
    {"pi", 0},  {"e", 0},     {"min", 1},  {"max", 1}, {"nn", 1},  {"sin", 0},
    {"cos", 0}, {"tan", 0},   {"cot", 0},  {"asin", 0}, {"acos", 0}, {"atan", 0},
};

constexpr std::array<bool, 256> MakeWordStarts()
{
    std::array<bool, 256> starts{};
    for (const Word& word : Words)
        starts[static_cast<unsigned char>(word.text[0])] = true;
    return starts;
}

// Most bytes of a name or number begin no word; they are passed over without a comparison.
constexpr std::array<bool, 256> StartsWord = MakeWordStarts();

} // namespace

std::int32_t CCalcEngine::ScanOperators(std::vector<OperatorEntry>& operators, std::string& work)
{
    const std::size_t length = work.size();
    // Signed so that a text handed in without the bracket check cannot wrap the depth.
    std::int64_t depth = 0;
    std::size_t count = 0;
    auto push = [&](std::string_view text, std::int64_t level, std::uint16_t isInfix, std::size_t position) {
        OperatorEntry& entry = count < operators.size() ? operators[count] : operators.emplace_back();
        ++count;
        entry.text.assign(text.data(), text.size());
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
            // A bracket to the left has already been overwritten, so the test looks for its marker
            // and not for '('. In 2*(-3) the minus is a sign with priority 6; in 2-3 it is infix
            // with priority 0.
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
        const std::string_view rest = std::string_view(work).substr(i);
        const Word* match = nullptr;
        for (const Word& word : Words) {
            if (word.text[0] == c && rest.starts_with(word.text)) {
                match = &word;
                break;
            }
        }
        if (match == nullptr) {
            ++i;
            continue;
        }
        push(match->text, 3, match->isInfix, i);
        work.replace(i, match->text.size(), match->text.size(), ConsumedMarker);
        // Stepping past the whole word keeps its inside from matching again, as the sin in asin
        // would.
        i += match->text.size();
    }
    // Drops entries left over from a longer earlier scan.
    operators.resize(count);
    return 1;
}
