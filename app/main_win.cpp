// Program entry: globals, start-up, event loop, exit code 0.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>

#include "app/startup_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{
        sizeof(controls), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // The UI thread talks to COM objects (the HTTP request at start, the
    // plug-in afterwards).
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    InitGlobals(LookUpFolders());
    std::atexit(FreeGlobals);
    if (!StartUp()) {
        return 1;
    }
    RunMessageLoop();
    return 0;
}
