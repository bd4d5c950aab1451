#include "app/provision_win.h"

#include <objbase.h>

#include <memory>
#include <new>

#include "app/app.h"
#include "app/main_window_win.h"
#include "app/provisioning.h"
#include "net/http_fetch.h"
#include "platform/sha256_win.h"
#include "platform/text_win.h"
#include "plugin/dm_plugin.h"
#include "ui/globals.h"

void ProvisionPlugin() {
    ProvisionServices services;
    // A plain GET with every other request setting at its default; only the
    // body counts.
    services.fetch = [](const std::string& url) { return HttpFetch(url); };
    services.sha256 = Sha256Hex;
    ProvisionPluginFolder(folders.pluginFolder, {settings.damo.dmUrl, settings.damo.dmregUrl},
                          ConfiguredPluginDigests(), services);
}

namespace {

constexpr char kSetDllPathExport[] = "SetDllPathA";

// The start-up thread's request to the UI thread; wParam is the main window
// the request was made for.
constexpr UINT kCreatePluginMessage = WM_APP + 0x51;
constexpr wchar_t kCourierClass[] = L"TesselPluginCourier";

using SetDllPathFunction = long(WINAPI*)(const char* path, long mode);

// The plug-in's loader (kPluginLoaderFile in the plug-in folder), loaded into
// this process only when both DLLs are byte for byte those of the plug-in
// version this program supports (the digests the build was configured with),
// each checked right before it is loaded. Anybody can drop files into that
// folder; without configured digests, or with a file that does not match,
// nothing from it runs and the built-in component serves instead.
bool LoadVerifiedPluginLoader(const std::string& pluginFolder, HMODULE& loader) {
    loader = nullptr;
    PluginDigests digests = ConfiguredPluginDigests();
    if (digests.dm.empty() || digests.dmreg.empty()) {
        return false;
    }
    // dm.dll is loaded here, straight after its check, and stays loaded: when
    // the loader later asks for it by this path it gets the image that was
    // checked, whatever the file holds by then.
    HMODULE dm = LoadLibraryIfDigestMatches(PluginFilePath(pluginFolder, kPluginDllFile), digests.dm);
    if (dm == nullptr) {
        return false;
    }
    loader = LoadLibraryIfDigestMatches(PluginFilePath(pluginFolder, kPluginLoaderFile), digests.dmreg);
    if (loader == nullptr) {
        FreeLibrary(dm);
        return false;
    }
    return true;
}

// The loader's SetDllPathA takes a path in the ANSI code page.
std::string ToAnsi(const std::string& utf8) {
    std::wstring wide = ToWide(utf8);
    if (wide.empty()) {
        return {};
    }
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string ansi(static_cast<size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, nullptr,
                        nullptr);
    return ansi;
}

// Runs on the UI thread. The plug-in object is created here, in the UI
// thread's own apartment, because every later call comes from this thread:
// an object made in the start-up thread's apartment would die with that
// apartment or need marshalling.
void CreatePluginOnUiThread(HWND startedFor) {
    // A start-up that outlived its main window has nobody to serve.
    if (startedFor == nullptr || startedFor != MainHwnd()) {
        return;
    }
    plugin.Create();
    appInfo.pluginStatus = plugin.Ver();
    plugin.SetPath(folders.workFolder);
    SetWindowTextUtf8(startedFor, ComposeTitle());
}

LRESULT CALLBACK CourierProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kCreatePluginMessage) {
        CreatePluginOnUiThread(reinterpret_cast<HWND>(wp));
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A message-only window of the calling (UI) thread.
HWND CreateCourier() {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = CourierProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kCourierClass;
    RegisterClassExW(&cls);  // fails harmlessly when already registered
    return CreateWindowExW(0, kCourierClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance,
                           nullptr);
}

DWORD WINAPI PluginThreadProc(void* param) {
    std::unique_ptr<PluginStart> start(static_cast<PluginStart*>(param));
    PluginStartThread(*start);
    return 0;
}

}  // namespace

void PluginStartThread(const PluginStart& start) {
    HRESULT com = CoInitialize(nullptr);
    HMODULE loader = nullptr;
    if (LoadVerifiedPluginLoader(start.pluginFolder, loader)) {
        // The loader stays loaded: it serves the plug-in's class for the
        // rest of the run.
        auto setDllPath = reinterpret_cast<SetDllPathFunction>(
            reinterpret_cast<void*>(GetProcAddress(loader, kSetDllPathExport)));
        if (setDllPath) {
            setDllPath(ToAnsi(PluginFilePath(start.pluginFolder, kPluginDllFile)).c_str(), 0);
        }
    }
    // The UI thread creates the object, reads its version, sets its path and
    // rewrites the title when its message loop gets to it. Posted, not sent:
    // a sent message would run the creation inside a synchronous call, where
    // COM refuses calls into other apartments.
    PostMessageW(start.uiCourier, kCreatePluginMessage, reinterpret_cast<WPARAM>(start.mainWindow), 0);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

void StartPluginThread() {
    HWND courier = CreateCourier();
    if (courier == nullptr) {
        return;
    }
    auto* start = new (std::nothrow) PluginStart{MainHwnd(), courier, folders.pluginFolder};
    HANDLE thread = start ? CreateThread(nullptr, 0, PluginThreadProc, start, 0, nullptr) : nullptr;
    if (thread == nullptr) {
        delete start;
        DestroyWindow(courier);
        return;
    }
    // Never joined or waited for.
    CloseHandle(thread);
}
