// A LibreOffice that a test starts for itself: a private pipe, a private profile, a spreadsheet
// document, stopped by its process id when the test is done. Checks and set-up beside the
// calculator go through sheet_probe.py with Debian's python3-uno.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program that process_guard.py runs for the test: it is stopped when Stop() is called or
// the test process ends in any way, so that nothing outlives a crashed or killed test.
class CGuardedProcess {
public:
    ~CGuardedProcess() { Stop(); }
    // Starts the program; with keepOutput, the program's first output line goes into firstLine.
    // removeAfter names a directory that goes when the program has gone; environment sets
    // "NAME=value" entries in the program's environment, and removes those given as "NAME".
    bool Start(const std::vector<std::string>& arguments, bool keepOutput = false, std::string* firstLine = nullptr,
               const std::string& removeAfter = {}, const std::vector<std::string>& environment = {});
    void Stop();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_guard = -1;
    pid_t m_pid = -1;
    int m_input = -1;
};

class COfficeProcess {
public:
    COfficeProcess();
    ~COfficeProcess();
    COfficeProcess(const COfficeProcess&) = delete;
    COfficeProcess& operator=(const COfficeProcess&) = delete;

    static std::string Program();  // empty when LibreOffice is not installed
    // A fresh profile directory with the first-start dialog switched off.
    static std::string MakeProfile(const std::string& directory);
    static std::string UniqueName(const std::string& prefix);

    // Starts the office with an open spreadsheet document and waits until it answers; visible
    // needs a display, named in environment ("DISPLAY=:5") with whatever else the office needs.
    bool Start(bool visible = false, const std::vector<std::string>& environment = {});
    void Stop();

    const std::string& Pipe() const { return m_pipe; }
    const std::string& ProfileUrl() const { return m_profileUrl; }
    // The office's process id; it leads its own process group.
    pid_t Pid() const { return m_process.Pid(); }

    // Runs the probe's operations; one output line per operation.
    std::vector<std::string> Probe(const std::vector<std::string>& operations) const;
    std::string ProbeOne(const std::string& operation) const { return Probe({operation}).at(0); }

private:
    std::string m_pipe;
    std::string m_profileDir;
    std::string m_profileUrl;
    CGuardedProcess m_process;
};

// An X server of its own for a visible office: Xvfb on a free display number, with openbox
// managing its windows when asked, as on a desktop.
class CVirtualDisplay {
public:
    static bool Available();
    bool Start(bool windowManager = false);
    const std::string& Name() const { return m_name; }  // such as ":5"

private:
    CGuardedProcess m_process;
    CGuardedProcess m_windowManager;
    std::string m_name;
};

// A D-Bus session bus of its own, with a runtime directory of its own, as a desktop session has:
// programs on it find the accessibility bus, which the bus starts when first asked.
class CSessionBus {
public:
    static bool Available();
    bool Start();
    const std::string& Address() const { return m_address; }

private:
    CGuardedProcess m_process;
    std::string m_address;
};

std::string ProbeScriptPath();

// Sends SIGTERM to a process that someone else reaps, and waits until it is gone.
void StopForeignProcess(pid_t pid);
