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
    SheetVariant Dispatch(const UnoObject& object, std::int32_t dispatchId, SheetCallKind kind,
                          const std::vector<SheetVariant>& args);
    SheetVariant CallApplication(std::int32_t dispatchId, SheetCallKind kind, const std::vector<SheetVariant>& args);
    SheetVariant CallRange(const UnoObject& range, std::int32_t dispatchId, SheetCallKind kind,
                           const std::vector<SheetVariant>& args);
    SheetVariant InputBox(const std::vector<SheetVariant>& args);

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
