/*
 * Turns each operation on a cell range into one dispatch call and unpacks the variant that comes
 * back. The operations go through Call, which hands object, id and arguments to the shared
 * CSheetCaller and blocks until an answer or an exception arrives. A range made by Range reuses
 * its parent's caller, so once one call is cut off, later calls on either fail at once.
 */
#include "SheetApplication.h"
#include "SheetError.h"

CSheetRange::CSheetRange(std::shared_ptr<CSheetCaller> caller, SheetObject dispatch)
    : m_caller(std::move(caller)), m_dispatch(std::move(dispatch))
{
}

void CSheetRange::AttachDispatch(std::shared_ptr<CSheetCaller> caller, const SheetVariant& value)
{
    // The false of a cancelled input box leaves m_dispatch null; Address then returns an empty
    // text and the other operations throw.
    m_dispatch = ObjectOf(value);
    m_caller = std::move(caller);
}

SheetVariant CSheetRange::Call(std::int32_t dispatchId, SheetCallKind kind, std::vector<SheetVariant> args)
{
    // A default-constructed range has neither caller nor object, and m_caller is dereferenced
    // next.
    if (!m_caller || !m_dispatch)
        throw CSheetError(SheetNoObjectText);
    return m_caller->Invoke(m_dispatch, dispatchId, kind, std::move(args), SheetLink().callLimit);
}

CSheetRange CSheetRange::Range(const SheetVariant& cell1, const SheetVariant& cell2)
{
    CSheetRange range;
    range.AttachDispatch(m_caller, Call(DispidRange, SheetCallKind::PropertyGet, {cell1, cell2}));
    return range;
}

void CSheetRange::SetItem(const SheetVariant& rowIndex, const SheetVariant& columnIndex, const SheetVariant& value)
{
    Call(DispidItem, SheetCallKind::PropertyPut, {rowIndex, columnIndex, value});
}

void CSheetRange::SetValue(const SheetVariant& rangeValueDataType, const SheetVariant& value)
{
    Call(DispidValue, SheetCallKind::PropertyPut, {rangeValueDataType, value});
}

SheetVariant CSheetRange::Activate() { return Call(DispidActivate, SheetCallKind::Method); }

SheetVariant CSheetRange::Formula() { return Call(DispidFormula, SheetCallKind::PropertyGet); }

std::string CSheetRange::Address(const SheetVariant& rowAbsolute, const SheetVariant& columnAbsolute,
                                 std::int32_t referenceStyle, const SheetVariant& external,
                                 const SheetVariant& relativeTo)
{
    if (!m_dispatch)
        return {};
    return TextOf(Call(DispidAddress, SheetCallKind::PropertyGet,
                       {rowAbsolute, columnAbsolute, referenceStyle, external, relativeTo}));
}

namespace {

std::int32_t IntegerOf(const SheetVariant& value)
{
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return *integer;
    // A double is cut to its whole part, so 7.0 gives 7; one outside the 32-bit range, such as
    // 3e9, falls through to the throw.
    if (const auto* number = std::get_if<double>(&value))
        if (const auto whole = Int32Of(*number))
            return *whole;
    throw CSheetError(SheetTypeMismatchText);
}

}  // namespace

std::int32_t CSheetRange::Row() { return IntegerOf(Call(DispidRow, SheetCallKind::PropertyGet)); }

std::int32_t CSheetRange::Column() { return IntegerOf(Call(DispidColumn, SheetCallKind::PropertyGet)); }
