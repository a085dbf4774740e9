// One row of an expression table: the text, the precision (0: every precision), the values of
// its variables, and what the window would see: the result text and the status.
#pragma once

#include "CalcEngine.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct ExpressionRow {
    std::string expression;
    int precision = 0;
    std::vector<double> values = {};
    std::string result;
    std::int32_t code = 0;
    std::int32_t flag = 0;
    std::string message = "Good!";
    std::string note = {};
};

inline void PrintTo(const ExpressionRow& row, std::ostream* out)
{
    *out << '"' << row.expression << "\" at " << row.precision;
    if (!row.note.empty())
        *out << " (" << row.note << ')';
}

// Evaluates the row at each precision it names and checks result text and status.
inline void CheckRow(const ExpressionRow& row)
{
    const std::vector<int> precisions = row.precision == 0 ? std::vector<int>{5, 10, 15} : std::vector<int>{row.precision};
    for (int precision : precisions) {
        SCOPED_TRACE("precision " + std::to_string(precision));
        CCalcEngine engine;
        engine.SetExpression(row.expression);
        const double value = engine.Evaluate(row.values, precision);
        EXPECT_EQ(FormatResultText(value, precision), row.result);
        EXPECT_EQ(engine.GetStatus().code, row.code);
        EXPECT_EQ(engine.GetStatus().isExpressionError, row.flag);
        EXPECT_EQ(engine.GetStatus().message, row.message);
    }
}
