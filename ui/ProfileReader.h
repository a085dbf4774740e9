// Reads one value of an initialisation file ("[section]" lines and "key=value" lines), such as
// the skin choice file Register.ini, by the rules below.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Section and key names match without regard to ASCII case; lines end in LF or CR LF; the value
// loses the blanks around it and one pair of matching surrounding quotes (' or "), and is cut to
// bufferSize - 1 bytes. A missing or unreadable file, section or key gives defaultValue (without
// trailing blanks, cut the same way). The file is read as a stream, so its size does not matter.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);
