// Where LibreOffice's runtime keeps the socket of a named pipe of this user: the pipe "name" of
// user 1000 is the socket /tmp/OSL_PIPE_1000_name, or /var/tmp/... when /tmp cannot be written
// (only with neither writable does a bootstrap setting name the directory). The directory is
// shared with every other user, so only the name can be the user's own.
#pragma once

#include <unistd.h>

#include <string>

inline std::string PipeSocketPath(const std::string& pipeName)
{
    const char* directory = access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return std::string(directory) + "/OSL_PIPE_" + std::to_string(geteuid()) + "_" + pipeName;
}
