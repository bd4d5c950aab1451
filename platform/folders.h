// The three folders the program works in, looked up once at start. They sit
// this low because the settings file, the overlay's files and the pages all
// live in them; the list of every program-wide variable is ui/globals.h.
#pragma once

#include <string>

struct Folders {
    std::string workFolder;    // per-user temporary folder, trailing separator
    std::string pluginFolder;  // plug-in DLLs and cursor files, trailing separator
    std::string desktopFolder; // saved pictures, trailing separator
};

extern Folders folders;  // app (InitGlobals)
