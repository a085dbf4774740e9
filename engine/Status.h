// Every fault the engine reports, with its code and its message, in one table. The math errors
// (codes 1 to 6 with the library function's text) are MathError's; a forbidden byte's code and
// message carry its position and are made here too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

enum class Status : std::uint8_t {
    Good,
    MoreRightBrackets,
    MoreLeftBrackets,
    LogDomain,
    NegativeSquareRoot,
    CotangentPole,
    DivisorIsZero,
    // nn with a count above its base or below zero.
    FallingProductRange,
    FewerValuesThanVariables,
    SecondPoint,
    // The message names the operand's position: see DigitStartMessage.
    DigitStart,
    FunctionWithoutOperand,
    InfixWithoutOperand,
    OperandCountWrong,
};

struct StatusEntry {
    std::int32_t code;
    std::string_view message;
};

// In the order of Status. Codes are shared between faults of one stage; the messages are the
// user's to read and stay as they are, spelling included.
inline constexpr std::array<StatusEntry, 14> StatusTable = {{
    {0, "Good!"},
    {1, "There are some more right brackets!"},
    {2, "There are some more left brackets!"},
    {4, "log function exception. Argument domain error."},
    {5, "Negative has no square root!"},
    {7, "Cotangent fonction exception!"},
    {9, "Divisor is zero!"},
    {9, "Expression Error!"},
    {10, "There are less digital number than variants"},
    {11, "There are more than one point continuously!"},
    {11, ""},
    {12, "Oprand is less!"},
    {12, "Oprand less!"},
    {12, "Oprand is less or more!"},
}};

inline constexpr const StatusEntry& EntryOf(Status status)
{
    return StatusTable[static_cast<std::size_t>(status)];
}

inline std::string DigitStartMessage(std::size_t start)
{
    return "Variant cann't start with digital (" + std::to_string(start + 1) + " in expression)!";
}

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
