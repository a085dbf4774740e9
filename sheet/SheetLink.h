// Program-wide settings of the spreadsheet link and the caller through which every call of a
// command goes: each call runs on a worker thread while the calling thread keeps the window
// alive. A call that the spreadsheet does not answer in time is waited for as long as the
// window asks: a request that has been sent cannot be taken back, so its outcome is the one
// reported.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheetBackend.h"

struct SheetLinkSettings {
    // Letters, digits and "_" only: the name goes into the office's --accept argument. Empty:
    // the link's own name, kept in pipeNameFile (empty: DefaultPipeNameFile()) and chosen anew
    // when another user holds it; a name given here is never given up.
    std::string pipeName;
    std::string pipeNameFile;
    std::vector<std::string> officePrograms = {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"};
    // Added after the fixed arguments when the link starts an office (tests: a private profile).
    std::vector<std::string> extraOfficeArguments;
    // How long a call waits before the window is told that the spreadsheet does not answer.
    std::chrono::milliseconds callLimit{5000};
    // How long a started office may take to listen on its pipe.
    std::chrono::milliseconds startLimit{60000};
    std::chrono::milliseconds pointLimit{300000};
    // Empty: LibreOffice over UNO, loaded from its module at the first command.
    std::function<std::shared_ptr<CSheetBackend>()> makeBackend;
    // Told the process id of every office the link starts.
    std::function<void(int)> officeStarted;
};

SheetLinkSettings& SheetLink();

// The backend of the LibreOffice module, or null when the module or LibreOffice's libraries
// cannot be loaded.
std::shared_ptr<CSheetBackend> LoadUnoBackend();

// What the side that runs a command does while a call waits.
struct SheetWaitHooks {
    // Runs now and then while a call waits.
    std::function<void()> pump;
    // Runs once per command, when a call has waited past the call limit.
    std::function<void()> stalled;
    // Asked while a call waits past the call limit: false gives the command up (CSheetAbandoned).
    // Without it the call is given up at the limit.
    std::function<bool()> keepWaiting;
};

class CSheetCaller {
public:
    CSheetCaller(std::shared_ptr<CSheetBackend> backend, SheetWaitHooks hooks);
    CSheetCaller(const CSheetCaller&) = delete;
    CSheetCaller& operator=(const CSheetCaller&) = delete;

    CSheetBackend& Backend() const { return *m_backend; }

    SheetVariant Invoke(const SheetObject& object, std::int32_t dispatchId, SheetCallKind kind,
                        std::vector<SheetVariant> args, std::chrono::milliseconds limit);
    bool Attach(const std::string& pipeName, std::chrono::milliseconds limit);
    // Waits for the office that the link started until pollOnce answers true or the limit has
    // passed; pollOnce runs every interval, and the window is told of a long wait as for a call.
    bool WaitFor(const std::function<bool()>& pollOnce, std::chrono::milliseconds interval,
                 std::chrono::milliseconds limit);

private:
    // Called while a call has waited past the call limit: whether to go on waiting.
    bool GoOnWaiting();
    SheetVariant Run(std::function<SheetVariant()> job, std::chrono::milliseconds limit);

    std::shared_ptr<CSheetBackend> m_backend;
    SheetWaitHooks m_hooks;
    bool m_stalled = false;
    bool m_cutOff = false;
};
