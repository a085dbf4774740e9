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

// Counts LF bytes, so a last line without its LF is left out: a, LF, b gives 1. A count of one
// therefore also shows that the line is ended.
std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(JsonAnswerTest, AnswersWithEveryFieldInOrder)
{
    EXPECT_EQ(RunEval({"--json", "2+3*4"}).out,
              "{\"expression\":\"2+3*4\",\"precision\":10,\"code\":0,\"ok\":true,\"isExpressionError\":0,"
              "\"message\":\"Good!\",\"statusText\":\"Evaluate Error: Good!\",\"display\":\"14\","
              "\"value\":14,\"valueText\":\"14.0000000000\",\"variables\":[],\"substituted\":null}\n");

    // 1.5*2+(-3) is 0. The negative value is put in parentheses in substituted, where a bare
    // -3.00000 after the + would set two operators side by side. The -3 follows the expression and
    // is therefore a value, not an option.
    EXPECT_EQ(RunEval({"-p", "5", "--json", "x*2+y", "1.5", "-3"}).out,
              "{\"expression\":\"x*2+y\",\"precision\":5,\"code\":0,\"ok\":true,\"isExpressionError\":0,"
              "\"message\":\"Good!\",\"statusText\":\"Evaluate Error: Good!\",\"display\":\"0.00000\","
              "\"value\":0,\"valueText\":\"0.00000\",\"variables\":[\"x\",\"y\"],"
              "\"substituted\":\"1.50000*2+(-3.00000)\"}\n");
}

// A fault's value is null, so that a script reading .value never takes the failure value
// 9999999 for a result; valueText still shows what the engine returned.
TEST(JsonAnswerTest, FaultsCarryTheirStatusAndNoValue)
{
    const EvalRun run = RunEval({"--json", "--", "a\"b"});
    EXPECT_EQ(run.out,
              "{\"expression\":\"a\\\"b\",\"precision\":10,\"code\":-2,\"ok\":false,\"isExpressionError\":1,"
              "\"message\":\"The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"statusText\":\"Expression Error: The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"display\":\"Expression Error: The 2th character,\\\"\\\"\\\" is invalidated!\","
              "\"value\":null,\"valueText\":\"9999999.0000000000\",\"variables\":[],\"substituted\":null}\n");
    EXPECT_EQ(run.exitCode, 1);

    // Too few values: the substituted expression is the text as written.
    const std::string tooFew = RunEval({"--json", "x+y", "1"}).out;
    EXPECT_NE(tooFew.find("\"code\":10,\"ok\":false,\"isExpressionError\":0,"), std::string::npos) << tooFew;
    EXPECT_NE(tooFew.find("\"value\":null,"), std::string::npos) << tooFew;
    EXPECT_NE(tooFew.find("\"variables\":[\"x\",\"y\"],\"substituted\":\"x+y\"}"), std::string::npos) << tooFew;
}

TEST(JsonAnswerTest, ValueIsTheUnroundedDouble)
{
    const std::string literal = RunEval({"-p", "5", "--json", "0.123456789"}).out;
    EXPECT_NE(literal.find("\"display\":\"0.12346\",\"value\":0.123456789,\"valueText\":\"0.12346\""),
              std::string::npos) << literal;

    // The comma belongs to the match because it fixes where the number ends: after fifteen 3s,
    // where the double nearest to 1/3 takes sixteen in its shortest form.
    const std::string third = RunEval({"-p", "15", "--json", "1/3"}).out;
    EXPECT_NE(third.find("\"value\":0.333333333333333,"), std::string::npos) << third;

    // A value box past the double range is refused as an overflow, yet still substituted.
    const EvalRun huge = RunEval({"--json", "x", "1e999"});
    EXPECT_NE(huge.out.find("\"code\":3,\"ok\":false,\"isExpressionError\":0,\"message\":\"Overflow range error.\""),
              std::string::npos) << huge.out;
    EXPECT_NE(huge.out.find("\"value\":null,"), std::string::npos) << huge.out;
    EXPECT_NE(huge.out.find("\"substituted\":\"inf\"}"), std::string::npos) << huge.out;
    EXPECT_EQ(huge.exitCode, 1);
}

TEST(JsonAnswerTest, InvalidUtf8AndControlBytesStayValidJson)
{
    // A variable name made of an invalid byte, a control byte, a tab, a valid "é" and a cut
    // sequence at the end, through standard input.
    const EvalRun run = RunEval({"--json", "-", "1"}, "x\xff\x01\t\xc3\xa9\xe2\x82\n");
    EXPECT_NE(run.out.find("\"expression\":\"x\\ufffd\\u0001\\t\xc3\xa9\\ufffd\\ufffd\""), std::string::npos)
        << run.out;
    // The whole byte run is one variable name, so the single value 1 fills it and the substituted
    // text is that value alone.
    EXPECT_NE(run.out.find("\"variables\":[\"x\\ufffd\\u0001\\t\xc3\xa9\\ufffd\\ufffd\"],"
                           "\"substituted\":\"1.0000000000\"}"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(CountLines(run.out), 1u);
    EXPECT_EQ(run.exitCode, 0);
}

struct ExitCase {
    // Becomes the last part of the test's name, so it must be unique within its table and may hold
    // only letters, digits and underscores.
    const char* name;
    Args args;
    std::string input;
    // Read by ExitStatusTest; UsageErrorTest compares with 2 directly.
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExitStatusTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatusTest, ReportsWhetherEveryExpressionWasGood)
{
    // Status 0 needs every answer to be good; a single fault makes it 1. Standard error stays
    // empty either way, because a fault is reported as an answer on standard output.
    const ExitCase& c = GetParam();
    const EvalRun run = RunEval(c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, "");
}

// No arguments and a lone - both read standard input, whereas an empty argument is itself an
// expression and counts as good. In the stream 1+1, 2+, 7 the fault in the middle must still show
// after the good answer that follows it. The overflow row needs -- for its leading minus; its 401
// digits exceed the double range, which ends near 1.8e308.
INSTANTIATE_TEST_SUITE_P(Cases, ExitStatusTest,
    testing::Values(ExitCase{"OneGood", {"1+1"}, "", 0},
                    ExitCase{"OneFault", {"1/0"}, "", 1},
                    ExitCase{"ValueFault", {"1/x", "0"}, "", 1},
                    ExitCase{"StreamAllGood", {}, "1+1\n2*3\n", 0},
                    ExitCase{"StreamOneFaultAmongGood", {"-"}, "1+1\n2+\n7\n", 1},
                    ExitCase{"EmptyInput", {}, "", 0},
                    ExitCase{"BlankLines", {"-"}, "\n\r\n\n", 0},
                    ExitCase{"EmptyExpression", {""}, "", 0},
                    ExitCase{"Overflow", {"--", "-1" + std::string(400, '0')}, "", 1},
                    ExitCase{"JsonFault", {"--json", "sin"}, "", 1}),
    [](const testing::TestParamInfo<ExitCase>& c) { return std::string(c.param.name); });

class UsageErrorTest : public testing::TestWithParam<ExitCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndOneLineOnStandardError)
{
    // Status 2 keeps a wrong call apart from a fault in an expression, which gives 1. Standard
    // output must be empty, so no expression may be answered before the error is found, and the
    // message is a single line ended by LF.
    const ExitCase& c = GetParam();
    const EvalRun run = RunEval(c.args, c.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CountLines(run.err), 1u) << run.err;
    EXPECT_TRUE(run.err.starts_with("numora-eval: ")) << run.err;
}

// -p takes the next argument whatever it looks like, so -3+5 is refused as a precision instead of
// being read as an expression. In -jx the valid j does not save the unknown x. Without --, the
// leading minus of -x+1, -2/3 and -.5*2 makes each of them look like an option.
INSTANTIATE_TEST_SUITE_P(Cases, UsageErrorTest,
    testing::Values(ExitCase{"PrecisionOutOfSet", {"-p", "7", "1+1"}, "", 2},
                    ExitCase{"PrecisionMissing", {"-p"}, "", 2},
                    ExitCase{"PrecisionNotANumber", {"-p", "ten", "1"}, "", 2},
                    ExitCase{"PrecisionMissingAtTheEnd", {"-j", "--precision"}, "", 2},
                    ExitCase{"LongPrecisionOutOfSet", {"--precision=7", "1"}, "", 2},
                    ExitCase{"LongPrecisionEmpty", {"--precision=", "1"}, "", 2},
                    ExitCase{"PrecisionTakesTheNextArgument", {"-p", "-3+5"}, "", 2},
                    ExitCase{"UnknownLongOption", {"--frobnicate", "1"}, "", 2},
                    ExitCase{"ValueForAFlag", {"--json=1", "1"}, "", 2},
                    ExitCase{"UnknownShortOption", {"-x"}, "", 2},
                    ExitCase{"UnknownLetterInACluster", {"-jx", "1"}, "", 2},
                    ExitCase{"SignedNameWithoutDoubleDash", {"-x+1"}, "", 2},
                    // An expression that begins with - needs the -- before it.
                    ExitCase{"SignedNumberWithoutDoubleDash", {"-3+5"}, "", 2},
                    ExitCase{"SignedNumberAfterOptions", {"-p", "5", "-2/3"}, "", 2},
                    ExitCase{"SignedPointWithoutDoubleDash", {"-.5*2", "3"}, "", 2}),
    [](const testing::TestParamInfo<ExitCase>& c) { return std::string(c.param.name); });

struct OptionCase {
    const char* name;
    Args args;
    std::string outStart;  // what the answer begins with
};

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionSpellingTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionSpellingTest, AnswersAsSpelledOut)
{
    // Just the start is compared, which lets the JSON rows stop after the precision field. A row
    // that ends in LF still fixes the whole first line.
    const OptionCase& c = GetParam();
    const EvalRun run = RunEval(c.args);
    EXPECT_TRUE(run.out.starts_with(c.outStart)) << run.out;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

// In -jp15 the p takes the rest of the cluster as its value, and --prec is accepted as an
// abbreviation. Precision 15 shows 2/3 with thirteen decimals, so rows for it must not be written
// with fifteen. In the last row x is -p, which is no number and counts as 0, and y is 5, hence 5.
INSTANTIATE_TEST_SUITE_P(Cases, OptionSpellingTest,
    testing::Values(OptionCase{"PrecisionApart", {"-p", "5", "2/3"}, "0.66667\n"},
                    OptionCase{"PrecisionJoined", {"-p5", "2/3"}, "0.66667\n"},
                    OptionCase{"LongPrecisionApart", {"--precision", "5", "2/3"}, "0.66667\n"},
                    OptionCase{"LongPrecisionJoined", {"--precision=5", "2/3"}, "0.66667\n"},
                    OptionCase{"LongPrecisionAbbreviated", {"--prec=15", "2/3"}, "0.6666666666667\n"},
                    OptionCase{"LastPrecisionWins", {"-p", "5", "--precision=15", "2/3"}, "0.6666666666667\n"},
                    OptionCase{"Json", {"-j", "1"}, "{\"expression\":\"1\",\"precision\":10,"},
                    OptionCase{"LongJson", {"--json", "1"}, "{\"expression\":\"1\",\"precision\":10,"},
                    OptionCase{"Clustered", {"-jp15", "1"}, "{\"expression\":\"1\",\"precision\":15,"},
                    OptionCase{"DoubleDash", {"--", "-3+5"}, "2\n"},
                    OptionCase{"DoubleDashBeforeSignedName", {"--", "-x", "4"}, "-4.0000000000\n"},
                    OptionCase{"DoubleDashAfterOptions", {"-p", "5", "--", "-2/3"}, "-0.66667\n"},
                    // The options end at the expression: what follows are VALUEs, as written.
                    OptionCase{"OptionsAfterTheExpressionAreValues", {"x+y", "-p", "5"}, "5.0000000000\n"}),
    [](const testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

TEST(OptionsTest, VersionAndHelp)
{
    for (const char* option : {"--version", "-V", "--vers"}) {
        // The unknown --frobnicate draws no complaint: the version is answered as soon as its
        // option is met.
        const EvalRun version = RunEval({option, "--frobnicate"});
        EXPECT_EQ(version.out, "numora-eval " NUMORA_VERSION "\n") << option;
        EXPECT_EQ(version.exitCode, 0) << option;
    }
    for (const char* option : {"--help", "-h"}) {
        const EvalRun help = RunEval({"-p", "5", option});
        EXPECT_TRUE(help.out.starts_with("Usage: numora-eval [-j] [-p 5|10|15] [--] [EXPRESSION [VALUE...]]\n"))
            << help.out;
        for (const char* named : {"-p, --precision=N", "-j, --json", "-h, --help", "-V, --version"})
            EXPECT_NE(help.out.find(named), std::string::npos) << named;
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
    }
}

TEST(StdinTest, LineEndsAreNotPartOfTheExpression)
{
    // CR LF and LF ends, an empty line and a last line without an end.
    const EvalRun run = RunEval({}, "1+1\r\n2*3\n\r\n7");
    // The line of CR LF alone counts as empty, and the unended 7 is still answered, with an LF
    // added.
    EXPECT_EQ(run.out, "2\n6\n\n7\n");
}

// The window shows an empty result box for an empty expression line: a blank answer, no fault,
// also among JSON answers. A line of spaces is no blank line: spaces are forbidden characters.
TEST(StdinTest, BlankLinesAnswerBlankLines)
{
    const EvalRun plain = RunEval({"-", "2"}, "\nx*3\n\n\n1+1\n");
    EXPECT_EQ(plain.out, "\n6.0000000000\n\n\n2\n");
    EXPECT_EQ(plain.exitCode, 0);

    const EvalRun json = RunEval({"--json"}, "1\n\n2\n");
    EXPECT_TRUE(json.out.starts_with("{\"expression\":\"1\","));
    EXPECT_NE(json.out.find("}\n\n{\"expression\":\"2\","), std::string::npos) << json.out;
    EXPECT_EQ(CountLines(json.out), 3u);
    EXPECT_EQ(json.exitCode, 0);

    const EvalRun spaces = RunEval({}, " \n");
    EXPECT_EQ(spaces.out, "Expression Error: The 1th character,\" \" is invalidated!\n");
    EXPECT_EQ(spaces.exitCode, 1);
}

TEST(StdinTest, DashTakesTheValuesThatFollowIt)
{
    // The same two values serve each line, x = 10 and y = abc, which counts as 0: 2*10+3 = 23, and
    // 10+0 and 10-0 are both 10. Unused values are no fault, and 1+1, which has no variables, is
    // answered without decimals.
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
    // Input and answers each pass a megabyte, more than a pipe of the usual size holds, so writing
    // all the input before reading would leave both sides waiting. The last answer is 399998.
    for (int i = 0; i < 200000; ++i) {
        input += std::to_string(i) + "*2\r\n";
        expected += std::to_string(2 * i) + "\n";
    }
    const EvalRun run = RunEval({"-"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(CountLines(run.out), 200000u);
    // EXPECT_TRUE rather than EXPECT_EQ, so that a mismatch does not print both texts in full.
    EXPECT_TRUE(run.out == expected);
}

TEST(StdinTest, AnswersEachLineBeforeTheNextArrives)
{
    // Driven by hand because RunEval closes the input before it returns, which would hide an
    // answer held back until end of input.
    CEvalProcess process({"-p", "5"});
    process.Write("2/3\n");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "0.66667");
    // The answer to a complete line comes even while the next line is only half written.
    process.Write("1+1\r\n2+");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "2");
    // Completes the half line to 2+2, which shows that the 2+ was kept and not answered by itself.
    process.Write("2\n");
    EXPECT_EQ(process.ReadLine(AnswerTimeoutMs), "4");
    process.CloseInput();
    EXPECT_EQ(process.Wait(), 0);
}

}  // namespace
