/*
 * Decides whether a stored formula is itself malformed or only shows an error that came from the
 * cells it refers to. RefusalCode reads the cell's error and leaves at once unless it is one of
 * the listed codes. Otherwise it copies the formula's tokens, swaps those that refer to something
 * for a number, sets them at the same position in a hidden Calc document and reads the error
 * there. That document lives for a single call, and its destructor closes it whether the call
 * returns or throws.
 */
#include "UnoFormulaCheck.h"

#include <span>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/ComplexReference.hpp>
#include <com/sun/star/sheet/ExternalReference.hpp>
#include <com/sun/star/sheet/FormulaLanguage.hpp>
#include <com/sun/star/sheet/FormulaMapGroup.hpp>
#include <com/sun/star/sheet/FormulaMapGroupSpecialOffset.hpp>
#include <com/sun/star/sheet/FormulaToken.hpp>
#include <com/sun/star/sheet/NameToken.hpp>
#include <com/sun/star/sheet/SingleReference.hpp>
#include <com/sun/star/sheet/XFormulaOpCodeMapper.hpp>
#include <com/sun/star/sheet/XFormulaTokens.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/util/XCloseable.hpp>

using namespace css;

namespace {

// The codes that LibreOffice's formula compiler gives a text it cannot parse (a missing
// operand, operator or bracket, a stray character); evaluation errors such as #DIV/0! or
// #NAME? are not among them.
bool IsSyntaxError(sal_Int32 code)
{
    switch (code) {
    case 501: case 507: case 508: case 509: case 510: case 511: case 512:
    case 516: case 517: case 518: case 520: case 521:
        return true;
    default:
        return false;
    }
}

// The type of a token's data tells a reference or name from the rest; op codes are not looked at.
bool RefersToSomething(const uno::Any& data)
{
    return data.has<sheet::SingleReference>() || data.has<sheet::ComplexReference>() ||
           data.has<sheet::ExternalReference>() || data.has<sheet::NameToken>();
}

// A hidden spreadsheet document, closed when the holder goes.
class CScratchDocument {
public:
    explicit CScratchDocument(const uno::Reference<frame::XDesktop2>& desktop)
    {
        uno::Sequence<beans::PropertyValue> arguments(1);
        arguments.getArray()[0].Name = "Hidden";
        arguments.getArray()[0].Value <<= true;
        m_document.set(uno::Reference<frame::XComponentLoader>(desktop, uno::UNO_QUERY_THROW)
                           ->loadComponentFromURL("private:factory/scalc", "_blank", 0, arguments),
                       uno::UNO_QUERY_THROW);
    }
    // Passing true leaves the closing to whoever vetoes it. The exception ends here because one
    // that escaped a destructor would terminate the process.
    ~CScratchDocument()
    {
        try {
            uno::Reference<util::XCloseable>(m_document, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
    CScratchDocument(const CScratchDocument&) = delete;
    CScratchDocument& operator=(const CScratchDocument&) = delete;

    uno::Reference<table::XCell> Cell(const table::CellAddress& where) const
    {
        uno::Reference<container::XIndexAccess> sheets(m_document->getSheets(), uno::UNO_QUERY_THROW);
        uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
        return sheet->getCellByPosition(where.Column, where.Row);
    }
    // The number of the push operation is asked of the running office instead of being fixed here.
    // The special mappings form a sequence indexed by the offset constants, hence the length check
    // before the access.
    sal_Int32 PushOpCode() const
    {
        uno::Reference<lang::XMultiServiceFactory> factory(m_document, uno::UNO_QUERY_THROW);
        uno::Reference<sheet::XFormulaOpCodeMapper> mapper(
            factory->createInstance("com.sun.star.sheet.FormulaOpCodeMapper"), uno::UNO_QUERY_THROW);
        const auto specials = mapper->getAvailableMappings(sheet::FormulaLanguage::API, sheet::FormulaMapGroup::SPECIAL);
        if (specials.getLength() <= sheet::FormulaMapGroupSpecialOffset::PUSH)
            throw uno::RuntimeException("no push operation");
        return specials[sheet::FormulaMapGroupSpecialOffset::PUSH].Token.OpCode;
    }

private:
    uno::Reference<sheet::XSpreadsheetDocument> m_document;
};

}  // namespace

sal_Int32 RefusalCode(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<table::XCell>& cell,
                      const table::CellAddress& where)
{
    // Most writes end here without the cost of a second document: a division by zero, code 532, is
    // not in the list and gives 0, while 508 goes on.
    const sal_Int32 code = cell->getError();
    if (cell->getType() != table::CellContentType_FORMULA || !IsSyntaxError(code))
        return 0;
    try {
        uno::Sequence<sheet::FormulaToken> tokens =
            uno::Reference<sheet::XFormulaTokens>(cell, uno::UNO_QUERY_THROW)->getTokens();
        const CScratchDocument scratch(desktop);
        const sal_Int32 push = scratch.PushOpCode();
        for (sheet::FormulaToken& token : std::span(tokens.getArray(), static_cast<std::size_t>(tokens.getLength()))) {
            // The tokens of =A1+ become those of 1+, where the operand is still missing; those of
            // =A1+B1 become 1+1, which no longer depends on what A1 or B1 holds.
            if (RefersToSomething(token.Data)) {
                token.OpCode = push;
                token.Data <<= 1.0;
            }
        }
        // Only column and row are kept; the sheet is the scratch document's first, whatever
        // where.Sheet says.
        uno::Reference<table::XCell> alone = scratch.Cell(where);
        uno::Reference<sheet::XFormulaTokens>(alone, uno::UNO_QUERY_THROW)->setTokens(tokens);
        const sal_Int32 own = alone->getError();
        // The scratch cell's error only decides between refusal and none; the code reported is the
        // one the real cell showed.
        return IsSyntaxError(own) ? code : 0;
    } catch (const lang::DisposedException&) {
        // This handler must stand before the general one, of which DisposedException is a special
        // case: a lost office would otherwise be reported as a refused formula.
        throw;
    } catch (const uno::Exception&) {
        // Without the second compile the stored code is all there is to go by.
        return code;
    }
}
