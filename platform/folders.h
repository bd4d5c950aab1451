// The folders the program works in, looked up once at start. They sit
// this low because the settings file, the overlay's files and the pages all
// live in them; the list of every program-wide variable is ui/globals.h.
#pragma once

#include <string>

struct Folders {
    std::string workFolder;     // per-user temporary folder, trailing separator
    std::string pluginFolder;   // plug-in DLLs and cursor files, trailing separator
    std::string desktopFolder;  // saved pictures, trailing separator
    std::string appDataFolder;  // the user's roaming application data (the library), trailing separator
    // Tessel's own files that must outlive the temporary folder (the code
    // templates): "Tessel" under the roaming application data, trailing
    // separator; empty when it could not be found.
    std::string dataFolder;
};

extern Folders folders;  // app (InitGlobals)
