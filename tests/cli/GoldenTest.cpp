// Runs every row of golden.txt through the real numora-eval binary.
#include "EvalProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct GoldenRow {
    int line = 0;
    std::string expression;
    // Empty marks a malformed line, which GoldenTest fails and the stream test passes over.
    std::string precision;
    std::vector<std::string> values;
    std::string expected;
};

void PrintTo(const GoldenRow& row, std::ostream* os)
{
    *os << "golden.txt line " << row.line << ": " << row.expression;
}

// Splits at each separator and keeps empty fields. getline yields nothing after a final separator,
// so the last empty field is added by hand: a and a tab give two parts, not one. Empty text gives
// none.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

std::vector<GoldenRow> LoadGolden()
{
    std::vector<GoldenRow> rows;
    std::ifstream file(GOLDEN_FILE);
    std::string text;
    // Comments and empty lines are counted too, so the number is the one an editor shows.
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        const std::vector<std::string> fields = SplitAt(text, '\t');
        GoldenRow row;
        row.line = line;
        if (fields.size() == 4) {
            row.expression = fields[0];
            row.precision = fields[1];
            // Empty parts are dropped, so an empty third field means no values and doubled spaces
            // do no harm.
            for (const std::string& value : SplitAt(fields[2], ' ')) {
                if (!value.empty())
                    row.values.push_back(value);
            }
            row.expected = fields[3];
        } else {
            // Kept as a row so that the malformed line fails visibly instead of vanishing.
            row.expected = "malformed golden line: " + text;
        }
        rows.push_back(row);
    }
    return rows;
}

bool IsFault(const std::string& output)
{
    return output.starts_with("Expression Error: ") || output.starts_with("Evaluate Error: ");
}

class GoldenTest : public testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenTest, AnswersAsRecorded)
{
    const GoldenRow& row = GetParam();
    // A malformed row stops here and prints its text, before an empty precision reaches the
    // program.
    ASSERT_FALSE(row.precision.empty()) << row.expected;
    // The -- lets a row's expression begin with a minus.
    std::vector<std::string> args{"-p", row.precision, "--", row.expression};
    args.insert(args.end(), row.values.begin(), row.values.end());

    const EvalRun run = RunEval(args);
    EXPECT_EQ(run.out, row.expected + "\n") << "golden.txt line " << row.line << ": " << row.expression;
    // The file records no exit status; it follows from the expected text, 1 for either fault
    // prefix.
    EXPECT_EQ(run.exitCode, IsFault(row.expected) ? 1 : 0) << "golden.txt line " << row.line;
    EXPECT_EQ(run.err, "");
}

// The same rows once more through one streaming process per precision and value list, as
// a long input is answered: each answer must not depend on the expressions before it.
TEST(GoldenStreamTest, AnswersEveryRowInOneRun)
{
    std::vector<GoldenRow> rows = LoadGolden();
    std::vector<bool> done(rows.size(), false);
    // Each round takes the first row not yet done and gathers all later rows with the same
    // precision and values. Rows 1 and 3 with precision 5 and row 2 with 10 make two runs, 1 with
    // 3 and then 2. Input and expected answers grow together, so their order agrees.
    for (std::size_t first = 0; first < rows.size(); ++first) {
        if (done[first] || rows[first].precision.empty())
            continue;
        std::string input;
        std::string expected;
        for (std::size_t k = first; k < rows.size(); ++k) {
            if (!done[k] && rows[k].precision == rows[first].precision && rows[k].values == rows[first].values) {
                input += rows[k].expression + "\n";
                expected += rows[k].expected + "\n";
                done[k] = true;
            }
        }
        std::vector<std::string> args{"-p", rows[first].precision, "-"};
        args.insert(args.end(), rows[first].values.begin(), rows[first].values.end());
        EXPECT_EQ(RunEval(args, input).out, expected) << "rows with precision " << rows[first].precision;
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(LoadGolden()),
                         [](const testing::TestParamInfo<GoldenRow>& row) {
                             // A line yields at most one row, so the names are unique.
                             return "line" + std::to_string(row.param.line);
                         });

}  // namespace
