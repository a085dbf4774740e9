// Times programs from process start to their first shown window: each run starts the program
// with the first-paint probe preloaded, on the offscreen platform (or with --xcb on the X
// display in DISPLAY), and waits for it to end. The programs take turns, so that a drift in the
// machine's speed touches all of them alike.
//
//   numora-startup-timer [--xcb] RUNS PROBE COMMAND...
//
// Each COMMAND is a program path, with its arguments after spaces. Prints one line per command:
// the median, the minimum and the maximum of the wall time in ms, the median of the CPU time
// (user and system) in ms, then the command.
#include <spawn.h>
#include <sys/poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int ShownExitStatus = 77;
constexpr int TimeoutMs = 30'000;

std::vector<std::string> ChildEnvironment(const std::string& probe, bool xcb)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("LD_PRELOAD=" + probe);
    env.emplace_back(xcb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen");
    return env;
}

// Milliseconds from spawn to exit, or a negative number when the program did not reach its first
// paint.
std::vector<std::string> SplitWords(const std::string& command)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < command.size()) {
        const std::size_t end = std::min(command.find(' ', start), command.size());
        if (end > start)
            words.push_back(command.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

struct RunTime {
    double wall;
    double cpu;
};

RunTime TimeOneRun(const std::string& command, const std::vector<std::string>& env)
{
    std::vector<std::string> words = SplitWords(command);
    if (words.empty())
        return {-1.0, 0.0};
    const std::string& program = words.front();
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(failed));
        return {-1.0, 0.0};
    }
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd pfd{pidfd, POLLIN, 0};
        if (poll(&pfd, 1, TimeoutMs) == 0)
            kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    if (pidfd >= 0)
        close(pidfd);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != ShownExitStatus) {
        std::fprintf(stderr, "%s ended before its first paint (status %d)\n", program.c_str(), status);
        return {-1.0, 0.0};
    }
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return {std::chrono::duration<double, std::milli>(end - start).count(), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv)
{
    const bool xcb = argc > 1 && std::strcmp(argv[1], "--xcb") == 0;
    if (xcb) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s [--xcb] RUNS PROBE PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> env = ChildEnvironment(argv[2], xcb);
    const std::vector<std::string> commands(argv + 3, argv + argc);
    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::vector<double>> cpuTimes(commands.size());

    // One run of each first, not counted: it fills the file cache.
    for (const std::string& command : commands) {
        if (TimeOneRun(command, env).wall < 0)
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < commands.size(); ++p) {
            const RunTime t = TimeOneRun(commands[p], env);
            if (t.wall < 0)
                return 1;
            times[p].push_back(t.wall);
            cpuTimes[p].push_back(t.cpu);
        }
    }
    for (std::size_t p = 0; p < commands.size(); ++p) {
        std::vector<double>& t = times[p];
        std::vector<double>& cpu = cpuTimes[p];
        std::sort(t.begin(), t.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%.3f %.3f %.3f %.3f %s\n", t[t.size() / 2], t.front(), t.back(), cpu[cpu.size() / 2],
                    commands[p].c_str());
    }
    return 0;
}
