// Starts LibreOffice listening on a named pipe: no shell, a fixed argument list.
#pragma once

#include <string>
#include <vector>

// The process id of the started office, or -1 when no program could be started.
int StartOffice(const std::vector<std::string>& programs, const std::string& pipeName,
                const std::vector<std::string>& extraArguments);
bool IsValidPipeName(const std::string& pipeName);
