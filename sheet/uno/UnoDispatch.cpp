// The one map from the spreadsheet's object model to the office: the member of CUnoBackend that
// serves each call, keyed by the kind of object it is made on, its dispatch id and its call kind.
#include "SheetError.h"
#include "UnoBackend.h"

SheetVariant CUnoBackend::Dispatch(const UnoObject& object, std::int32_t dispatchId, SheetCallKind kind,
                                   const std::vector<SheetVariant>& args)
{
    using enum SheetCallKind;
    using Object = UnoObject::Kind;
    struct Entry {
        Object object;
        std::int32_t dispatchId;
        SheetCallKind kind;
        SheetVariant (CUnoBackend::*serve)(const UnoObject&, const Args&);
    };
    static constexpr Entry Calls[] = {
        {Object::Application, DispidActiveWorkbook, PropertyGet, &CUnoBackend::GetActiveWorkbook},
        {Object::Application, DispidCells, PropertyGet, &CUnoBackend::GetCells},
        {Object::Application, DispidSelection, PropertyGet, &CUnoBackend::GetSelection},
        {Object::Application, DispidInputBox, Method, &CUnoBackend::CallInputBox},
        {Object::Application, DispidHwnd, PropertyGet, &CUnoBackend::GetHwnd},
        {Object::Application, DispidBringWindowToTop, Method, &CUnoBackend::CallBringWindowToTop},
        {Object::Range, DispidRange, PropertyGet, &CUnoBackend::GetRange},
        {Object::Range, DispidItem, PropertyPut, &CUnoBackend::PutItem},
        {Object::Range, DispidValue, PropertyPut, &CUnoBackend::PutValue},
        {Object::Range, DispidActivate, Method, &CUnoBackend::CallActivate},
        {Object::Range, DispidFormula, PropertyGet, &CUnoBackend::GetFormula},
        {Object::Range, DispidAddress, PropertyGet, &CUnoBackend::GetAddress},
        {Object::Range, DispidRow, PropertyGet, &CUnoBackend::GetRow},
        {Object::Range, DispidColumn, PropertyGet, &CUnoBackend::GetColumn},
    };

    // A selection that is no range (a drawing, say) refuses every call alike.
    if (object.kind == Object::Other)
        throw CSheetError(SheetNotARangeText);
    for (const Entry& entry : Calls)
        if (entry.object == object.kind && entry.dispatchId == dispatchId && entry.kind == kind)
            return (this->*entry.serve)(object, args);
    throw CSheetError(SheetUnsupportedText);
}
