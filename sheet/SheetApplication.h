// The client objects of the spreadsheet link: the spreadsheet's Application and
// Range objects, one call each through the seam of SheetBackend.h. A failed call throws
// CSheetError; every reference is let go when its holder is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SheetLink.h"
#include "SheetVariant.h"

class CSheetRange;

class CSheetApplication {
public:
    // The hooks say what the caller does while a call waits for the spreadsheet.
    explicit CSheetApplication(SheetWaitHooks hooks = {});
    ~CSheetApplication();
    CSheetApplication(const CSheetApplication&) = delete;
    CSheetApplication& operator=(const CSheetApplication&) = delete;

    // Attaches to the spreadsheet on the link's pipe, starting one when none answers. Throws
    // CSheetUnreachable when none can be reached or started, CSheetNoWorkbook without an
    // active workbook.
    void Connect();

    SheetVariant ActiveWorkbook();
    CSheetRange Cells();
    CSheetRange Selection();
    SheetVariant InputBox(const std::string& prompt, const SheetVariant& title, const SheetVariant& defaultAnswer,
                          const SheetVariant& left, const SheetVariant& top, const SheetVariant& helpFile,
                          const SheetVariant& helpContextId, const SheetVariant& type);
    std::int32_t Hwnd();
    // Raises the spreadsheet's window that Hwnd named.
    void BringWindowToTop(std::int32_t hwnd);
    // The range in an answer such as InputBox's; a holder without object when it holds none.
    CSheetRange RangeOf(const SheetVariant& answer) const;

private:
    SheetVariant Call(std::int32_t dispatchId, SheetCallKind kind, std::vector<SheetVariant> args = {});

    SheetWaitHooks m_hooks;
    std::shared_ptr<CSheetCaller> m_caller;
    SheetObject m_dispatch;
};

class CSheetRange {
public:
    CSheetRange() = default;
    CSheetRange(std::shared_ptr<CSheetCaller> caller, SheetObject dispatch);

    // Holds the object in value, or none when value holds no object.
    void AttachDispatch(std::shared_ptr<CSheetCaller> caller, const SheetVariant& value);

    CSheetRange Range(const SheetVariant& cell1, const SheetVariant& cell2);
    void SetItem(const SheetVariant& rowIndex, const SheetVariant& columnIndex, const SheetVariant& value);
    void SetValue(const SheetVariant& rangeValueDataType, const SheetVariant& value);
    SheetVariant Activate();
    SheetVariant Formula();
    // Without an object (a cancelled input box) the address is empty and nothing is called.
    std::string Address(const SheetVariant& rowAbsolute, const SheetVariant& columnAbsolute,
                        std::int32_t referenceStyle, const SheetVariant& external, const SheetVariant& relativeTo);
    std::int32_t Row();
    std::int32_t Column();

private:
    SheetVariant Call(std::int32_t dispatchId, SheetCallKind kind, std::vector<SheetVariant> args = {});

    std::shared_ptr<CSheetCaller> m_caller;
    SheetObject m_dispatch;
};
