// The one seam between the spreadsheet link and a spreadsheet: a call by dispatch id and call
// kind with variant arguments. LibreOffice serves it over UNO; tests serve it from memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetVariant.h"

enum class SheetCallKind : std::int32_t {
    Method = 1,
    PropertyGet = 2,
    PropertyPut = 4,
};

// Dispatch ids of the spreadsheet's object model that the cell commands use. The office serves
// each through the table in uno/UnoDispatch.cpp.
enum SheetDispatchId : std::int32_t {
    DispidValue = 6,
    DispidSelection = 147,
    DispidItem = 170,
    DispidRange = 197,
    DispidAddress = 236,
    DispidCells = 238,
    DispidColumn = 240,
    DispidRow = 257,
    DispidFormula = 261,
    DispidActivate = 304,
    DispidActiveWorkbook = 308,
    DispidInputBox = 357,
    DispidHwnd = 1950,
    // Not in the object model: what the calculator does with the window handle that Hwnd
    // answered, raising the spreadsheet's window (the handle is the only argument).
    DispidBringWindowToTop = 0x7F000001,
};

class CSheetBackend : public std::enable_shared_from_this<CSheetBackend> {
public:
    virtual ~CSheetBackend() = default;

    // Attaches to the spreadsheet that listens on the named pipe; false when none answers.
    virtual bool Attach(const std::string& pipeName) = 0;
    // The Application object of the attached spreadsheet.
    virtual SheetObject Application() = 0;
    // One call; a failed call throws CSheetError with the spreadsheet's description.
    virtual SheetVariant Invoke(const CSheetObjectRef& object, std::int32_t dispatchId, SheetCallKind kind,
                                const std::vector<SheetVariant>& args) = 0;
    // The last holder of an object let go of it. Any thread.
    virtual void Release(std::uint32_t id) noexcept = 0;
    // Any thread: the pending call and every later one return at once and fail.
    virtual void Abort() noexcept = 0;

    // How long the spreadsheet waits for its user to point at a cell.
    void SetPointLimit(std::chrono::milliseconds limit) { m_pointLimit = limit; }

protected:
    SheetObject MakeObject(std::uint32_t id) { return std::make_shared<CSheetObjectRef>(shared_from_this(), id); }

    std::chrono::milliseconds m_pointLimit{300000};
};

// The entry point that the LibreOffice module exports (it is loaded on the first cell command).
extern "C" {
using NumoraCreateSheetBackendFn = CSheetBackend* (*)();
}
inline constexpr const char* SheetBackendEntryPoint = "NumoraCreateSheetBackend";
