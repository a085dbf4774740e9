/*
 * Builds the A1 form of cell addresses from the office's zero-based columns and rows.
 */
#include "UnoText.h"

std::string ColumnLetters(sal_Int32 column)
{
    std::string letters;
    // There is no letter for zero, hence the n - 1: column 27 starts with n = 28, giving 27 % 26 =
    // 1, "B", then n = 27 / 26 = 1, "A", so "AB".
    for (sal_Int64 n = static_cast<sal_Int64>(column) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string AbsoluteA1(const std::vector<css::table::CellRangeAddress>& blocks)
{
    auto cell = [](sal_Int32 column, sal_Int32 row) {
        return "$" + ColumnLetters(column) + "$" + std::to_string(static_cast<sal_Int64>(row) + 1);
    };
    std::string text;
    for (const auto& block : blocks) {
        if (!text.empty())
            text += ",";
        text += cell(block.StartColumn, block.StartRow);
        if (block.EndColumn != block.StartColumn || block.EndRow != block.StartRow)
            text += ":" + cell(block.EndColumn, block.EndRow);
    }
    return text;
}
