// The link's pipe against what other local users can do in /tmp: put a file or a socket at the
// pipe's place before the link comes, or listen there behind a socket file that passes for the
// user's own. Nothing may be sent to them, and the link's own pipe must not stay blocked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "OfficeProcess.h"
#include "PipeName.h"
#include "PipePath.h"
#include "SheetApplication.h"
#include "SheetError.h"

namespace {

constexpr uid_t Nobody = 65534;

int ListenAt(const std::string& path)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0)
        return -1;
    return listener;
}

// Whether someone connected to the listener: a pending connection is accepted at once.
bool AnyoneConnected(int listener)
{
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    const int peer = accept(listener, nullptr, nullptr);
    if (peer >= 0)
        close(peer);
    return peer >= 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A process of another user that listens at a path and reports, for each connection, how many
// bytes came before it was closed.
class CForeignListener {
public:
    bool Start(const std::string& path)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_report) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls from here: the test process has threads.
            close(ready[0]);
            close(m_report[0]);
            if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(1);
            const int listener = ListenAt(path);
            if (listener < 0)
                _exit(1);
            if (write(ready[1], "r", 1) != 1)
                _exit(1);
            for (;;) {
                const int peer = accept(listener, nullptr, nullptr);
                if (peer < 0)
                    continue;
                char buffer[512];
                long received = 0;
                for (ssize_t got; (got = read(peer, buffer, sizeof buffer)) > 0;)
                    received += got;
                close(peer);
                char digit = static_cast<char>('0' + (received > 9 ? 9 : received));
                if (write(m_report[1], &digit, 1) != 1)
                    _exit(1);
            }
        }
        close(ready[1]);
        close(m_report[1]);
        char answer = 0;
        const bool started = m_pid > 0 && read(ready[0], &answer, 1) == 1;
        close(ready[0]);
        return started;
    }
    // One digit per connection: the bytes received, 9 standing for more.
    std::string Report(std::chrono::milliseconds wait)
    {
        std::string report;
        pollfd ready{m_report[0], POLLIN, 0};
        while (poll(&ready, 1, static_cast<int>(wait.count())) > 0) {
            char digit = 0;
            if (read(m_report[0], &digit, 1) != 1)
                break;
            report.push_back(digit);
            wait = std::chrono::milliseconds(100);
        }
        return report;
    }
    ~CForeignListener()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_report[0]);
    }

private:
    pid_t m_pid = -1;
    int m_report[2] = {-1, -1};
};

class PipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SheetLink();
        SheetLink().officePrograms = {};
        // Without a window, a call is given up at the limit: only a hang may reach it.
        SheetLink().callLimit = std::chrono::seconds(60);
    }
    void TearDown() override
    {
        SheetLink() = saved;
        for (const std::string& path : removeAfter)
            std::filesystem::remove_all(path);
    }

    SheetLinkSettings saved;
    std::vector<std::string> removeAfter;
};

// A socket file that passes for the user's own, as one swapped in after the check of the path
// would: the listener behind it is another user's process. The link connects, learns who
// listens, and closes the connection without a byte.
TEST_F(PipeTest, ListenerOfAnotherUserIsDroppedUnheard)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root";
    SheetLink().pipeName = COfficeProcess::UniqueName("numora_swapped_");
    const std::string path = PipeSocketPath(SheetLink().pipeName);
    removeAfter.push_back(path);
    CForeignListener listener;
    ASSERT_TRUE(listener.Start(path));
    ASSERT_EQ(chown(path.c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(path.c_str(), S_IRWXU), 0);

    CSheetApplication application;
    EXPECT_THROW(application.Connect(), CSheetUnreachable);
    EXPECT_EQ(listener.Report(std::chrono::milliseconds(3000)), "0");
}

// What another user put at the place of the link's own pipe makes the link choose a fresh name,
// keep it, and start an office there; what stands at the old name is never connected to.
TEST_F(PipeTest, BlockedOwnNameGivesWayToAFreshOne)
{
    if (COfficeProcess::Program().empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string directory = "/tmp/" + COfficeProcess::UniqueName("numora_pipetest_");
    std::filesystem::create_directories(directory);
    removeAfter.push_back(directory);
    const std::string nameFile = directory + "/state/numora/pipe";
    const std::string blocked = OwnPipeName(nameFile);
    EXPECT_EQ(OwnPipeName(nameFile), blocked);  // kept
    const std::string blockedPath = PipeSocketPath(blocked);
    removeAfter.push_back(blockedPath);

    // Another user's socket where root can make one, otherwise a plain file.
    int listener = -1;
    if (geteuid() == 0) {
        listener = ListenAt(blockedPath);
        ASSERT_GE(listener, 0);
        ASSERT_EQ(chown(blockedPath.c_str(), Nobody, Nobody), 0);
    } else {
        std::ofstream(blockedPath) << "planted";
    }

    SheetLink().pipeName.clear();
    SheetLink().pipeNameFile = nameFile;
    SheetLink().officePrograms = {COfficeProcess::Program()};
    SheetLink().extraOfficeArguments = {"--headless",
                                        "-env:UserInstallation=" + COfficeProcess::MakeProfile(directory + "/profile")};
    SheetLink().startLimit = std::chrono::seconds(300);
    std::vector<int> pids;
    SheetLink().officeStarted = [&](int pid) { pids.push_back(pid); };
    {
        // A newly started office has no document: reaching it is all this shows.
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetNoWorkbook);
    }
    const std::string fresh = ReadFile(nameFile);
    struct stat status {};
    const bool found = lstat(PipeSocketPath(fresh).c_str(), &status) == 0;
    for (int pid : pids)
        StopForeignProcess(pid);
    removeAfter.push_back(PipeSocketPath(fresh));
    EXPECT_NE(fresh, blocked);
    EXPECT_EQ(OwnPipeName(nameFile), fresh);
    EXPECT_EQ(pids.size(), 1u);
    EXPECT_TRUE(found && S_ISSOCK(status.st_mode) && status.st_uid == geteuid());
    if (listener >= 0) {
        EXPECT_FALSE(AnyoneConnected(listener));
        close(listener);
    }
}

// The kept name is read only from a file of the user's own that holds a name of the link's.
TEST_F(PipeTest, KeptNameIsTrustedOnlyFromTheUsersOwnFile)
{
    const std::string directory = "/tmp/" + COfficeProcess::UniqueName("numora_pipefile_");
    std::filesystem::create_directories(directory);
    removeAfter.push_back(directory);
    const std::string file = directory + "/pipe";
    for (const char* content : {"", "numora_a;b\n", "other_name\n", "numora_\x01\n"}) {
        std::ofstream(file) << content;
        const std::string name = OwnPipeName(file);
        EXPECT_EQ(name.rfind("numora_", 0), 0u) << content;
        EXPECT_EQ(name.size(), 7u + 32u) << content;
        EXPECT_EQ(ReadFile(file), name) << content;
    }
    std::filesystem::remove(file);
    ASSERT_EQ(symlink((directory + "/elsewhere").c_str(), file.c_str()), 0);
    std::ofstream(directory + "/elsewhere") << "numora_linked\n";
    EXPECT_NE(OwnPipeName(file), "numora_linked");
    if (geteuid() == 0) {
        std::filesystem::remove(file);
        std::ofstream(file) << "numora_strangers\n";
        ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), 0);
        EXPECT_NE(OwnPipeName(file), "numora_strangers");
    }
}

}  // namespace
