#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CheckRowData {
    std::string expression;
    std::int32_t result;
    std::string message;
};

void PrintTo(const CheckRowData& row, std::ostream* out)
{
    *out << '"' << row.expression << '"';
}

class CharacterCheck : public ::testing::TestWithParam<CheckRowData> {};

TEST_P(CharacterCheck, ReportsTheFirstFault)
{
    const CheckRowData& row = GetParam();
    CTestEngine engine;
    engine.SetExpression("1");
    engine.SetExpression(row.expression);
    EXPECT_EQ(engine.GetStatusCode(), row.result);
    if (row.result != 0) {
        EXPECT_EQ(engine.GetStatus().isExpressionError, 1);
        EXPECT_EQ(engine.GetStatus().message, row.message);
        EXPECT_TRUE(engine.GetOperands().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CharacterCheck,
    ::testing::Values(
        CheckRowData{"", 0, ""},
        CheckRowData{"2 + 3", -2, "The 2th character,\" \" is invalidated!"},
        CheckRowData{"a=1", -2, "The 2th character,\"=\" is invalidated!"},
        CheckRowData{")a;", -3, "The 3th character,\";\" is invalidated!"},
        CheckRowData{")(", 1, "There are some more right brackets!"},
        CheckRowData{"(()", 2, "There are some more left brackets!"},
        CheckRowData{"())(", 1, "There are some more right brackets!"},
        CheckRowData{"[1]", -1, "The 1th character,\"[\" is invalidated!"},
        CheckRowData{"{1}", -1, "The 1th character,\"{\" is invalidated!"},
        CheckRowData{"1<2>_3\x01\xff", 11, "Variant cann't start with digital (1 in expression)!"},
        CheckRowData{"(a'b", -3, "The 3th character,\"'\" is invalidated!"},
        // The second byte of a double-byte character is checked on its own: 0x5C is a backslash.
        CheckRowData{"x\x81\x5C", -3, "The 3th character,\"\\\" is invalidated!"},
        CheckRowData{"\xe5\x80\xbc+1", 0, ""},
        CheckRowData{"a@b", -2, "The 2th character,\"@\" is invalidated!"},
        CheckRowData{"a#b", -2, "The 2th character,\"#\" is invalidated!"}));

// Every one of the 22 forbidden bytes is refused, and no other byte is.
TEST(CharacterCheck, RefusesExactlyTheTwentyTwoBytes)
{
    const std::string forbidden = ";': []{}\\|,\"=&%$@#!`~?";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        CTestEngine engine(std::string("a") + c);
        const bool refused = engine.GetStatusCode() == -2;
        EXPECT_EQ(refused, forbidden.find(c) != std::string::npos) << "byte " << byte;
    }
}

} // namespace
