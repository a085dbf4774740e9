#include "SheetApplication.h"

#include "OfficeLauncher.h"
#include "PipeName.h"
#include "SheetError.h"

namespace {

constexpr std::chrono::milliseconds StartPollInterval{200};
// Fresh names tried in one command when others' sockets stand at each.
constexpr int MaxRenames = 3;

}  // namespace

CSheetApplication::CSheetApplication(SheetWaitHooks hooks) : m_hooks(std::move(hooks)) {}

// The object goes before the caller that reaches its backend.
CSheetApplication::~CSheetApplication() { m_dispatch.reset(); }

void CSheetApplication::Connect()
{
    const SheetLinkSettings& settings = SheetLink();
    std::shared_ptr<CSheetBackend> backend = settings.makeBackend ? settings.makeBackend() : LoadUnoBackend();
    const bool ownName = settings.pipeName.empty();
    const std::string nameFile = settings.pipeNameFile.empty() ? DefaultPipeNameFile() : settings.pipeNameFile;
    std::string pipeName = ownName ? OwnPipeName(nameFile) : settings.pipeName;
    if (!backend || !IsValidPipeName(pipeName))
        throw CSheetUnreachable();
    backend->SetPointLimit(settings.pointLimit);
    m_dispatch.reset();
    m_caller = std::make_shared<CSheetCaller>(backend, m_hooks);

    // Whatever another user put at the pipe's place, or listens there, is never spoken to. The
    // link's own name is then given up for a fresh one; a name from the settings is not.
    auto attach = [&](bool mayRename) {
        for (int renamed = 0;; ++renamed) {
            bool foreign = !IsPipeSafe(pipeName);
            if (!foreign) {
                try {
                    return m_caller->Attach(pipeName, settings.callLimit);
                } catch (const CSheetForeignPipe&) {
                    foreign = true;
                }
            }
            if (!ownName || !mayRename || renamed >= MaxRenames)
                throw CSheetUnreachable();
            pipeName = NewPipeName(nameFile);
        }
    };

    if (!attach(true)) {
        // A running office takes the request over and starts listening; otherwise a new one starts.
        int pid = StartOffice(settings.officePrograms, pipeName, settings.extraOfficeArguments);
        if (pid < 0)
            throw CSheetUnreachable();
        if (settings.officeStarted)
            settings.officeStarted(pid);
        const bool attached = m_caller->WaitFor([&] { return attach(false); }, StartPollInterval, settings.startLimit);
        if (!attached || !IsPipeSafe(pipeName))
            throw CSheetUnreachable();
    }
    m_dispatch = backend->Application();
    if (!ObjectOf(ActiveWorkbook()))
        throw CSheetNoWorkbook();
}

SheetVariant CSheetApplication::Call(std::int32_t dispatchId, SheetCallKind kind, std::vector<SheetVariant> args)
{
    if (!m_caller)
        throw CSheetError(SheetNotConnectedText);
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
        throw CSheetError(SheetNotConnectedText);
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
