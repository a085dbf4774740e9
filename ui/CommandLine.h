// What `numora` does with its command line and with a display it cannot open, before any
// window exists. The window itself reads no arguments.
#pragma once

#include <optional>
#include <string>

// The text of `numora --help`; the manual page says the same.
extern const char* const NumoraUsageText;

// --help, -h and --version print the usage or the version and give the exit status 0; any
// other argument is left alone (Qt's own, such as -platform, included). nullopt: run the window.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

// Until the returned guard goes, Qt's messages are held back; should Qt give up because it
// cannot open the display, one line naming the display ends the process with status 1.
class CDisplayGuard {
public:
    CDisplayGuard();
    ~CDisplayGuard();
    CDisplayGuard(const CDisplayGuard&) = delete;
    CDisplayGuard& operator=(const CDisplayGuard&) = delete;
};

// The line printed for a display that cannot be opened, from the environment Qt reads.
std::string NoDisplayLine();
