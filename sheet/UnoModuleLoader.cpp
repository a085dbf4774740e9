#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

#include "SheetLink.h"

namespace {

std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string text(path, static_cast<std::size_t>(length));
    return text.substr(0, text.find_last_of('/'));
}

NumoraCreateSheetBackendFn LoadEntryPoint()
{
    // The module stays loaded for the life of the process: the UNO runtime keeps threads.
    // Beside the program in the build tree; in the private library directory once installed.
    const std::string programDirectory = ExecutableDirectory();
    if (programDirectory.empty())
        return nullptr;
    for (const std::string& directory : {programDirectory, programDirectory + "/" + NUMORA_SHEET_MODULE_SUBDIR}) {
        std::string path = directory + "/" + NUMORA_SHEET_MODULE_NAME;
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return reinterpret_cast<NumoraCreateSheetBackendFn>(dlsym(module, SheetBackendEntryPoint));
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<CSheetBackend> LoadUnoBackend()
{
    static NumoraCreateSheetBackendFn create = nullptr;
    static std::once_flag loaded;
    std::call_once(loaded, [] { create = LoadEntryPoint(); });
    if (!create)
        return nullptr;
    return std::shared_ptr<CSheetBackend>(create());
}
