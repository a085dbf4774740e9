// The engine's own code for each operator and word, so that the scans store one byte per
// operator and the evaluator switches on a number instead of comparing texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class OperatorKind : std::uint8_t {
    Plus, Minus, Times, Divide, Power,
    // The words, in the order the scan tests them; none is the beginning of another.
    Mod, Round, Sqrt, Log, Int, Abs, Pi, E, Min, Max, Nn, Sin, Cos, Tan, Cot, Asin, Acos, Atan,
    None,
};

struct OperatorSpelling {
    std::string_view text;
    std::uint8_t level;    // added to the bracket depth
    std::uint8_t isInfix;  // for + and - only where it is not a leading sign
};

inline constexpr std::array<OperatorSpelling, 23> OperatorSpellings = {{
    {"+", 0, 1}, {"-", 0, 1}, {"*", 1, 1}, {"/", 1, 1}, {"^", 2, 1},
    {"mod", 3, 1}, {"round", 3, 1}, {"sqrt", 3, 0}, {"log", 3, 0}, {"int", 3, 0}, {"abs", 3, 0},
    {"pi", 3, 0}, {"e", 3, 0}, {"min", 3, 1}, {"max", 3, 1}, {"nn", 3, 1}, {"sin", 3, 0},
    {"cos", 3, 0}, {"tan", 3, 0}, {"cot", 3, 0}, {"asin", 3, 0}, {"acos", 3, 0}, {"atan", 3, 0},
}};

// An operator's priority is its level plus this much for each bracket around it: more than the
// highest level, so that whatever a bracket holds goes first.
inline constexpr std::int64_t BracketLevel = 6;

inline constexpr std::size_t FirstWord = static_cast<std::size_t>(OperatorKind::Mod);

inline constexpr std::string_view TextOf(OperatorKind kind)
{
    return kind == OperatorKind::None ? std::string_view("") : OperatorSpellings[static_cast<std::size_t>(kind)].text;
}

// The kind an operator's text names; None for any other text. For entries made outside the
// scans (the tests'); the scans themselves match words with MatchWord.
inline OperatorKind KindOfText(std::string_view text)
{
    for (std::size_t k = 0; k < OperatorSpellings.size(); ++k) {
        if (OperatorSpellings[k].text == text)
            return static_cast<OperatorKind>(k);
    }
    return OperatorKind::None;
}

// Per first byte, the words that begin with it (at most four), None after the last.
inline constexpr std::array<std::array<OperatorKind, 4>, 256> MakeWordsByFirstByte()
{
    std::array<std::array<OperatorKind, 4>, 256> table{};
    for (auto& words : table)
        words.fill(OperatorKind::None);
    for (std::size_t k = FirstWord; k < OperatorSpellings.size(); ++k) {
        auto& words = table[static_cast<unsigned char>(OperatorSpellings[k].text[0])];
        std::size_t n = 0;
        while (words[n] != OperatorKind::None)
            ++n;
        words[n] = static_cast<OperatorKind>(k);
    }
    return table;
}

inline constexpr std::array<std::array<OperatorKind, 4>, 256> WordsByFirstByte = MakeWordsByFirstByte();

// The word that starts at text[0], if any: at most one can, since no word begins another.
inline OperatorKind MatchWord(std::string_view text)
{
    for (const OperatorKind kind : WordsByFirstByte[static_cast<unsigned char>(text[0])]) {
        if (kind == OperatorKind::None)
            break;
        // Byte by byte: the words are too short for a library comparison to pay.
        const std::string_view word = OperatorSpellings[static_cast<std::size_t>(kind)].text;
        if (word.size() > text.size())
            continue;
        std::size_t n = 1;
        while (n < word.size() && word[n] == text[n])
            ++n;
        if (n == word.size())
            return kind;
    }
    return OperatorKind::None;
}

inline constexpr std::array<bool, 256> MakeWordStarts()
{
    std::array<bool, 256> starts{};
    for (std::size_t k = FirstWord; k < OperatorSpellings.size(); ++k)
        starts[static_cast<unsigned char>(OperatorSpellings[k].text[0])] = true;
    return starts;
}

// Most bytes of a name or number begin no word; they are passed over without a comparison.
inline constexpr std::array<bool, 256> StartsWord = MakeWordStarts();
