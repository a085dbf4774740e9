// The file that keeps the link's pipe name, shared by every window of the user: windows started
// together must all use the one name it ends up holding, or each may start an office of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "OfficeProcess.h"
#include "PipeName.h"

extern char** environ;

namespace {

constexpr int Windows = 20;

// Starts the probes, each in `mode` with stateHome as XDG_STATE_HOME, lets them choose all at
// once and returns the name each printed.
std::vector<std::string> ChooseTogether(const std::string& mode, const std::string& stateHome)
{
    int go[2];
    int ready[2];
    int names[2];
    if (pipe(go) != 0 || pipe(ready) != 0 || pipe(names) != 0)
        return {};
    std::vector<std::string> environment{"XDG_STATE_HOME=" + stateHome};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("XDG_STATE_HOME=", 0) != 0)
            environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = NUMORA_PIPE_NAME_PROBE;
    std::string modeArgument = mode;
    char* argv[] = {program.data(), modeArgument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, names[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    for (int unused : {go[1], ready[0], names[0]})
        posix_spawn_file_actions_addclose(&actions, unused);
    std::vector<pid_t> pids;
    for (int i = 0; i < Windows; ++i) {
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0)
            pids.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(go[0]);
    close(ready[1]);
    close(names[1]);
    // Every probe says when it waits for the end of its input: closing the one writer then
    // starts them all.
    char byte = 0;
    for (std::size_t waiting = 0; waiting < pids.size() && read(ready[0], &byte, 1) == 1;)
        ++waiting;
    close(ready[0]);
    close(go[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(names[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(names[0]);
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
    std::vector<std::string> chosen;
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        chosen.push_back(output.substr(start, end - start));
    return chosen;
}

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

class PipeNameTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        stateHome = "/tmp/" + COfficeProcess::UniqueName("numora_statehome_");
        std::filesystem::create_directories(stateHome);
        file = stateHome + "/numora/pipe";
    }
    void TearDown() override { std::filesystem::remove_all(stateHome); }

    std::string stateHome;
    std::string file;
};

// "own": a fresh state directory, no name kept yet. "fresh": every window gives the kept name up
// at the same moment, as when another user blocks it.
TEST_P(PipeNameTest, WindowsStartedTogetherAgreeOnOneName)
{
    const std::string mode = GetParam();
    const std::string before = mode == "fresh" ? OwnPipeName(file) : std::string();
    const std::vector<std::string> chosen = ChooseTogether(mode, stateHome);
    ASSERT_EQ(chosen.size(), static_cast<std::size_t>(Windows));
    const std::set<std::string> distinct(chosen.begin(), chosen.end());
    EXPECT_EQ(distinct.size(), 1u) << "the windows used " << distinct.size() << " names";
    const std::string kept = FirstLine(file);
    EXPECT_EQ(kept, chosen.front());
    EXPECT_EQ(kept.rfind("numora_", 0), 0u);
    EXPECT_EQ(kept.size(), 7u + 32u);
    EXPECT_NE(kept, before);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(stateHome + "/numora"),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PipeNameTest, ::testing::Values("own", "fresh"));

}  // namespace
