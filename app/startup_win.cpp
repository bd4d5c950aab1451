/*
 * Looks up the user's folders, sets and resets the program's globals, runs start-up and pumps the
 * message loop. InitGlobals and FreeGlobals reset the same globals, and FreeGlobals first destroys
 * the main window if there is one. StartUp loads settings and templates before creating
 * MainWindow. Only once the window exists does it open the start library, show any template
 * message and start the plug-in thread.
 */
#include "app/startup_win.h"

#include <windows.h>
#include <shlobj.h>

#include "app/analysis_menu_win.h"
#include "app/app.h"
#include "app/code_menu_win.h"
#include "app/main_window_win.h"
#include "app/provision_win.h"
#include "binding/binding.h"
#include "colour/colour_page_win.h"
#include "library/library_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "plugin/dm_plugin.h"
#include "settings/settings.h"
#include "templates/code_templates.h"

namespace {

constexpr char kPluginFolder[] = "C:\\dmdll\\";
constexpr char kDataFolderName[] = "Tessel\\";

// Appends a backslash unless the path already ends in either separator, so "C:\Temp" becomes
// "C:\Temp\"; an empty path stays empty.
std::string WithTrailingSeparator(std::string path) {
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    return path;
}

}  // namespace

Folders LookUpFolders() {
    Folders found;
    wchar_t temp[MAX_PATH + 1] = {};
    // n is the length written without the terminator. On failure it is 0, and workFolder ends up
    // empty.
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    found.workFolder = WithTrailingSeparator(ToUtf8(std::wstring_view(temp, n)));
    found.pluginFolder = kPluginFolder;
    PWSTR desktop = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop))) {
        found.desktopFolder = WithTrailingSeparator(ToUtf8(desktop));
    }
    // Freed outside the check, so the buffer is released whether or not the lookup succeeded.
    CoTaskMemFree(desktop);
    PWSTR roaming = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        found.appDataFolder = WithTrailingSeparator(ToUtf8(roaming));
        // If the roaming lookup fails, both appDataFolder and dataFolder stay empty.
        found.dataFolder = WithTrailingSeparator(ToUtf8(roaming)) + kDataFolderName;
    }
    CoTaskMemFree(roaming);
    return found;
}

void InitGlobals(const Folders& lookedUp) {
    folders = lookedUp;
    settings = AppSettings{};
    appInfo = AppInfo{};
    ResetBindingGlobals();
    ResetColourPage();
    ResetPlugin();
    templateStore = TemplateStore{};
}

void FreeGlobals() {
    if (mainWindow) {
        DestroyWindow(mainWindow->Hwnd());
    }
    settings = AppSettings{};
    appInfo = AppInfo{};
    ResetBindingGlobals();
    ResetColourPage();
    ResetPlugin();
    templateStore = TemplateStore{};
}

bool StartUp(bool quitOnClose) {
    LoadSettings();
    const std::string templatesMessage = LoadCodeTemplates();
    appInfo = StartUpAppInfo();
    ProvisionPlugin();
    // The window deletes itself when it is destroyed.
    auto* window = new MainWindow(quitOnClose);
    // If creation fails, the object is deleted here and nothing after it runs.
    if (!window->Create()) {
        delete window;
        return false;
    }
    WatchRowsForExplorer();
    OpenStartLibrary(window->Hwnd());
    if (!templatesMessage.empty()) {
        ShowMessage(window->Hwnd(), templatesMessage);
    }
    StartPluginThread();
    return true;
}

int RunMessageLoop() {
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and either ends the loop. The exit code is
    // always 0.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A key the dialog handling consumes is neither translated nor dispatched.
        if (HandleDialogKeys(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
