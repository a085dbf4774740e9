// Chooses the link's pipe name as a window's first cell command does, once its standard input
// has ended, so that a test can let many of them choose at the same moment; prints the name.
// A byte on descriptor 3 says that the probe is ready and waits.
//   pipe_name_probe own     the kept name, or a fresh one kept when there is none
//   pipe_name_probe fresh   the kept name first, then a fresh one in its place, as when the kept
//                           name is found blocked
#include <unistd.h>

#include <cstdio>
#include <string>

#include "PipeName.h"

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "own";
    const std::string file = DefaultPipeNameFile();
    if (mode == "fresh")
        OwnPipeName(file);
    char byte = 'r';
    if (write(3, &byte, 1) != 1)
        return 1;
    close(3);
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    const std::string name = mode == "fresh" ? NewPipeName(file) : OwnPipeName(file);
    std::printf("%s\n", name.c_str());
    return 0;
}
