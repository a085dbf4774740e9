/*
 * Serves the object model's calls on a running office through a UNO bridge over a pipe. Attach
 * opens the connection and the desktop, Application hands out a first object id, and Invoke finds
 * an id's entry in a table, runs the call and turns UNO failures into CSheetError texts. Ranges
 * and workbooks that a call yields go into the same table under new ids. One mutex guards the
 * connection, the bridge, the table and the current waiter, and it is let go before remote calls
 * are made. Abort may come from another thread: it sets a flag, wakes a pointing wait and closes
 * the connection under a blocked call.
 */
#include "UnoBackend.h"

#include <pthread.h>
#include <signal.h>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesAccess.hpp>
#include <com/sun/star/sheet/XRangeSelection.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>

#include "AddedListeners.h"
#include "AtspiKeyWitness.h"
#include "PipePath.h"
#include "SheetError.h"
#include "UnoSocket.h"
#include "UnoText.h"
#include "UnoWaiter.h"

using namespace css;

namespace {

constexpr const char* FundamentalRc = "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc";
// How long a dialog closed by a key waits for the accessibility bus to tell which key it was.
constexpr std::chrono::milliseconds LateKeyGrace{5000};
}  // namespace

// The module's entry point. The UNO runtime finds LibreOffice's type registry through
// URE_BOOTSTRAP; without it the first remote call crashes the process.
extern "C" __attribute__((visibility("default"))) CSheetBackend* NumoraCreateSheetBackend()
{
    // One local context serves the whole process. The lambda catches its own failures, so
    // call_once counts a failed bootstrap as done: it is not tried again, and later calls return
    // null as well.
    static uno::Reference<uno::XComponentContext> local;
    static std::once_flag bootstrapped;
    std::call_once(bootstrapped, [] {
        // The last argument 0 keeps a value that the environment already has.
        setenv("URE_BOOTSTRAP", FundamentalRc, 0);
        try {
            local = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const uno::Exception&) {
        } catch (const std::exception&) {
        }
    });
    if (!local.is())
        return nullptr;
    return new CUnoBackend(local);
}

// Nothing is connected yet: until Attach has set m_desktop, Invoke answers with SheetNoAnswerText.
CUnoBackend::CUnoBackend(uno::Reference<uno::XComponentContext> local) : m_local(std::move(local)) {}

CUnoBackend::~CUnoBackend()
{
    Disconnect();
    // Only now, with the connection gone, do the remote references go: nothing waits for the office.
    m_objects.clear();
    m_released.clear();
    m_desktop.clear();
}

// May run on two threads at once, such as Abort's and the owner's. The references are taken out
// under the lock, so one of them gets the connection and the other finds null and does nothing.
void CUnoBackend::Disconnect() noexcept
{
    uno::Reference<connection::XConnection> connection;
    uno::Reference<lang::XComponent> bridge;
    {
        std::lock_guard lock(m_mutex);
        connection = std::move(m_connection);
        bridge = std::move(m_bridge);
        // Cleared explicitly, so that the members are empty even where assigning from a moved
        // reference only copies it.
        m_connection.clear();
        m_bridge.clear();
    }
    // Closing and disposing run without the lock, because they may block or call back. Each has
    // its own try, so that a failed close still lets the bridge be disposed of.
    try {
        if (connection.is())
            connection->close();
    } catch (const uno::Exception&) {
    }
    try {
        if (bridge.is())
            bridge->dispose();
    } catch (const uno::Exception&) {
    }
}

// Returns false when the pipe can't be reached or the office fails during the handshake, so the
// caller may try again; after an Abort it throws instead.
bool CUnoBackend::Attach(const std::string& pipeName)
{
    Disconnect();
    // Connected by the link itself rather than by UNO's connector, so that the peer is known
    // before the bridge says a word (CSheetForeignPipe otherwise).
    uno::Reference<connection::XConnection> pipe = CUnoSocketConnection::Connect(PipeSocketPath(pipeName));
    if (!pipe.is())
        return false;
    try {
        // The empty name makes an unnamed bridge, which can't clash with an existing one, and the
        // null provider means that this side offers no objects to the office.
        auto bridge = bridge::BridgeFactory::create(m_local)->createBridge({}, "urp", pipe, nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_connection = pipe;
            m_bridge.set(bridge, uno::UNO_QUERY);
        }
        // Looked at only after the members are stored. Abort sets the flag before it disconnects,
        // so either its Disconnect finds this connection and closes it, or it came too early and
        // the flag is seen here.
        if (m_aborted)
            throw CSheetError(SheetNoAnswerText);
        // The first call that needs the office to answer. A null answer throws because of
        // UNO_QUERY_THROW, and so ends in the catch below like any other UNO failure.
        uno::Reference<uno::XComponentContext> remote(bridge->getInstance("StarOffice.ComponentContext"),
                                                      uno::UNO_QUERY_THROW);
        m_desktop = frame::Desktop::create(remote);
        return true;
    } catch (const uno::Exception&) {
        // An office that is still starting or already closing.
        Disconnect();
        // Needed when createBridge itself failed: m_connection was not set yet, so Disconnect had
        // nothing to close. Where it did close the pipe, a complaint about the second close is
        // swallowed.
        try {
            pipe->close();
        } catch (const uno::Exception&) {
        }
        return false;
    }
}

// The entry carries no workbook: calls on the Application look up the active one afresh each time.
SheetObject CUnoBackend::Application()
{
    UnoObject application;
    application.kind = UnoObject::Kind::Application;
    return ObjectOf(NewObject(std::move(application)));
}

// Ids count up from 1 and a released id is not handed out again: after 1 and 2, releasing 1 still
// makes the next one 3. The caller must not hold m_mutex, which is not recursive.
SheetVariant CUnoBackend::NewObject(UnoObject object)
{
    std::lock_guard lock(m_mutex);
    std::uint32_t id = m_nextId++;
    m_objects.emplace(id, std::move(object));
    return MakeObject(id);
}

// An unknown or already released id is passed over. The entry is moved rather than destroyed,
// since dropping its last UNO reference would send a message to the office, and here under the
// lock.
void CUnoBackend::Release(std::uint32_t id) noexcept
{
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(id);
    if (found == m_objects.end())
        return;
    m_released.push_back(std::move(found->second));
    m_objects.erase(found);
}

void CUnoBackend::Abort() noexcept
{
    // Set before anything is woken or closed, so that the call which then fails in Invoke is
    // reported as no answer rather than as whatever error the closing caused.
    m_aborted = true;
    // Copied out so that Wake runs without m_mutex, which the woken thread takes itself when it
    // clears m_waiter.
    rtl::Reference<CUnoWaiter> waiter;
    {
        std::lock_guard lock(m_mutex);
        waiter = m_waiter;
    }
    if (waiter.is())
        waiter->Wake();
    // Closing the connection makes a call that waits for a hung office return with an
    // exception. It runs apart, so that the calculator's thread never waits for UNO.
    try {
        // The captured shared_ptr keeps the backend alive until the detached thread is done. This
        // needs a backend owned by a shared_ptr.
        std::thread([self = shared_from_this()] {
            // Writing to a socket whose other end is gone raises SIGPIPE in the writing thread,
            // and by default that ends the process. Blocked here, the write just fails with an
            // error.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            static_cast<CUnoBackend&>(*self).Disconnect();
        }).detach();
    } catch (const std::exception&) {
        // No thread could be started: closing on the caller's thread is then the one way left to
        // free a blocked call.
        Disconnect();
    }
}

// Failures leave here as CSheetError: once aborted, UNO errors and the backend's own errors alike
// become SheetNoAnswerText, since the closed connection may be what caused them.
SheetVariant CUnoBackend::Invoke(const CSheetObjectRef& reference, std::int32_t dispatchId, SheetCallKind kind,
                                 const std::vector<SheetVariant>& args)
{
    if (m_aborted || !m_desktop.is())
        throw CSheetError(SheetNoAnswerText);
    UnoObject object;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_objects.find(reference.Id());
        if (found == m_objects.end())
            throw CSheetError(SheetNoObjectText);
        // A copy, so that the lock is free during the remote call, NewObject can take it, and a
        // Release meanwhile can't pull the entry away.
        object = found->second;
    }
    try {
        return Dispatch(object, dispatchId, kind, args);
    } catch (const CSheetError&) {
        if (m_aborted)
            throw CSheetError(SheetNoAnswerText);
        throw;
    } catch (const lang::DisposedException&) {
        // Caught ahead of uno::Exception, its base, to tell an office that went away from one that
        // refused the call.
        throw CSheetError(m_aborted ? SheetNoAnswerText : SheetGoneText);
    } catch (const uno::Exception& failure) {
        if (m_aborted)
            throw CSheetError(SheetNoAnswerText);
        std::string description = WithoutSourceLocation(FromUno(failure.Message));
        throw description.empty() ? CSheetError(SheetRefusedText) : CSheetError(SheetRefusedPrefix, description);
    }
}

// Either reference may come back null, for instance when no spreadsheet is open, so callers check
// the one they use.
UnoWorkbook CUnoBackend::ActiveWorkbook()
{
    // The current component when it is a spreadsheet, otherwise the first open spreadsheet.
    UnoWorkbook workbook;
    workbook.document.set(m_desktop->getCurrentComponent(), uno::UNO_QUERY);
    if (!workbook.document.is()) {
        uno::Reference<container::XEnumerationAccess> components = m_desktop->getComponents();
        uno::Reference<container::XEnumeration> each = components.is() ? components->createEnumeration() : nullptr;
        // The last condition stops at the first spreadsheet; without it, a text document that
        // follows would set the reference back to null.
        while (each.is() && each->hasMoreElements() && !workbook.document.is())
            workbook.document.set(each->nextElement(), uno::UNO_QUERY);
    }
    if (workbook.document.is()) {
        uno::Reference<frame::XModel> model(workbook.document, uno::UNO_QUERY);
        if (model.is())
            workbook.controller = model->getCurrentController();
    }
    return workbook;
}

// The whole active sheet as a single block. With no workbook the controller is null, the query for
// a view then gives null too, and the call fails with SheetNoWorkbookText.
UnoObject CUnoBackend::ActiveSheetCells()
{
    UnoObject cells;
    cells.workbook = ActiveWorkbook();
    uno::Reference<sheet::XSpreadsheetView> view(cells.workbook.controller, uno::UNO_QUERY);
    if (!view.is())
        throw CSheetError(SheetNoWorkbookText);
    cells.kind = UnoObject::Kind::Range;
    cells.sheet = view->getActiveSheet();
    uno::Reference<sheet::XCellRangeAddressable> whole(cells.sheet, uno::UNO_QUERY_THROW);
    cells.blocks.push_back(whole->getRangeAddress());
    return cells;
}

// Works for one range and for several selected together. When the selection is no range, the
// result keeps Kind::Other and has no blocks or sheet.
UnoObject CUnoBackend::SelectionOf(const UnoWorkbook& workbook)
{
    UnoObject selection;
    selection.workbook = workbook;
    uno::Reference<view::XSelectionSupplier> supplier(workbook.controller, uno::UNO_QUERY);
    if (!supplier.is())
        throw CSheetError(SheetNoWorkbookText);
    uno::Any selected = supplier->getSelection();
    uno::Reference<sheet::XSheetCellRanges> several(selected, uno::UNO_QUERY);
    uno::Reference<sheet::XCellRangeAddressable> one(selected, uno::UNO_QUERY);
    if (several.is()) {
        const auto addresses = several->getRangeAddresses();
        selection.blocks.assign(addresses.begin(), addresses.end());
    } else if (one.is()) {
        selection.blocks.push_back(one->getRangeAddress());
    }
    if (selection.blocks.empty())
        return selection;  // a drawing or something else that is no range
    uno::Reference<container::XIndexAccess> sheets(workbook.document->getSheets(), uno::UNO_QUERY_THROW);
    // The sheet is the first block's, by its zero-based index: Sheet 0 is the first sheet of the
    // document.
    selection.sheet.set(sheets->getByIndex(selection.blocks.front().Sheet), uno::UNO_QUERY_THROW);
    selection.kind = UnoObject::Kind::Range;
    return selection;
}

// No open spreadsheet is a null answer here and not an error, unlike in GetSelection.
SheetVariant CUnoBackend::GetActiveWorkbook(const UnoObject&, const Args&)
{
    UnoObject workbook;
    workbook.workbook = ActiveWorkbook();
    if (!workbook.workbook.document.is())
        return SheetNull{};
    workbook.kind = UnoObject::Kind::Workbook;
    return NewObject(std::move(workbook));
}

SheetVariant CUnoBackend::GetCells(const UnoObject&, const Args&) { return NewObject(ActiveSheetCells()); }

SheetVariant CUnoBackend::GetSelection(const UnoObject&, const Args&)
{
    UnoWorkbook workbook = ActiveWorkbook();
    if (!workbook.document.is())
        throw CSheetError(SheetNoWorkbookText);
    return NewObject(SelectionOf(workbook));
}

SheetVariant CUnoBackend::GetHwnd(const UnoObject&, const Args&)
{
    // There is no native handle to pass around: 1 stands for the workbook's frame.
    UnoWorkbook workbook = ActiveWorkbook();
    return std::int32_t{workbook.controller.is() ? 1 : 0};
}

// A missing controller, frame or window ends in a null reference, and the call then quietly does
// nothing.
SheetVariant CUnoBackend::CallBringWindowToTop(const UnoObject&, const Args&)
{
    UnoWorkbook workbook = ActiveWorkbook();
    uno::Reference<frame::XFrame> frame = workbook.controller.is() ? workbook.controller->getFrame() : nullptr;
    uno::Reference<awt::XTopWindow> window(frame.is() ? frame->getContainerWindow() : nullptr, uno::UNO_QUERY);
    if (window.is())
        window->toFront();
    return SheetNull{};
}

// Opens the office's own range dialog and blocks until the user points, cancels or runs out of
// time. Answers with a range object, or with false when cancelled. Of the eight arguments it reads
// the prompt (0), the title (1), the initial value (2) and the type (7).
SheetVariant CUnoBackend::CallInputBox(const UnoObject&, const Args& args)
{
    if (args.size() != 8)
        throw CSheetError(SheetArgumentCountText);
    // Type 8, as a text or a number: the answer is a range the user points at.
    if (TextOf(args[7]) != "8")
        throw CSheetError(SheetPointingOnlyText);

    UnoWorkbook workbook = ActiveWorkbook();
    uno::Reference<sheet::XRangeSelection> selection(workbook.controller, uno::UNO_QUERY);
    if (!selection.is())
        throw CSheetError(SheetNoWorkbookText);

    // The office's range dialog has a title and no prompt line: the title carries both.
    std::string title = TextOf(args[1]);
    std::string prompt = TextOf(args[0]);
    // Title "Pick" and prompt "First cell" give "Pick First cell"; if one is empty, the other
    // stands alone.
    std::string caption = title.empty() ? prompt : prompt.empty() ? title : title + " " + prompt;
    uno::Sequence<beans::PropertyValue> arguments(4);
    beans::PropertyValue* argument = arguments.getArray();
    argument[0].Name = "Title";
    argument[0].Value <<= ToUno(caption);
    argument[1].Name = "InitialValue";
    argument[1].Value <<= ToUno(TextOf(args[2]));
    // Together with SingleCellMode this lets one click on a cell finish the dialog.
    argument[2].Name = "CloseOnMouseRelease";
    argument[2].Value <<= true;
    argument[3].Name = "SingleCellMode";
    argument[3].Value <<= true;

    rtl::Reference<CUnoWaiter> waiter(new CUnoWaiter);
    uno::Reference<lang::XComponent> bridge;
    {
        std::lock_guard lock(m_mutex);
        // Published so that Abort can wake this wait.
        m_waiter = waiter;
        bridge = m_bridge;
    }
    // Takes the waiter back on every way out, exceptions included.
    struct Forget {
        CUnoBackend& backend;
        ~Forget()
        {
            std::lock_guard lock(backend.m_mutex);
            backend.m_waiter.clear();
        }
    } forget{*this};

    uno::Reference<sheet::XRangeSelectionListener> listener(waiter.get());
    uno::Reference<sheet::XRangeSelectionChangeListener> changes(waiter.get());
    // The waiter inherits XEventListener through several of its interfaces, so the cast picks one
    // path; a direct conversion would be ambiguous.
    uno::Reference<lang::XEventListener> closing(static_cast<sheet::XRangeSelectionListener*>(waiter.get()));
    uno::Reference<awt::XKeyHandler> keys(waiter.get());
    uno::Reference<frame::XFrame> frame = workbook.controller->getFrame();
    uno::Reference<awt::XWindowPeer> peer(frame.is() ? frame->getContainerWindow() : nullptr, uno::UNO_QUERY);
    uno::Reference<awt::XExtendedToolkit> toolkit(peer.is() ? peer->getToolkit() : nullptr, uno::UNO_QUERY);
    // Declared after the references that its removals capture by reference, so that on an early
    // exit it runs them while those still exist.
    CAddedListeners added;
    if (bridge.is())
        added.Add([&] { bridge->addEventListener(closing); }, [&] { bridge->removeEventListener(closing); });
    // The toolkit's key handlers see the keys of the dialogs that the office draws itself; the
    // interface is marked deprecated in the API, yet served by every office since 2003.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (toolkit.is())
        added.Add([&] { toolkit->addKeyHandler(keys); }, [&] { toolkit->removeKeyHandler(keys); });
#pragma GCC diagnostic pop
    // GTK's own dialogs tell their keys to the accessibility bus only.
    const std::shared_ptr<void> watch = CAtspiKeyWitness::Watch([waiter](CAtspiKeyWitness::Key key) {
        waiter->NoteKey(key == CAtspiKeyWitness::Key::Escape ? CUnoWaiter::Key::Escape : CUnoWaiter::Key::Enter);
    });
    added.Add([&] { selection->addRangeSelectionChangeListener(changes); },
              [&] { selection->removeRangeSelectionChangeListener(changes); });
    added.Add([&] { selection->addRangeSelectionListener(listener); },
              [&] { selection->removeRangeSelectionListener(listener); });
    // Returns without waiting for the user. The listeners are already in place, so even a quick
    // answer reaches the waiter.
    selection->startRangeSelection(arguments);

    std::string descriptor;
    CUnoWaiter::Outcome outcome = waiter->Wait(m_pointLimit, LateKeyGrace, descriptor);
    // Handled before any further remote call. Without Forget, the throw would run the removals
    // from the destructor of added.
    if (outcome == CUnoWaiter::Outcome::Gone) {
        added.Forget();
        throw CSheetError(m_aborted ? SheetNoAnswerText : SheetGoneText);
    }
    // After a timeout the dialog is still open, with nobody left to take its answer.
    if (outcome == CUnoWaiter::Outcome::TimedOut)
        selection->abortRangeSelection();
    added.RemoveAll();
    if (outcome == CUnoWaiter::Outcome::TimedOut)
        throw CSheetError(SheetPointTimeoutText);
    if (outcome == CUnoWaiter::Outcome::Unclear)
        throw CSheetError(SheetPointUnclearText);
    if (outcome == CUnoWaiter::Outcome::Cancelled)
        return false;

    // A click answers with its sheet, such as "$Sheet1.$E$10", and the document resolves it; an
    // address typed into the office's dialog may name none and means the active sheet.
    UnoObject chosen;
    chosen.workbook = workbook;
    try {
        // "$Sheet1.$E$10" contains a dot and goes to the document; a typed "E10" has none and is
        // looked up on the active sheet.
        if (descriptor.find('.') == std::string::npos) {
            uno::Reference<sheet::XSpreadsheetView> view(workbook.controller, uno::UNO_QUERY_THROW);
            uno::Reference<sheet::XCellRangeAddressable> addressable(
                view->getActiveSheet()->getCellRangeByName(ToUno(descriptor)), uno::UNO_QUERY_THROW);
            chosen.blocks.push_back(addressable->getRangeAddress());
        } else {
            uno::Reference<sheet::XCellRangesAccess> access(workbook.document->getSheets(), uno::UNO_QUERY_THROW);
            for (const auto& range : access->getCellRangesByName(ToUno(descriptor))) {
                uno::Reference<sheet::XCellRangeAddressable> addressable(range, uno::UNO_QUERY_THROW);
                chosen.blocks.push_back(addressable->getRangeAddress());
            }
        }
    } catch (const lang::DisposedException&) {
        // Also a RuntimeException: without this rethrow a vanished office would be reported as an
        // unreadable address. Invoke words it properly.
        throw;
    } catch (const uno::RuntimeException&) {
        // IllegalArgumentException is a RuntimeException too.
        throw CSheetError(SheetUnreadableAddressPrefix, "\"" + descriptor + "\"");
    }
    // An address that yields no range counts as cancelled.
    if (chosen.blocks.empty())
        return false;
    uno::Reference<container::XIndexAccess> sheets(workbook.document->getSheets(), uno::UNO_QUERY_THROW);
    chosen.sheet.set(sheets->getByIndex(chosen.blocks.front().Sheet), uno::UNO_QUERY_THROW);
    chosen.kind = UnoObject::Kind::Range;
    return NewObject(std::move(chosen));
}
