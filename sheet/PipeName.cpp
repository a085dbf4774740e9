#include "PipeName.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "OfficeLauncher.h"

namespace {

constexpr const char* PipeNamePrefix = "numora_";

// What this process chose last, for when the file cannot be written.
struct Chosen {
    std::string file;
    std::string name;
};
Chosen& LastChosen()
{
    static Chosen chosen;
    return chosen;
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

// Writes the name beside the file and then puts it in the file's place in one step.
void StoreName(const std::string& file, const std::string& name)
{
    if (file.empty())
        return;
    MakeParents(file);
    const std::string part = file + "." + std::to_string(getpid()) + ".part";
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    const std::string line = name + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    if (!written || rename(part.c_str(), file.c_str()) != 0)
        unlink(part.c_str());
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
        return name;
    if (LastChosen().file == file && !LastChosen().name.empty()) {
        StoreName(file, LastChosen().name);
        return LastChosen().name;
    }
    return NewPipeName(file);
}

std::string NewPipeName(const std::string& file)
{
    std::string name = RandomName();
    StoreName(file, name);
    LastChosen() = {file, name};
    return name;
}
