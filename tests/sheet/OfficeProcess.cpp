#include "OfficeProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

bool COfficeProcess::Start(bool visible)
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
    if (!visible)
        arguments.insert(arguments.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Its own process group, so that a test can stop or kill the office with its child.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Not the test's streams: an office left behind must not keep CTest waiting for them.
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&streams, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    int failed = posix_spawn(&m_pid, program.c_str(), &streams, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&streams);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        m_pid = -1;
        return false;
    }
    try {
        return ProbeOne("wait") == "ready";
    } catch (const std::exception&) {
        return false;
    }
}

void COfficeProcess::Stop()
{
    if (m_pid > 0)
        StopProcess(m_pid);
    m_pid = -1;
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
    command += " 2>&1";
    std::vector<std::string> lines;
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        throw std::runtime_error("cannot run the probe");
    std::array<char, 4096> buffer;
    std::string line;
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

void StopProcess(pid_t pid)
{
    kill(-pid, SIGCONT);  // a test may have stopped it
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void StopForeignProcess(pid_t pid)
{
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kill(pid, 0) == 0)
        kill(pid, SIGKILL);
}

std::string ProbeScriptPath() { return ProbeScript; }

CVirtualDisplay::~CVirtualDisplay()
{
    if (m_pid > 0)
        StopProcess(m_pid);
}

bool CVirtualDisplay::Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

bool CVirtualDisplay::Start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> arguments = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    int failed = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    if (failed != 0) {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    m_name = ":" + number;
    return true;
}
