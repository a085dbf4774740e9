/*
 * Serves the calls made on a range: writing cells, finding a sub-range, selecting, and reading
 * formula, address, row and column. PutItem and PutValue both end in WriteText, which checks size
 * and protection, takes the former contents, writes, and asks RefusalCode about the first cell; a
 * refusal or a failed write puts the contents back. Members that need a single position take the
 * start of the first block, so a range must hold at least one block. The office counts rows and
 * columns from 0, callers from 1.
 */
#include <charconv>
#include <cstdlib>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "SheetError.h"
#include "UnoBackend.h"
#include "UnoCellContents.h"
#include "UnoFormulaCheck.h"
#include "UnoText.h"

using namespace css;

namespace {

// Block writes go through one array; past this many cells the array itself is the danger.
constexpr sal_Int64 MaxCellsWritten = 1 << 20;

std::string TextArgument(const SheetVariant& value)
{
    if (auto text = ValueText(value))
        return *std::move(text);
    throw CSheetError(SheetTypeMismatchText);
}

// A text counts as an index only when it is used up to its last character: "12" gives 12, while
// "12a", " 12" and "+12" are type mismatches, since from_chars skips neither blanks nor a plus
// sign. A number too large for 32 bits fails the same way.
sal_Int32 IndexArgument(const SheetVariant& value)
{
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return *integer;
    if (const auto* number = std::get_if<double>(&value))
        if (const auto whole = Int32Of(*number))
            return *whole;
    if (const auto* text = std::get_if<std::string>(&value)) {
        sal_Int32 index = 0;
        auto result = std::from_chars(text->data(), text->data() + text->size(), index);
        if (result.ec == std::errc() && result.ptr == text->data() + text->size())
            return index;
    }
    throw CSheetError(SheetTypeMismatchText);
}

uno::Reference<table::XCellRange> RangeAt(const uno::Reference<sheet::XSpreadsheet>& sheet,
                                          const table::CellRangeAddress& block)
{
    return sheet->getCellRangeByPosition(block.StartColumn, block.StartRow, block.EndColumn, block.EndRow);
}

[[noreturn]] void Refuse(const rtl::OUString& text, sal_Int32 code)
{
    throw CSheetError(SheetFormulaRefusedPrefix,
                      FromUno(text) + " (Err:" + std::to_string(code) + ")");
}

// The office's API writes through sheet protection, which only its own user interface enforces:
// a locked cell of a protected sheet is refused here, as a typing user would be refused.
bool IsProtectedAgainstWrites(const UnoObject& range)
{
    uno::Reference<util::XProtectable> protectable(range.sheet, uno::UNO_QUERY);
    if (!protectable.is() || !protectable->isProtected())
        return false;
    for (const auto& block : range.blocks) {
        uno::Reference<beans::XPropertySet> properties(RangeAt(range.sheet, block), uno::UNO_QUERY_THROW);
        util::CellProtection protection;
        // An answer that holds no CellProtection counts as locked, so doubt leads to a refusal.
        // One locked block is enough to refuse the whole range before any of it is written.
        if (!(properties->getPropertyValue("CellProtection") >>= protection) || protection.IsLocked)
            return true;
    }
    return false;
}

// Stores the text as if the user had typed it into every cell of the range.
void WriteText(const UnoObject& range, const rtl::OUString& text, const uno::Reference<frame::XDesktop2>& desktop)
{
    // Counted in 64 bits because the cells of whole columns can exceed 32. A block of 16 columns
    // and 65536 rows is exactly 1048576 cells and still passes; one row more is refused. The check
    // comes before the contents are taken, so an oversized range is never copied.
    sal_Int64 cells = 0;
    for (const auto& block : range.blocks)
        cells += sal_Int64{block.EndColumn - block.StartColumn + 1} * (block.EndRow - block.StartRow + 1);
    if (cells > MaxCellsWritten)
        throw CSheetError(SheetRangeTooLargeText);
    if (IsProtectedAgainstWrites(range))
        throw CSheetError(SheetProtectedText);

    // Nothing is written when a block holds part of an array formula; once writing has begun,
    // any failure puts every block back before it is reported.
    const CCellContents former(range.sheet, range.blocks);
    // Every cell receives the same text, with no shifting of relative references, so the first
    // cell can stand for all of them when the syntax is judged.
    const table::CellRangeAddress& firstBlock = range.blocks.front();
    uno::Reference<table::XCell> first = range.sheet->getCellByPosition(firstBlock.StartColumn, firstBlock.StartRow);
    table::CellAddress where{firstBlock.Sheet, firstBlock.StartColumn, firstBlock.StartRow};
    sal_Int32 refusedCode = 0;
    try {
        for (const auto& block : range.blocks) {
            uno::Sequence<rtl::OUString> row(block.EndColumn - block.StartColumn + 1);
            for (sal_Int32 c = 0; c < row.getLength(); ++c)
                row.getArray()[c] = text;
            // setFormulaArray needs an array of exactly the block's size. The rows share the
            // buffer of the one filled row, since UNO sequences are copied only when changed.
            uno::Sequence<uno::Sequence<rtl::OUString>> rows(block.EndRow - block.StartRow + 1);
            for (sal_Int32 r = 0; r < rows.getLength(); ++r)
                rows.getArray()[r] = row;
            uno::Reference<sheet::XCellRangeFormula>(RangeAt(range.sheet, block), uno::UNO_QUERY_THROW)
                ->setFormulaArray(rows);
        }
        // Asked inside the try block, so that a failure during the check also restores the cells.
        refusedCode = RefusalCode(desktop, first, where);
    } catch (const lang::DisposedException&) {
        // With the office gone there is nothing left to restore, and PutBack would only call into
        // the lost connection.
        throw;
    } catch (const uno::Exception&) {
        former.PutBack();
        throw;
    }
    if (refusedCode != 0) {
        // The cells must be restored first, because Refuse throws and does not return.
        former.PutBack();
        Refuse(text, refusedCode);
    }
}

}  // namespace

// The answer is the smallest rectangle around one or two named areas. In a range that starts at C3
// (column 2, row 2), "B2" is read as column 1, row 1 and moves to column 3, row 3, which is D4;
// "B2" with "A1" gives C3:D4.
SheetVariant CUnoBackend::GetRange(const UnoObject& range, const Args& args)
{
    // Cell1 and Cell2 name the corners of the answer; the addresses count from the range's first cell.
    const table::CellRangeAddress& origin = range.blocks.front();
    auto argument = [&](std::size_t k) -> const SheetVariant& {
        // Static, because the lambda returns a reference that must outlive its call.
        static const SheetVariant null;
        return k < args.size() ? args[k] : null;
    };
    // Sheet and workbook carry over from the range; only the blocks are replaced.
    UnoObject answer = range;
    answer.blocks.clear();
    for (std::size_t k = 0; k < 2; ++k) {
        if (k == 1 && IsNull(argument(1)))
            break;
        std::string name = TextArgument(argument(k));
        uno::Reference<table::XCellRange> named;
        try {
            // A name the office cannot resolve leaves the reference empty, which the query below
            // turns into the unreadable address error. A lost connection is passed on as such.
            named = range.sheet->getCellRangeByName(ToUno(name));
        } catch (const lang::DisposedException&) {
            throw;
        } catch (const uno::RuntimeException&) {
        }
        uno::Reference<sheet::XCellRangeAddressable> addressable(named, uno::UNO_QUERY);
        if (!addressable.is())
            throw CSheetError(SheetUnreadableAddressPrefix, "\"" + name + "\"");
        table::CellRangeAddress block = addressable->getRangeAddress();
        // A name may carry a sheet of its own, and shifting by the origin has a meaning only on
        // the origin's sheet.
        if (block.Sheet != origin.Sheet)
            throw CSheetError(SheetOtherSheetPrefix, "\"" + name + "\"");
        block.StartColumn += origin.StartColumn;
        block.EndColumn += origin.StartColumn;
        block.StartRow += origin.StartRow;
        block.EndRow += origin.StartRow;
        if (answer.blocks.empty()) {
            answer.blocks.push_back(block);
        } else {
            // Taking the extremes lets the corners come in any order, and lets either one be an
            // area instead of a cell.
            auto& both = answer.blocks.front();
            both.StartColumn = std::min(both.StartColumn, block.StartColumn);
            both.StartRow = std::min(both.StartRow, block.StartRow);
            both.EndColumn = std::max(both.EndColumn, block.EndColumn);
            both.EndRow = std::max(both.EndRow, block.EndRow);
        }
    }
    return NewObject(std::move(answer));
}

// Takes row, column and value, with 1,1 as the range's first cell. The cell may lie outside the
// range but not outside the sheet: from C3, row 0 and column 1 mean C2, while row -2 gives index 2
// - 2 - 1 = -1 and is refused. The sums are made in 64 bits so that extreme indices cannot
// overflow before the check.
SheetVariant CUnoBackend::PutItem(const UnoObject& range, const Args& args)
{
    if (args.size() != 3)
        throw CSheetError(SheetArgumentCountText);
    const table::CellRangeAddress& origin = range.blocks.front();
    sal_Int64 row = sal_Int64{origin.StartRow} + IndexArgument(args[0]) - 1;
    sal_Int64 column = sal_Int64{origin.StartColumn} + IndexArgument(args[1]) - 1;
    // A sheet is itself a cell range, so its own address gives the last row and column.
    uno::Reference<sheet::XCellRangeAddressable> whole(range.sheet, uno::UNO_QUERY_THROW);
    table::CellRangeAddress sheetArea = whole->getRangeAddress();
    if (row < 0 || column < 0 || row > sheetArea.EndRow || column > sheetArea.EndColumn)
        throw CSheetError(SheetOutsideSheetText);
    UnoObject cell = range;
    cell.blocks = {table::CellRangeAddress(origin.Sheet, static_cast<sal_Int32>(column), static_cast<sal_Int32>(row),
                                           static_cast<sal_Int32>(column), static_cast<sal_Int32>(row))};
    WriteText(cell, ToUno(TextArgument(args[2])), m_desktop);
    return SheetNull{};
}

SheetVariant CUnoBackend::PutValue(const UnoObject& range, const Args& args)
{
    if (args.empty() || args.size() > 2)
        throw CSheetError(SheetArgumentCountText);
    // The value is the last argument; when there are two, the first is passed over unread.
    WriteText(range, ToUno(TextArgument(args.back())), m_desktop);
    return SheetNull{};
}

// Only the first block is selected, and a single cell is handed over as a cell instead of a range
// of one.
SheetVariant CUnoBackend::CallActivate(const UnoObject& range, const Args&)
{
    const table::CellRangeAddress& origin = range.blocks.front();
    uno::Reference<view::XSelectionSupplier> supplier(range.workbook.controller, uno::UNO_QUERY_THROW);
    if (origin.StartColumn == origin.EndColumn && origin.StartRow == origin.EndRow)
        supplier->select(uno::Any(range.sheet->getCellByPosition(origin.StartColumn, origin.StartRow)));
    else
        supplier->select(uno::Any(RangeAt(range.sheet, origin)));
    return true;
}

SheetVariant CUnoBackend::GetFormula(const UnoObject& range, const Args&)
{
    const table::CellRangeAddress& origin = range.blocks.front();
    return FromUno(range.sheet->getCellByPosition(origin.StartColumn, origin.StartRow)->getFormula());
}

// The first two arguments are ignored, since the answer is always absolute. The third may be
// absent, null or 1.
SheetVariant CUnoBackend::GetAddress(const UnoObject& range, const Args& args)
{
    if (args.size() >= 3 && !IsNull(args[2]) && IndexArgument(args[2]) != 1)
        throw CSheetError(SheetA1OnlyText);
    return AbsoluteA1(range.blocks);
}

SheetVariant CUnoBackend::GetRow(const UnoObject& range, const Args&)
{
    return std::int32_t{range.blocks.front().StartRow + 1};
}

SheetVariant CUnoBackend::GetColumn(const UnoObject& range, const Args&)
{
    return std::int32_t{range.blocks.front().StartColumn + 1};
}
