// Starts LibreOffice listening on a named pipe: no shell, a fixed argument list.
#pragma once

#include <string>
#include <vector>

// The process id of the started office, or -1 when no program could be started.
int StartOffice(const std::vector<std::string>& programs, const std::string& pipeName,
                const std::vector<std::string>& extraArguments);
bool IsValidPipeName(const std::string& pipeName);
// False when a file stands where LibreOffice keeps the socket of the pipe but is no socket of this
// user: another local user may have put it there to receive what the link sends. A socket of
// this user that others could connect to is first made private to the user.
bool IsPipeSafe(const std::string& pipeName);
