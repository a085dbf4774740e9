// libFuzzer entry point for the Register.ini reader: the input is the whole file. Whatever the
// file holds, the value must fit the caller's 20-byte buffer and hold no NUL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ProfileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("numora-fuzz-profile-" + std::to_string(getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string value = ReadProfileString(file, "SKINSELECT", "AddinSKIN", "0", 20);
    if (value.size() > 19 || value.find('\0') != std::string::npos) {
        std::fprintf(stderr, "value of %zu bytes does not fit the buffer\n", value.size());
        std::abort();
    }
    return 0;
}
