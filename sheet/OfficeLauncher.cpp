#include "OfficeLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

bool IsValidPipeName(const std::string& pipeName)
{
    if (pipeName.empty() || pipeName.size() > 64)
        return false;
    for (char c : pipeName) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

int StartOffice(const std::vector<std::string>& programs, const std::string& pipeName,
                const std::vector<std::string>& extraArguments)
{
    if (!IsValidPipeName(pipeName))
        return -1;
    for (const std::string& program : programs) {
        if (access(program.c_str(), X_OK) != 0)
            continue;
        std::vector<std::string> arguments = {program, "--accept=pipe,name=" + pipeName + ";urp;", "--norestore"};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The office keeps none of the calculator's standard streams.
        posix_spawn_file_actions_t streams;
        posix_spawn_file_actions_init(&streams);
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&streams, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        pid_t pid = -1;
        int failed = posix_spawn(&pid, program.c_str(), &streams, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&streams);
        if (failed != 0)
            continue;
        // The office outlives the command; someone has to collect its exit status.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return pid;
    }
    return -1;
}
