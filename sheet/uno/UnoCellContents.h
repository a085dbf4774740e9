// What blocks of cells hold, taken before a write and put back exactly when the write is
// refused: numbers to the last bit, texts as texts (also those that look like formulas or
// numbers), formulas as formulas, array formulas as arrays, and empty cells empty.
#pragma once

#include <vector>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

class CCellContents {
public:
    // Takes what the blocks hold. Throws CSheetError when a block holds part of an array formula
    // and not all of it: such a write is refused before anything is written.
    CCellContents(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                  const std::vector<css::table::CellRangeAddress>& blocks);

    // Puts every block back as it was taken, the last block first.
    void PutBack() const;

private:
    struct ArrayFormula {
        css::table::CellRangeAddress area;
        rtl::OUString formula;  // without its braces
    };
    struct Block {
        css::table::CellRangeAddress area;
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> data;
        css::uno::Sequence<css::uno::Sequence<rtl::OUString>> formulas;
        std::vector<css::table::CellRangeAddress> formulaCells;
        std::vector<ArrayFormula> arrays;
    };

    void Take(Block& block) const;
    void PutBack(const Block& block) const;

    css::uno::Reference<css::sheet::XSpreadsheet> m_sheet;
    std::vector<Block> m_blocks;
};
