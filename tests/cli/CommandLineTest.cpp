// numora-eval's options, JSON answers, exit status and standard input, run end to end.
#include "EvalProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

constexpr int AnswerTimeoutMs = 30000;

std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(JsonAnswerTest, AnswersWithEveryFieldInOrder)
{
    EXPECT_EQ(RunEval({"--json", "2+3*4"}).out,
              "{\"expression\":\"2+3*4\",\"precision\":10,\"code\":0,\"isExpressionError\":0,"
              "\"message\":\"Good!\",\"statusText\":\"Evaluate Error: Good!\",\"display\":\"14\","
              "\"value\":14,\"valueText\":\"14.0000000000\",\"variables\":[],\"substituted\":null}\n");

    EXPECT_EQ(RunEval({"-p", "5", "--json", "x*2+y", "1.5", "-3"}).out,
              "{\"expression\":\"x*2+y\",\"precision\":5,\"code\":0,\"isExpressionError\":0,"
              "\"message\":\"Good!\",\"statusText\":\"Evaluate Error: Good!\",\"display\":\"0.00000\","
              "\"value\":0,\"valueText\":\"0.00000\",\"variables\":[\"x\",\"y\"],"
              "\"substituted\":\"1.50000*2+(-3.00000)\"}\n");
}

TEST(JsonAnswerTest, FaultsCarryStatusAndFailureValue)
{
    const EvalRun run = RunEval({"--json", "--", "a\"b"});
    EXPECT_EQ(run.out,
              "{\"expression\":\"a\\\"b\",\"precision\":10,\"code\":-2,\"isExpressionError\":1,"
              "\"message\":\"The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"statusText\":\"Expression Error: The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"display\":\"Expression Error: The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"value\":9999999,\"valueText\":\"9999999.0000000000\",\"variables\":[],\"substituted\":null}\n");
    EXPECT_EQ(run.exitCode, 1);

    // Too few values: the substituted expression is the text as written.
    const std::string tooFew = RunEval({"--json", "x+y", "1"}).out;
    EXPECT_NE(tooFew.find("\"code\":10,\"isExpressionError\":0,"), std::string::npos) << tooFew;
    EXPECT_NE(tooFew.find("\"variables\":[\"x\",\"y\"],\"substituted\":\"x+y\"}"), std::string::npos) << tooFew;
}

TEST(JsonAnswerTest, ValueIsTheUnroundedDoubleAndNullWhenNotFinite)
{
    const std::string literal = RunEval({"-p", "5", "--json", "0.123456789"}).out;
    EXPECT_NE(literal.find("\"display\":\"0.12346\",\"value\":0.123456789,\"valueText\":\"0.12346\""),
              std::string::npos) << literal;

    const std::string third = RunEval({"-p", "15", "--json", "1/3"}).out;
    EXPECT_NE(third.find("\"value\":0.333333333333333,"), std::string::npos) << third;

    // A literal past the double range reads as infinity, which JSON cannot write.
    const std::string huge = RunEval({"--json", "1" + std::string(400, '0')}).out;
    EXPECT_NE(huge.find("\"value\":null,"), std::string::npos) << huge;
    EXPECT_EQ(CountLines(huge), 1u);
}

TEST(JsonAnswerTest, InvalidUtf8AndControlBytesStayValidJson)
{
    // A variable name made of an invalid byte, a control byte, a tab, a valid "é" and a cut
    // sequence at the end, through standard input.
    const EvalRun run = RunEval({"--json", "-", "1"}, "x\xff\x01\t\xc3\xa9\xe2\x82\n");
    EXPECT_NE(run.out.find("\"expression\":\"x\\ufffd\\u0001\\t\xc3\xa9\\ufffd\\ufffd\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"variables\":[\"x\\ufffd\\u0001\\t\xc3\xa9\\ufffd\\ufffd\"],"
                           "\"substituted\":\"1.0000000000\"}"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(CountLines(run.out), 1u);
    EXPECT_EQ(run.exitCode, 0);
}

struct ExitCase {
    const char* name;
    Args args;
    std::string input;
    int exitCode;
};

void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExitStatusTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatusTest, ReportsWhetherEveryExpressionWasGood)
{
    const ExitCase& c = GetParam();
    const EvalRun run = RunEval(c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitStatusTest,
    testing::Values(ExitCase{"OneGood", {"1+1"}, "", 0},
                    ExitCase{"OneFault", {"1/0"}, "", 1},
                    ExitCase{"ValueFault", {"1/x", "0"}, "", 1},
                    ExitCase{"StreamAllGood", {}, "1+1\n2*3\n", 0},
                    ExitCase{"StreamOneFaultAmongGood", {"-"}, "1+1\n2+\n7\n", 1},
                    ExitCase{"EmptyInput", {}, "", 0},
                    ExitCase{"JsonFault", {"--json", "sin"}, "", 1}),
    [](const testing::TestParamInfo<ExitCase>& c) { return std::string(c.param.name); });

class UsageErrorTest : public testing::TestWithParam<ExitCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndOneLineOnStandardError)
{
    const ExitCase& c = GetParam();
    const EvalRun run = RunEval(c.args, c.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CountLines(run.err), 1u) << run.err;
    EXPECT_TRUE(run.err.starts_with("numora-eval: ")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, UsageErrorTest,
    testing::Values(ExitCase{"PrecisionOutOfSet", {"-p", "7", "1+1"}, "", 2},
                    ExitCase{"PrecisionMissing", {"-p"}, "", 2},
                    ExitCase{"PrecisionNotANumber", {"-p", "ten", "1"}, "", 2},
                    ExitCase{"UnknownLongOption", {"--precision", "5", "1"}, "", 2},
                    ExitCase{"UnknownShortOption", {"-x"}, "", 2},
                    ExitCase{"SignedExpressionWithoutDoubleDash", {"-3+5"}, "", 2}),
    [](const testing::TestParamInfo<ExitCase>& c) { return std::string(c.param.name); });

TEST(OptionsTest, DoubleDashEndsTheOptions)
{
    const EvalRun run = RunEval({"--", "-3+5"});
    EXPECT_EQ(run.out, "2\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(OptionsTest, VersionAndHelp)
{
    const EvalRun version = RunEval({"--version"});
    EXPECT_EQ(version.out, "numora-eval " NUMORA_VERSION "\n");
    EXPECT_EQ(version.exitCode, 0);

    const EvalRun help = RunEval({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: numora-eval [-p 5|10|15] [--json] [--] [EXPRESSION [VALUE...]]\n"))
        << help.out;
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
}

TEST(StdinTest, LineEndsAreNotPartOfTheExpression)
{
    // CR LF and LF ends, an empty line (an empty expression) and a last line without an end.
    const EvalRun run = RunEval({}, "1+1\r\n2*3\n\r\n7");
    EXPECT_EQ(run.out, "2\n6\nExpression Error: Oprand is less or more!\n7\n");
}

TEST(StdinTest, DashTakesTheValuesThatFollowIt)
{
    const EvalRun run = RunEval({"-p", "5", "-", "10", "abc"}, "2*x+3\nx+y\nx-y\n1+1\n");
    EXPECT_EQ(run.out, "23.00000\n10.00000\n10.00000\n2\n");
    EXPECT_EQ(run.exitCode, 0);

    const EvalRun tooFew = RunEval({"-", "1"}, "x+y\n");
    EXPECT_EQ(tooFew.out, "Evaluate Error: There are less digital number than variants\n");
    EXPECT_EQ(tooFew.exitCode, 1);
}

TEST(StdinTest, LongInputIsAnsweredLineForLine)
{
    // Enough lines to cross many read buffers, with CR LF ends that fall on their edges.
    std::string input;
    std::string expected;
    for (int i = 0; i < 200000; ++i) {
        input += std::to_string(i) + "*2\r\n";
        expected += std::to_string(2 * i) + "\n";
    }
    const EvalRun run = RunEval({"-"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(CountLines(run.out), 200000u);
    EXPECT_TRUE(run.out == expected);
}

TEST(StdinTest, AnswersEachLineBeforeTheNextArrives)
{
    CEvalProcess process({"-p", "5"});
    process.Write("2/3\n");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "0.66667");
    // The answer to a complete line comes even while the next line is only half written.
    process.Write("1+1\r\n2+");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "2");
    process.Write("2\n");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "4");
    process.CloseInput();
    EXPECT_EQ(process.Wait(), 0);
}

}  // namespace
