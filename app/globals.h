// The program-wide state. Every global is created at entry (InitGlobals) and
// released at exit (FreeGlobals); each is written only by the module named
// beside it, everything else only reads it.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings.h"
// colour (colour point table): currentRow, firstPoint.
#include "colour/colour_table.h"
// colour (SelectDialect): activeCodeSettings, read by both code generators.
#include "colour/code_gen.h"
// templates (the template window, LoadCodeTemplates at start): templateStore.
#include "templates/code_templates.h"

// The three folders the program works in, looked up once at start.
struct Folders {
    std::string workFolder;    // per-user temporary folder, trailing separator
    std::string pluginFolder;  // plug-in DLLs and cursor files, trailing separator
    std::string desktopFolder; // saved pictures, trailing separator
    // Tessel's own files that must outlive the temporary folder (the code
    // templates): "Tessel" under the roaming application data, trailing
    // separator; empty when it could not be found.
    std::string dataFolder;
};

// The four texts of the main window's title.
struct AppInfo {
    std::string author;
    std::string version;
    std::string pluginStatus;
    std::string productName;
};

extern Folders folders;       // app (InitGlobals)
extern AppSettings settings;  // settings (LoadSettings)
extern AppInfo appInfo;       // app (StartUp, plug-in start-up thread)
