/*
 * Runs helper programs for the sheet tests and makes sure they end with the test. Each is started
 * through a guard script that holds the read end of a pipe; CGuardedProcess keeps the write end,
 * so closing it, or the test process dying, tells the guard to stop the program. The office, the
 * virtual display and the session bus are built on that class and differ in their arguments, their
 * environment and how they learn that the program is ready. Cells are read and changed by a
 * separate probe script, run through the shell once per call, which reaches the office by its pipe
 * name.
 */
#include "OfficeProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cerrno>
#include <stdexcept>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

constexpr const char* ProbeScript = NUMORA_SHEET_PROBE;
constexpr const char* GuardScript = NUMORA_SHEET_GUARD;

// Wraps text in single quotes for the shell, where only the quote itself needs care: it closes the
// string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'. Probe operations such
// as set:F1==2*3+ thus reach the script unchanged.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

COfficeProcess::COfficeProcess() = default;

COfficeProcess::~COfficeProcess() { Stop(); }

std::string COfficeProcess::Program()
{
    for (const char* candidate : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"})
        if (access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

// The process id separates test programs running at once, the counter separates calls within one:
// process 812 gets numora_test_812_0, then numora_test_812_1.
std::string COfficeProcess::UniqueName(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    return prefix + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

std::string COfficeProcess::MakeProfile(const std::string& directory)
{
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory + "/user");
    std::ofstream(directory + "/user/registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"ooSetupInstCompleted\" "
           "oor:op=\"fuse\"><value>true</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstStartWizardCompleted\" "
           "oor:op=\"fuse\"><value>true</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "</oor:items>\n";
    return "file://" + directory;
}

// The former office is stopped first, while m_profileDir still names its profile; the new names
// overwrite that field.
bool COfficeProcess::Start(bool visible, const std::vector<std::string>& environment)
{
    Stop();
    std::string program = Program();
    if (program.empty())
        return false;
    m_pipe = UniqueName("numora_test_");
    m_profileDir = "/tmp/" + m_pipe + "_profile";
    m_profileUrl = MakeProfile(m_profileDir);
    std::vector<std::string> arguments = {program,
                                          "--accept=pipe,name=" + m_pipe + ";urp;",
                                          "--norestore",
                                          "--nologo",
                                          "--nolockcheck",
                                          "-env:UserInstallation=" + m_profileUrl};
    // A visible office opens its spreadsheet itself: otherwise its start centre may come up after
    // the document the probe opens, and take its window's place.
    arguments.insert(arguments.begin() + 1, visible ? "--calc" : "--headless");
    // The guard is given the profile directory too, so it is removed even when the test dies
    // before Stop() can do it.
    if (!m_process.Start(arguments, false, nullptr, m_profileDir, environment))
        return false;
    try {
        // However long the machine takes to start it, unless it ends first.
        return ProbeOne("wait:" + std::to_string(m_process.Pid())) == "ready";
    } catch (const std::exception&) {
        // A failed probe only means "not started" here; the process and profile stay until Stop()
        // or the destructor clears them.
        return false;
    }
}

// The office goes before its profile, so that it isn't still writing there during the removal. The
// error_code overload keeps a failed removal from throwing, which matters because the destructor
// calls this.
void COfficeProcess::Stop()
{
    m_process.Stop();
    if (!m_profileDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_profileDir, ignored);
        m_profileDir.clear();
    }
}

std::vector<std::string> COfficeProcess::Probe(const std::vector<std::string>& operations) const
{
    std::string command = "/usr/bin/python3 " + Quote(ProbeScript) + " " + Quote(m_pipe);
    for (const auto& operation : operations)
        command += " " + Quote(operation);
    // Error output joins the lines read below, so a failing script's message ends up in the
    // exception text.
    command += " 2>&1";
    std::vector<std::string> lines;
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        throw std::runtime_error("cannot run the probe");
    std::array<char, 4096> buffer;
    std::string line;
    // fgets returns at most 4095 characters, so a longer line comes in pieces and is only stored
    // once its newline arrives.
    while (fgets(buffer.data(), buffer.size(), output)) {
        line += buffer.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    int status = pclose(output);
    if (status != 0 || lines.size() < operations.size()) {
        std::string all;
        for (const auto& each : lines)
            all += each + "\n";
        throw std::runtime_error("probe failed: " + all);
    }
    return lines;
}

// The guard's output is a small protocol: first the program's process id on a line, then, with
// keepOutput, the program's own output. Returns true only after a valid id was read.
bool CGuardedProcess::Start(const std::vector<std::string>& arguments, bool keepOutput, std::string* firstLine,
                            const std::string& removeAfter, const std::vector<std::string>& environment)
{
    Stop();
    int input[2], output[2];
    // Close-on-exec keeps these ends out of other children. One that inherited the write end of
    // input would hold it open, and the guard would not notice Stop(). The dup2 actions below give
    // the guard its own copies without the flag.
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    std::vector<std::string> command = {"/usr/bin/python3", GuardScript};
    if (keepOutput)
        command.push_back("--keep-stdout");
    if (!removeAfter.empty()) {
        command.push_back("--remove");
        command.push_back(removeAfter);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of command, which must not change from here until the spawn.
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The entries given replace those of the same name; a bare name removes its variable.
    std::vector<std::string> entries;
    for (const std::string& given : environment)
        if (given.find('=') != std::string::npos)
            entries.push_back(given);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string existing = *entry;
        const std::string name = existing.substr(0, existing.find('='));
        bool replaced = false;
        // The "=" is part of the match, so DISPLAY_X=1 does not replace an inherited DISPLAY.
        for (const std::string& given : environment)
            replaced = replaced || given == name || given.rfind(name + "=", 0) == 0;
        if (!replaced)
            entries.push_back(existing);
    }
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    int failed = posix_spawn(&m_guard, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // With this copy left open, readLine would wait forever for a guard that died without writing.
    close(output[1]);
    if (failed != 0) {
        m_guard = -1;
        close(input[1]);
        close(output[0]);
        return false;
    }
    m_input = input[1];

    auto readLine = [&] {
        std::string line;
        char c;
        // Reading byte by byte takes nothing beyond the newline, so the next call starts exactly
        // at the following line. End of input also ends the line, possibly empty.
        while (read(output[0], &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    };
    std::string pid = readLine();
    if (keepOutput && firstLine)
        *firstLine = readLine();
    close(output[0]);
    long number = 0;
    const auto parsed = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    // The whole line must be a number: 4711 passes, while an empty line or 4711x stops the guard
    // and fails.
    if (pid.empty() || parsed.ec != std::errc() || parsed.ptr != pid.data() + pid.size()) {
        Stop();
        return false;
    }
    m_pid = static_cast<pid_t>(number);
    return true;
}

// Polls every 20 ms for the guard's exit, which also reaps it, and gives up after 30 seconds.
// Resetting the fields to -1 makes a repeated call do nothing.
void CGuardedProcess::Stop()
{
    if (m_input >= 0)
        close(m_input);  // the guard stops the program and ends
    m_input = -1;
    if (m_guard > 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(m_guard, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_guard = -1;
    m_pid = -1;
}

void StopForeignProcess(pid_t pid)
{
    // A suspended process would not act on SIGTERM until continued, so SIGCONT goes first.
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // waitpid works only on one's own children; signal 0 merely asks whether the process id still
    // exists. After 15 seconds SIGKILL follows.
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kill(pid, 0) == 0)
        kill(pid, SIGKILL);
}

std::string ProbeScriptPath() { return ProbeScript; }

bool CVirtualDisplay::Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

// The window manager starts only once the display number is known, since it needs DISPLAY. Its
// member is declared after the server's, so destruction stops it first.
bool CVirtualDisplay::Start(bool windowManager)
{
    // Xvfb writes its display number to standard output once it accepts clients. -noreset: by
    // default the server resets whenever its last client leaves, refusing whoever connects meanwhile.
    std::string number;
    if (!m_process.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten",
                          "tcp"},
                         true,
                         &number) ||
        number.empty())
        return false;
    m_name = ":" + number;
    // The office's windows are managed from their first map on, whenever openbox gets there: a
    // window mapped before is taken over when it starts.
    return !windowManager ||
           (access("/usr/bin/openbox", X_OK) == 0 &&
            m_windowManager.Start({"/usr/bin/openbox", "--sm-disable"}, false, nullptr, {}, {"DISPLAY=" + m_name}));
}

bool CSessionBus::Available() { return access("/usr/bin/dbus-daemon", X_OK) == 0; }

bool CSessionBus::Start()
{
    // A runtime directory of its own, as a desktop session has: the accessibility bus puts its
    // socket there, and without one each session would take the same place in the home directory.
    char runtime[] = "/tmp/numora_session_XXXXXX";
    if (mkdtemp(runtime) == nullptr)
        return false;
    // dbus-daemon writes its address once it accepts connections.
    return m_process.Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, true, &m_address,
                           runtime, {std::string("XDG_RUNTIME_DIR=") + runtime}) &&
           !m_address.empty();
}
