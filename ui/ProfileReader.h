// Reads one value of an initialisation file ("[section]" lines and "key=value" lines), such as
// the skin choice file Register.ini, by the rules below.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// A profile is a few lines: only this many bytes at the start of a file are read, and what lies
// beyond them is absent, as if the file ended there, so that a huge file costs no more than a
// small one.
inline constexpr std::size_t ProfilePrefixLimit = 64 * 1024;

// Section and key names match without regard to ASCII case; lines end in LF or CR LF; the value
// loses the blanks around it and one pair of matching surrounding quotes (' or "), and is cut to
// bufferSize - 1 bytes. A missing or unreadable file, section or key gives defaultValue (without
// trailing blanks, cut the same way). A line that the prefix limit cuts is the file's last line.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);
