// Program-wide settings of the spreadsheet link and the caller through which every call of a
// command goes: each call runs on a worker thread while the calling thread keeps the window
// painted, and a spreadsheet that does not answer in time is cut off and reported.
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
    std::chrono::milliseconds callLimit{5000};
    std::chrono::milliseconds startLimit{20000};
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

class CSheetCaller {
public:
    using Pump = std::function<void()>;

    CSheetCaller(std::shared_ptr<CSheetBackend> backend, Pump pump);
    CSheetCaller(const CSheetCaller&) = delete;
    CSheetCaller& operator=(const CSheetCaller&) = delete;

    CSheetBackend& Backend() const { return *m_backend; }

    SheetVariant Invoke(const SheetObject& object, std::int32_t dispatchId, SheetCallKind kind,
                        std::vector<SheetVariant> args, std::chrono::milliseconds limit);
    bool Attach(const std::string& pipeName, std::chrono::milliseconds limit);

private:
    SheetVariant Run(std::function<SheetVariant()> job, std::chrono::milliseconds limit);

    std::shared_ptr<CSheetBackend> m_backend;
    Pump m_pump;
    bool m_cutOff = false;
};
