#include "SheetApplication.h"

#include <thread>

#include "OfficeLauncher.h"
#include "SheetError.h"

namespace {

constexpr std::chrono::milliseconds StartPollInterval{200};

}  // namespace

CSheetApplication::CSheetApplication(CSheetCaller::Pump pump) : m_pump(std::move(pump)) {}

// The object goes before the caller that reaches its backend.
CSheetApplication::~CSheetApplication() { m_dispatch.reset(); }

void CSheetApplication::Connect()
{
    const SheetLinkSettings& settings = SheetLink();
    std::shared_ptr<CSheetBackend> backend = settings.makeBackend ? settings.makeBackend() : LoadUnoBackend();
    if (!backend || !IsValidPipeName(settings.pipeName))
        throw CSheetUnreachable();
    backend->SetPointLimit(settings.pointLimit);
    m_dispatch.reset();
    m_caller = std::make_shared<CSheetCaller>(backend, m_pump);

    if (!IsPipeSafe(settings.pipeName))
        throw CSheetUnreachable();
    if (!m_caller->Attach(settings.pipeName, settings.callLimit)) {
        // A running office takes the request over and starts listening; otherwise a new one starts.
        int pid = StartOffice(settings.officePrograms, settings.pipeName, settings.extraOfficeArguments);
        if (pid < 0)
            throw CSheetUnreachable();
        if (settings.officeStarted)
            settings.officeStarted(pid);
        auto deadline = std::chrono::steady_clock::now() + settings.startLimit;
        bool attached = false;
        while (!attached && std::chrono::steady_clock::now() < deadline) {
            auto waitUntil = std::chrono::steady_clock::now() + StartPollInterval;
            while (std::chrono::steady_clock::now() < waitUntil) {
                if (m_pump)
                    m_pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            attached = m_caller->Attach(settings.pipeName, settings.callLimit);
        }
        if (!attached || !IsPipeSafe(settings.pipeName))
            throw CSheetUnreachable();
    }
    m_dispatch = backend->Application();
    if (!ObjectOf(ActiveWorkbook()))
        throw CSheetNoWorkbook();
}

SheetVariant CSheetApplication::Call(std::int32_t dispatchId, SheetCallKind kind, std::vector<SheetVariant> args)
{
    if (!m_caller)
        throw CSheetError("未连接到电子表格。");
    return m_caller->Invoke(m_dispatch, dispatchId, kind, std::move(args), SheetLink().callLimit);
}

SheetVariant CSheetApplication::ActiveWorkbook() { return Call(DispidActiveWorkbook, SheetCallKind::PropertyGet); }

CSheetRange CSheetApplication::Cells()
{
    CSheetRange range;
    range.AttachDispatch(m_caller, Call(DispidCells, SheetCallKind::PropertyGet));
    return range;
}

CSheetRange CSheetApplication::Selection()
{
    CSheetRange range;
    range.AttachDispatch(m_caller, Call(DispidSelection, SheetCallKind::PropertyGet));
    return range;
}

SheetVariant CSheetApplication::InputBox(const std::string& prompt, const SheetVariant& title,
                                         const SheetVariant& defaultAnswer, const SheetVariant& left,
                                         const SheetVariant& top, const SheetVariant& helpFile,
                                         const SheetVariant& helpContextId, const SheetVariant& type)
{
    if (!m_caller)
        throw CSheetError("未连接到电子表格。");
    // The user points at a cell in the spreadsheet: that takes longer than an ordinary call.
    const SheetLinkSettings& settings = SheetLink();
    return m_caller->Invoke(m_dispatch, DispidInputBox, SheetCallKind::Method,
                            {prompt, title, defaultAnswer, left, top, helpFile, helpContextId, type},
                            settings.pointLimit + settings.callLimit);
}

std::int32_t CSheetApplication::Hwnd()
{
    SheetVariant answer = Call(DispidHwnd, SheetCallKind::PropertyGet);
    if (const auto* handle = std::get_if<std::int32_t>(&answer))
        return *handle;
    return 0;
}

void CSheetApplication::BringWindowToTop(std::int32_t hwnd)
{
    Call(DispidBringWindowToTop, SheetCallKind::Method, {hwnd});
}

CSheetRange CSheetApplication::RangeOf(const SheetVariant& answer) const
{
    CSheetRange range;
    range.AttachDispatch(m_caller, answer);
    return range;
}
