/*
 * Starts numora-eval as a child process with a pipe on each of its standard streams and offers two
 * ways to talk to it. Write, ReadLine and CloseInput hold a dialogue, with output read ahead kept
 * in m_pendingOut. Communicate instead moves a whole input and both outputs under poll and then
 * reaps the child through Wait; RunEval wraps one such run. A descriptor of -1 means closed and an
 * m_pid of -1 means no child left to reap, so closing or waiting twice does no harm.
 */
#include "EvalProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

// A hang guard only: a run that takes this long has stopped answering.
constexpr int HangTimeoutMs = 60000;

// O_CLOEXEC keeps the parent's ends out of the child, which would otherwise hold a write end of
// its own input and never see it end. The copies made by dup2 lose the flag and survive the exec.
void MakePipe(int fds[2])
{
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

CEvalProcess::CEvalProcess(const std::vector<std::string>& args)
{
    int in[2], out[2], err[2];
    MakePipe(in);
    MakePipe(out);
    MakePipe(err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<std::string> argvStrings{NUMORA_EVAL_PATH};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The test process ignores SIGPIPE (below); the child gets the default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set has no effect without this flag. It matters from the second child on, since
    // an ignored signal stays ignored across exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    const int rc = posix_spawn(&m_pid, NUMORA_EVAL_PATH, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed by now; an open write end here would keep reads from seeing end
    // of file after the child exits.
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " NUMORA_EVAL_PATH);
    }
    // A test that closes the input early must see the child's answer, not die of SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

CEvalProcess::~CEvalProcess()
{
    CloseFd(m_in);
    CloseFd(m_out);
    CloseFd(m_err);
    // True unless Wait has already reaped the child. The guard is vital, as kill with -1 would
    // signal every process it may reach.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void CEvalProcess::Write(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(m_in, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("write to numora-eval failed");
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void CEvalProcess::CloseInput()
{
    CloseFd(m_in);
}

std::optional<std::string> CEvalProcess::ReadLine(int timeoutMs)
{
    for (;;) {
        if (const std::size_t lf = m_pendingOut.find('\n'); lf != std::string::npos) {
            std::string line = m_pendingOut.substr(0, lf);
            m_pendingOut.erase(0, lf + 1);
            return line;
        }
        // The limit applies to each wait, not to the line, so a partial line that keeps growing
        // renews it.
        pollfd pfd{m_out, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        m_pendingOut.append(buffer, static_cast<std::size_t>(n));
    }
}

EvalRun CEvalProcess::Communicate(std::string_view input)
{
    EvalRun run;
    run.out = std::move(m_pendingOut);
    m_pendingOut.clear();
    if (input.empty())
        CloseInput();
    while (m_out >= 0 || m_err >= 0) {
        pollfd fds[3];
        nfds_t count = 0;
        if (m_in >= 0)
            fds[count++] = {m_in, POLLOUT, 0};
        if (m_out >= 0)
            fds[count++] = {m_out, POLLIN, 0};
        if (m_err >= 0)
            fds[count++] = {m_err, POLLIN, 0};
        const int ready = ::poll(fds, count, HangTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Ends a hung child so that Wait below cannot block; the run then reports exit code -1.
        if (ready == 0)
            ::kill(m_pid, SIGKILL);
        if (ready <= 0)
            break;
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0)
                continue;
            if (fds[k].fd == m_in) {
                const ssize_t n = ::write(m_in, input.data(), std::min<std::size_t>(input.size(), 1 << 16));
                if (n > 0)
                    input.remove_prefix(static_cast<std::size_t>(n));
                // A child that exits early makes the write fail. The rest of the input is dropped,
                // but its outputs are still collected.
                if (n < 0 || input.empty())
                    CloseInput();
                continue;
            }
            char buffer[1 << 16];
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            std::string& sink = fds[k].fd == m_out ? run.out : run.err;
            if (n > 0) {
                sink.append(buffer, static_cast<std::size_t>(n));
            } else {
                // End of file arrives here as a read of 0, after poll reports a hang-up. Closing
                // both outputs is what ends the loop.
                if (fds[k].fd == m_out)
                    CloseFd(m_out);
                else
                    CloseFd(m_err);
            }
        }
    }
    CloseInput();
    run.exitCode = Wait();
    return run;
}

int CEvalProcess::Wait()
{
    // A child still reading its input would not exit, so the input has to end before waitpid.
    CloseInput();
    if (m_pid <= 0)
        return -1;
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid)
        status = -1;
    m_pid = -1;
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

EvalRun RunEval(const std::vector<std::string>& args, std::string_view input)
{
    CEvalProcess process(args);
    return process.Communicate(input);
}
