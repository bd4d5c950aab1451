// The program-wide state, in one list. Every global is created at entry
// (InitGlobals) and released at exit (FreeGlobals); each is written only by
// the module named beside it, everything else only reads it.
//
// Each is declared here, beside the module that owns and defines it. The
// pages' own types stay with the pages: they are only named here, and the
// owner's header (which includes this one) brings the type. Three globals are
// read by folders below this seam, so their owners declare them down there:
//
//   folders       platform/folders.h   app (InitGlobals); defined in platform/folders.cpp
//   settings      settings/settings.h  settings (LoadSettings)
//   plugin        plugin/dm_plugin.h   plugin (object created by the start-up step)
//
// Not program-wide, and so not here: the colour page's row buttons (private
// to colour/colour_page_win.cpp, read through RowButtons) and the main
// window itself (app), which the pages reach only through
// ui/main_seam_win.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "settings/settings.h"

// The four texts of the main window's title.
struct AppInfo {
    std::string author;
    std::string version;
    std::string pluginStatus;
    std::string productName;
};

struct ActiveCodeSettings;  // colour/code_gen.h
struct ColourPoint;         // colour/colour_table.h
struct ColourSchemeTable;   // colour/colour_table.h
struct TestImage;           // analysis/match_explorer.h
struct TemplateStore;       // templates/code_templates.h

extern AppInfo appInfo;  // app (StartUp, plug-in start-up thread)

// colour: the scheme table behind the grid and the row being worked on. The
// overlay's picks and ranges reach them through the page's own callbacks.
extern ColourSchemeTable schemeTable;
extern std::int32_t currentRow;  // grid row being worked on; 0 = none
extern ColourPoint firstPoint;   // first point of the scheme last started
// colour (SelectDialect): read by both code generators.
extern ActiveCodeSettings activeCodeSettings;

// binding: 1 while the plug-in is bound to a target window, else 0 (the bind
// button's handler).
extern std::int32_t isBound;
// binding: the handle the plug-in was bound to while isBound is 1, else 0
// (the bind button's handler); the handle box may have been edited since.
extern std::int32_t boundHandle;
// binding: the picker's icon while a pick drag is under way (the picture box
// is empty then); empty otherwise (the picker's handlers).
extern std::vector<std::uint8_t> pickerPicture;

// analysis (the match explorer): its test images, kept while the program runs
// so that closing and opening the explorer again finds them.
extern std::vector<TestImage> explorerTestImages;

// templates: the author's code languages and where they are kept (read at
// start by the start-up step, written by the window "代码模板"); the
// dialect boxes and the code generators read them.
extern TemplateStore templateStore;
