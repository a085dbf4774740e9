/*
 * Keeps a copy of what the given blocks of a sheet contain and can write it back later. The
 * constructor reads it all at once: stored values, formula texts, where the formula cells lie, and
 * array formulas with their full areas. PutBack writes in layers, values first, then plain
 * formulas, then arrays, because each layer replaces part of the one before. Formats are not read.
 */
#include "UnoCellContents.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XArrayFormulaRange.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include "SheetError.h"

using namespace css;

namespace {

// Positions are zero-based with the column first: column 4, row 9 is E10. The area's Sheet field
// is not used; the sheet passed in decides.
uno::Reference<table::XCellRange> RangeAt(const uno::Reference<sheet::XSpreadsheet>& sheet,
                                          const table::CellRangeAddress& area)
{
    return sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow);
}

// Both ends are inclusive: B2:D4 contains C3:D4 but not D4:E4. The sheet index is not compared, as
// the areas here belong to one sheet.
bool Contains(const table::CellRangeAddress& outer, const table::CellRangeAddress& inner)
{
    return inner.StartColumn >= outer.StartColumn && inner.EndColumn <= outer.EndColumn &&
           inner.StartRow >= outer.StartRow && inner.EndRow <= outer.EndRow;
}

bool Contains(const table::CellRangeAddress& area, sal_Int32 column, sal_Int32 row)
{
    return column >= area.StartColumn && column <= area.EndColumn && row >= area.StartRow && row <= area.EndRow;
}

}  // namespace

// Either all blocks are read or the exception leaves no object, so a half-taken copy can't be put
// back.
CCellContents::CCellContents(const uno::Reference<sheet::XSpreadsheet>& sheet,
                             const std::vector<table::CellRangeAddress>& blocks)
    : m_sheet(sheet)
{
    m_blocks.reserve(blocks.size());
    for (const auto& area : blocks) {
        Block block;
        block.area = area;
        Take(block);
        m_blocks.push_back(std::move(block));
    }
}

void CCellContents::Take(Block& block) const
{
    uno::Reference<table::XCellRange> range = RangeAt(m_sheet, block.area);
    // Numbers and texts as they are stored; the formula texts for the formula cells among them.
    block.data = uno::Reference<sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->getDataArray();
    block.formulas = uno::Reference<sheet::XCellRangeFormula>(range, uno::UNO_QUERY_THROW)->getFormulaArray();
    uno::Reference<sheet::XCellRangesQuery> query(range, uno::UNO_QUERY_THROW);
    // Asks the office which cells hold formulas, instead of judging by their text, since a plain
    // text may look like a formula. The answer is a list of rectangles; with none, the stored
    // values are enough.
    uno::Reference<sheet::XSheetCellRanges> formulaCells = query->queryContentCells(sheet::CellFlags::FORMULA);
    if (formulaCells.is() && formulaCells->getCount() > 0) {
        const auto addresses = formulaCells->getRangeAddresses();
        block.formulaCells.assign(addresses.begin(), addresses.end());
    }

    // Each cell of an array formula shows it in braces; the array it belongs to is found once.
    for (const auto& cells : block.formulaCells) {
        for (sal_Int32 row = cells.StartRow; row <= cells.EndRow; ++row) {
            for (sal_Int32 column = cells.StartColumn; column <= cells.EndColumn; ++column) {
                // Cell addresses count from the sheet's corner, the sequences from the block's: in
                // a block starting at E10, cell F11 (column 5, row 10) is formulas[1][1].
                const rtl::OUString& text =
                    block.formulas[row - block.area.StartRow][column - block.area.StartColumn];
                if (!text.startsWith("{"))
                    continue;
                // For an array over three cells the first finds it and the other two stop here,
                // which saves their remote calls.
                bool known = false;
                for (const auto& array : block.arrays)
                    known = known || Contains(array.area, column, row);
                if (known)
                    continue;
                uno::Reference<sheet::XSheetCellRange> cell(m_sheet->getCellRangeByPosition(column, row, column, row),
                                                            uno::UNO_QUERY_THROW);
                uno::Reference<sheet::XSheetCellCursor> cursor = m_sheet->createCursorByRange(cell);
                // Moves the cursor from the single cell to the whole array around it, so the
                // formula and the area read below are those of the full array.
                cursor->collapseToCurrentArray();
                rtl::OUString formula = uno::Reference<sheet::XArrayFormulaRange>(cursor, uno::UNO_QUERY_THROW)
                                            ->getArrayFormula();
                // No array formula after all: the cell stays among the plain formulas.
                if (formula.isEmpty())
                    continue;
                ArrayFormula array;
                array.area = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
                // The office doesn't let part of an array be changed, so a block E10:E11 that cuts
                // through an array in E10:E12 is refused now, while the copy is being taken.
                if (!Contains(block.area, array.area))
                    throw CSheetError(SheetArrayPartText);
                // The braces only mark an array and are not part of its formula: "{=A1:A3*2}" is
                // kept as "=A1:A3*2", 8 of its 10 characters.
                if (formula.startsWith("{") && formula.endsWith("}"))
                    formula = formula.copy(1, formula.getLength() - 2);
                array.formula = formula;
                block.arrays.push_back(std::move(array));
            }
        }
    }
}

// Goes through the blocks last first. The copy itself is not changed, so it can be put back again.
void CCellContents::PutBack() const
{
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block)
        PutBack(*block);
}

void CCellContents::PutBack(const Block& block) const
{
    uno::Reference<table::XCellRange> range = RangeAt(m_sheet, block.area);
    // Clears the block and stores numbers and texts as such, never reading a text as input.
    uno::Reference<sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->setDataArray(block.data);
    // The values just written include the results of formula cells as plain data, so the formulas
    // must follow. They are written rectangle by rectangle, because writing the whole block this
    // way would have its texts read as input.
    for (const auto& cells : block.formulaCells) {
        // Ends are inclusive, hence the + 1: rows 9 to 11 make three lines. The sequences must
        // have exactly the size of the range they are set on.
        uno::Sequence<uno::Sequence<rtl::OUString>> rows(cells.EndRow - cells.StartRow + 1);
        for (sal_Int32 row = cells.StartRow; row <= cells.EndRow; ++row) {
            uno::Sequence<rtl::OUString> line(cells.EndColumn - cells.StartColumn + 1);
            for (sal_Int32 column = cells.StartColumn; column <= cells.EndColumn; ++column) {
                // Tested cell by cell, since one rectangle may hold both plain formulas and parts
                // of an array.
                bool inArray = false;
                for (const auto& array : block.arrays)
                    inArray = inArray || Contains(array.area, column, row);
                // Cells of an array formula get the array below; here they only stay empty.
                if (!inArray)
                    line.getArray()[column - cells.StartColumn] =
                        block.formulas[row - block.area.StartRow][column - block.area.StartColumn];
            }
            rows.getArray()[row - cells.StartRow] = line;
        }
        uno::Reference<sheet::XCellRangeFormula>(RangeAt(m_sheet, cells), uno::UNO_QUERY_THROW)->setFormulaArray(rows);
    }
    // Last, because formulas can't be written into single cells of an array once it exists. Take
    // made sure that each area lies inside its block, so no cell outside is touched.
    for (const auto& array : block.arrays)
        uno::Reference<sheet::XArrayFormulaRange>(RangeAt(m_sheet, array.area), uno::UNO_QUERY_THROW)
            ->setArrayFormula(array.formula);
}
