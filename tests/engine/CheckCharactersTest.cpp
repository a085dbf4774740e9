/*
 * Checks which bytes and bracket patterns the engine refuses, reading the status it holds once an
 * expression is set. A table of rows fixes code and message for chosen texts, and a sweep over the
 * 256 byte values finds exactly which are refused. A refused byte is reported as its 1-based
 * position, negated.
 */
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CheckRowData {
    std::string expression;
    std::int32_t result;
    std::string message;
};

// GoogleTest finds this by argument lookup, so a failing row is named by its expression.
void PrintTo(const CheckRowData& row, std::ostream* out)
{
    *out << '"' << row.expression << '"';
}

class CharacterCheck : public ::testing::TestWithParam<CheckRowData> {};

TEST_P(CharacterCheck, ReportsTheFirstFault)
{
    const CheckRowData& row = GetParam();
    CTestEngine engine;
    // A valid expression goes in first, so that an operand or status left over from it would show
    // in the checks below.
    engine.SetExpression("1");
    engine.SetExpression(row.expression);
    EXPECT_EQ(engine.GetStatusCode(), row.result);
    if (row.result != 0) {
        EXPECT_EQ(engine.GetStatus().isExpressionError, 1);
        EXPECT_EQ(engine.GetStatus().message, row.message);
        EXPECT_TRUE(engine.GetOperands().empty());
    }
}

// In ")a;" the bad byte at position 3 wins over the unmatched bracket. ")(" balances in number but
// still faults, because a bracket closes before one opens.
INSTANTIATE_TEST_SUITE_P(
    Engine, CharacterCheck,
    ::testing::Values(
        CheckRowData{.expression = "", .result = 0, .message = ""},
        CheckRowData{.expression = "2 + 3", .result = -2, .message = "The 2th character,\" \" is invalidated!"},
        CheckRowData{.expression = "a=1", .result = -2, .message = "The 2th character,\"=\" is invalidated!"},
        CheckRowData{.expression = ")a;", .result = -3, .message = "The 3th character,\";\" is invalidated!"},
        CheckRowData{.expression = ")(", .result = 1, .message = "There are some more right brackets!"},
        CheckRowData{.expression = "(()", .result = 2, .message = "There are some more left brackets!"},
        CheckRowData{.expression = "())(", .result = 1, .message = "There are some more right brackets!"},
        CheckRowData{.expression = "[1]", .result = -1, .message = "The 1th character,\"[\" is invalidated!"},
        CheckRowData{.expression = "{1}", .result = -1, .message = "The 1th character,\"{\" is invalidated!"},
        CheckRowData{.expression = "1<2>_3\x01\xff", .result = 11,
                     .message = "Variant cann't start with digital (1 in expression)!"},
        CheckRowData{.expression = "(a'b", .result = -3, .message = "The 3th character,\"'\" is invalidated!"},
        // The second byte of a double-byte character is checked on its own: 0x5C is a backslash.
        CheckRowData{.expression = "x\x81\x5C", .result = -3, .message = "The 3th character,\"\\\" is invalidated!"},
        CheckRowData{.expression = "\xe5\x80\xbc+1", .result = 0, .message = ""},
        CheckRowData{.expression = "a@b", .result = -2, .message = "The 2th character,\"@\" is invalidated!"},
        CheckRowData{.expression = "a#b", .result = -2, .message = "The 2th character,\"#\" is invalidated!"}));

// Every one of the 22 forbidden bytes is refused, and no other byte is.
TEST(CharacterCheck, RefusesExactlyTheTwentyTwoBytes)
{
    const std::string forbidden = ";': []{}\\|,\"=&%$@#!`~?";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // The leading letter puts the tested byte at position 2, hence -2; a bracket gives another
        // code and counts as not refused. Appending a char keeps the zero byte in the text.
        CTestEngine engine(std::string("a") + c);
        const bool refused = engine.GetStatusCode() == -2;
        EXPECT_EQ(refused, forbidden.find(c) != std::string::npos) << "byte " << byte;
    }
}

} // namespace
