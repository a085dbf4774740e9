// The spreadsheet seam served by a running LibreOffice Calc over a UNO connection on a named
// pipe. Objects of the spreadsheet's object model are entries of a table: the Application,
// the workbook, and ranges (a sheet with one or more blocks of cells).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ref.hxx>

#include "SheetBackend.h"

namespace uno = css::uno;

class CUnoWaiter;

// The document that the spreadsheet's "active workbook" stands for, with its view.
struct UnoWorkbook {
    uno::Reference<css::sheet::XSpreadsheetDocument> document;
    uno::Reference<css::frame::XController> controller;
};

struct UnoObject {
    enum class Kind { Application, Workbook, Range, Other };
    Kind kind = Kind::Other;
    UnoWorkbook workbook;
    uno::Reference<css::sheet::XSpreadsheet> sheet;
    std::vector<css::table::CellRangeAddress> blocks;
};

class CUnoBackend final : public CSheetBackend {
public:
    explicit CUnoBackend(uno::Reference<uno::XComponentContext> local);
    ~CUnoBackend() override;

    bool Attach(const std::string& pipeName) override;
    SheetObject Application() override;
    SheetVariant Invoke(const CSheetObjectRef& object, std::int32_t dispatchId, SheetCallKind kind,
                        const std::vector<SheetVariant>& args) override;
    void Release(std::uint32_t id) noexcept override;
    void Abort() noexcept override;

private:
    // Finds the member below that serves the call (UnoDispatch.cpp).
    SheetVariant Dispatch(const UnoObject& object, std::int32_t dispatchId, SheetCallKind kind,
                          const std::vector<SheetVariant>& args);
    using Args = std::vector<SheetVariant>;
    // The calls on the Application (UnoBackend.cpp); they ignore the object.
    SheetVariant GetActiveWorkbook(const UnoObject&, const Args& args);
    SheetVariant GetCells(const UnoObject&, const Args& args);
    SheetVariant GetSelection(const UnoObject&, const Args& args);
    SheetVariant CallInputBox(const UnoObject&, const Args& args);
    SheetVariant GetHwnd(const UnoObject&, const Args& args);
    SheetVariant CallBringWindowToTop(const UnoObject&, const Args& args);
    // The calls on a range (UnoRange.cpp).
    SheetVariant GetRange(const UnoObject& range, const Args& args);
    SheetVariant PutItem(const UnoObject& range, const Args& args);
    SheetVariant PutValue(const UnoObject& range, const Args& args);
    SheetVariant CallActivate(const UnoObject& range, const Args& args);
    SheetVariant GetFormula(const UnoObject& range, const Args& args);
    SheetVariant GetAddress(const UnoObject& range, const Args& args);
    SheetVariant GetRow(const UnoObject& range, const Args& args);
    SheetVariant GetColumn(const UnoObject& range, const Args& args);

    UnoWorkbook ActiveWorkbook();
    UnoObject ActiveSheetCells();
    UnoObject SelectionOf(const UnoWorkbook& workbook);
    SheetVariant NewObject(UnoObject object);
    void Disconnect() noexcept;

    uno::Reference<uno::XComponentContext> m_local;
    std::mutex m_mutex;
    uno::Reference<css::connection::XConnection> m_connection;
    uno::Reference<css::lang::XComponent> m_bridge;
    uno::Reference<css::frame::XDesktop2> m_desktop;
    std::map<std::uint32_t, UnoObject> m_objects;
    // Objects let go of during a command keep their remote references until the connection is
    // closed, so that letting go never waits for the office.
    std::vector<UnoObject> m_released;
    std::uint32_t m_nextId = 1;
    rtl::Reference<CUnoWaiter> m_waiter;
    std::atomic<bool> m_aborted{false};
};
