#include "PipeName.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "OfficeLauncher.h"

namespace {

constexpr const char* PipeNamePrefix = "numora_";

// The name this process uses, for when the file cannot be written, and to tell whether another
// process has given it up already.
struct Chosen {
    std::string file;
    std::string name;
};
Chosen& LastChosen()
{
    static Chosen chosen;
    return chosen;
}

std::string UseName(const std::string& file, std::string name)
{
    LastChosen() = {file, name};
    return name;
}

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Creates each missing directory of the file's path, private to the user.
void MakeParents(const std::string& file)
{
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        mkdir(file.substr(0, slash).c_str(), S_IRWXU);
}

std::string ReadName(const std::string& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::string name;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
        std::array<char, 128> buffer{};
        ssize_t got = 0;
        do {
            got = read(fd, buffer.data(), buffer.size());
        } while (got < 0 && errno == EINTR);
        if (got > 0)
            name.assign(buffer.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return IsValidPipeName(name) && name.rfind(PipeNamePrefix, 0) == 0 ? name : std::string();
}

// While a process decides on a name it holds a lock on the directory of the file, so that windows
// started together take the name that the first of them kept. A wait for the lock is bounded,
// and a directory that cannot be locked (some network file systems) leaves it to KeepName's
// exclusive creation to make them agree.
class CNameLock {
public:
    explicit CNameLock(const std::string& file)
    {
        const std::size_t slash = file.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return;
        m_fd = open(file.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                close(m_fd);
                m_fd = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~CNameLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CNameLock(const CNameLock&) = delete;
    CNameLock& operator=(const CNameLock&) = delete;

private:
    int m_fd = -1;
};

// Writes the name into a file of its own beside the file, so that the file is never seen
// half-written; empty when that fails.
std::string WriteBeside(const std::string& file, const std::string& name)
{
    const std::string part = file + "." + std::to_string(getpid()) + ".part";
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return {};
    const std::string line = name + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    if (!written) {
        unlink(part.c_str());
        return {};
    }
    return part;
}

// Puts the name in the file's place, in one step, whatever stands there.
void ReplaceName(const std::string& file, const std::string& name)
{
    if (file.empty())
        return;
    if (const std::string part = WriteBeside(file, name); !part.empty() && rename(part.c_str(), file.c_str()) != 0)
        unlink(part.c_str());
}

// Creates the file with the name unless another process created it first: then the name it
// holds is the one to use. A file that holds no valid name is replaced.
std::string KeepName(const std::string& file, const std::string& name)
{
    if (file.empty())
        return name;
    const std::string part = WriteBeside(file, name);
    if (part.empty())
        return name;
    if (link(part.c_str(), file.c_str()) == 0) {
        unlink(part.c_str());
        return name;
    }
    if (errno == EEXIST) {
        if (std::string kept = ReadName(file); !kept.empty()) {
            unlink(part.c_str());
            return kept;
        }
    }
    // Taken by a file of no use, or on a file system without hard links.
    if (rename(part.c_str(), file.c_str()) != 0)
        unlink(part.c_str());
    return name;
}

std::string RandomName()
{
    std::array<unsigned char, 16> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string name = PipeNamePrefix;
    for (unsigned char byte : bytes) {
        name.push_back(Digits[byte >> 4]);
        name.push_back(Digits[byte & 15]);
    }
    return name;
}

}  // namespace

std::string DefaultPipeNameFile()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return std::string(state) + "/numora/pipe";
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.local/state/numora/pipe";
}

std::string OwnPipeName(const std::string& file)
{
    if (std::string name = ReadName(file); !name.empty())
        return UseName(file, std::move(name));
    MakeParents(file);
    const CNameLock lock(file);
    if (std::string name = ReadName(file); !name.empty())
        return UseName(file, std::move(name));
    const bool chosenBefore = LastChosen().file == file && !LastChosen().name.empty();
    return UseName(file, KeepName(file, chosenBefore ? LastChosen().name : RandomName()));
}

std::string NewPipeName(const std::string& file)
{
    MakeParents(file);
    const CNameLock lock(file);
    // Another window that found the same name blocked may have put a fresh one in its place.
    if (std::string kept = ReadName(file);
        !kept.empty() && LastChosen().file == file && !LastChosen().name.empty() && kept != LastChosen().name)
        return UseName(file, std::move(kept));
    std::string name = RandomName();
    ReplaceName(file, name);
    return UseName(file, std::move(name));
}
