// The application object: prepares the process, chooses the skin, runs the main dialog.
#pragma once

#include <filesystem>

#include "SkinIndex.h"

class CCalcApp {
public:
    // Runs the start-up and the main dialog; false, always, so that the program then ends.
    bool InitInstance();
    // Shuts the skinning kit down; the process's exit code.
    int ExitInstance();
};

extern CCalcApp theApp;

// Reads the skin choice file Register.ini in `directory`, loads the chosen skin, sets SkinIndex
// and sets the default dialog skin, as the start-up does with the current working directory.
void ChooseSkin(const std::filesystem::path& directory);
