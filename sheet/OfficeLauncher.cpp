#include "OfficeLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "PipePath.h"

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

bool IsPipeSafe(const std::string& pipeName)
{
    const std::string path = PipeSocketPath(pipeName);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid())
        return false;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return chmod(path.c_str(), S_IRWXU) == 0;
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
        // The office creates its pipe's socket with the umask it inherits; only the user may
        // connect to it, since whoever can drive the office can run macros.
        pid_t pid = -1;
        const mode_t userMask = umask(S_IRWXG | S_IRWXO);
        int failed = posix_spawn(&pid, program.c_str(), &streams, nullptr, argv.data(), environ);
        umask(userMask);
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
