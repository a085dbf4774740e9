// The name of the link's own pipe. LibreOffice keeps a pipe's socket in /tmp, where any local
// user may put a file or socket at a name they can guess first; the link's name is therefore
// random, kept per user in a file of the user's own, and given up for a fresh one when another
// user holds it.
#pragma once

#include <string>

// $XDG_STATE_HOME/numora/pipe, or ~/.local/state/numora/pipe; empty without a home.
std::string DefaultPipeNameFile();

// The name kept in file; a fresh name, kept there, when the file holds none that is valid.
// Processes that ask at the same time all get the one name that the first of them kept, and the
// file is never seen half-written.
std::string OwnPipeName(const std::string& file);

// A fresh random name in place of the one this process used, kept in file for the next commands
// and the next start; when another process has given up that name already, the name it kept.
std::string NewPipeName(const std::string& file);
