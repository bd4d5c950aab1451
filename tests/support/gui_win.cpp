/*
 * Test helpers that drive the program's real Win32 windows from the test thread: temporary
 * folders, message pumping with timeouts, clicks, menu commands, synthetic keys, starting and
 * finding processes, message-box answering and an in-process RunningApp. PumpFor and PumpUntil
 * wait by pumping pending messages and sleeping 5 ms, so handlers on this thread keep running
 * while a test waits. MessageBoxWatcher alone uses its own thread, because a message box holds the
 * test thread inside its modal loop.
 */
#include "tests/support/gui_win.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main_window_win.h"
#include "app/startup_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // One counter for every TempFolder in the process; together with the process id it keeps names
    // apart across test processes, and the loop skips names left behind, so if tessel-test-1234-0
    // exists the next try is tessel-test-1234-1.
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    fs::path base(temp);
    fs::path dir;
    do {
        dir = base /
              (L"tessel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    } while (fs::exists(dir));
    fs::create_directories(dir);
    path_ = ToUtf8(dir.wstring()) + "\\";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(FsPath(), ignored);
}

std::filesystem::path TempFolder::FsPath() const { return fs::path(ToWide(path_)); }

void PumpFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        PumpPendingMessages();
        Sleep(5);
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
        PumpPendingMessages();
        if (done()) {
            return true;
        }
        Sleep(5);
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    return done();
}

void ClickButton(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

std::string TextOf(HWND hwnd) { return GetWindowTextUtf8(hwnd); }

UINT MenuItemId(HWND window, const std::string& caption) {
    HMENU bar = GetMenu(window);
    // Searches each popup of the bar by position and returns the first exact match; the caption
    // must equal the stored menu text, ampersands included, and longer captions are read cut to 63
    // characters.
    for (int top = 0; bar && top < GetMenuItemCount(bar); ++top) {
        HMENU popup = GetSubMenu(bar, top);
        for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
            if (ToUtf8(text) == caption) {
                return GetMenuItemID(popup, i);
            }
        }
    }
    return 0;
}

bool ChooseMenuItem(HWND window, const std::string& caption) {
    UINT id = MenuItemId(window, caption);
    if (id == 0) {
        return false;
    }
    // SendMessageW returns only after the window procedure has handled WM_COMMAND, which is why
    // the item's handler has run on return; a high word of 0 marks it as a menu command.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

void TypeText(HWND edit, const std::string& text) { SetWindowTextUtf8(edit, text); }

void SendKeyPress(WORD key, bool shift) {
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Shift goes down before the key and up after it, and all events go in one SendInput call, so
    // no other input lands between them.
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpFor(80);
}

namespace {

struct TopWindowSearch {
    DWORD process;
    const wchar_t* className;
    std::string_view title;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<TopWindowSearch*>(lp);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (process == search->process && IsWindowVisible(hwnd) && wcscmp(cls, search->className) == 0 &&
        (search->title.empty() || GetWindowTextUtf8(hwnd) == search->title)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

PROCESS_INFORMATION StartSiblingProgram(const wchar_t* exeName, const std::string& tempFolder) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    return StartProgram(folder / exeName, tempFolder);
}

PROCESS_INFORMATION StartProgram(const std::filesystem::path& exePath, const std::string& tempFolder) {
    const std::filesystem::path folder = exePath.parent_path();
    const std::wstring exe = exePath.wstring();
    std::wstring env;
    if (!tempFolder.empty()) {
        // Copies this process's environment block without TMP and TEMP (compared
        // case-insensitively), then appends both pointing at the folder and ends the block with
        // the extra NUL it needs.
        for (const wchar_t* block = GetEnvironmentStringsW(); *block; block += wcslen(block) + 1) {
            std::wstring entry(block);
            if (_wcsnicmp(entry.c_str(), L"TMP=", 4) != 0 && _wcsnicmp(entry.c_str(), L"TEMP=", 5) != 0) {
                env += entry;
                env.push_back(L'\0');
            }
        }
        const std::wstring temp = ToWide(tempFolder);
        env += L"TMP=" + temp + L'\0' + L"TEMP=" + temp + L'\0' + L'\0';
    }
    // The quoted path alone is the command line, so the child gets no arguments; it is a mutable
    // string because CreateProcessW may write to this buffer.
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        env.empty() ? nullptr : env.data(), folder.wstring().c_str(), &startup, &process)) {
        return {};
    }
    return process;
}

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND FindProcessWindow(DWORD process, const wchar_t* className, std::string_view title) {
    TopWindowSearch search{process, className, title};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForProcessWindow(DWORD process, const wchar_t* className, int timeoutMilliseconds) {
    HWND found = nullptr;
    // Sleeps before each search, so even a window already present costs 50 ms; a 15000 ms timeout
    // allows at most 300 searches.
    for (int waited = 0; waited < timeoutMilliseconds && !found; waited += 50) {
        Sleep(50);
        found = FindProcessWindow(process, className);
    }
    return found;
}

// The thread starts here; thread_ is declared last, so answer_ and the atomics are already
// initialized when Run reads them.
MessageBoxWatcher::MessageBoxWatcher(int answer) : answer_(answer), thread_([this] { Run(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
    stop_ = true;
    thread_.join();
}

void MessageBoxWatcher::Run() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        if (HWND box = FindProcessWindow(GetCurrentProcessId(), L"#32770", "提示")) {
            // The message text is the static control with id 0xFFFF.
            text_ = GetWindowTextUtf8(GetDlgItem(box, 0xFFFF));
            // text_ is written before the atomic seen_ is set, so a caller that sees seen_ true
            // also sees the text.
            seen_ = true;
            // Posted rather than sent, so this thread does not wait on the box while the test
            // thread's modal loop handles the command; only the first box is answered.
            PostMessageW(box, WM_COMMAND, answer_, 0);
            return;
        }
        Sleep(20);
    }
}

std::string MessageBoxWatcher::Text() {
    // Wait for the box to have been handled when the caller asks.
    for (int i = 0; i < 200 && !seen_; ++i) {
        PumpFor(10);
    }
    return seen_ ? text_ : std::string();
}

RunningApp::RunningApp(const std::string& appDataFolder) {
    used_.appDataFolder = appDataFolder.empty() ? appData.Path() : appDataFolder;
    used_.workFolder = work.Path();
    used_.pluginFolder = plugins.Path();
    used_.desktopFolder = desktop.Path();
    used_.dataFolder = data.Path();
    InitGlobals(used_);
    started_ = StartUp(false);
    PumpFor(50);
}

RunningApp::~RunningApp() {
    // Members are destroyed after this body, so the TempFolder folders still exist while
    // FreeGlobals runs.
    FreeGlobals();
    PumpFor(50);
}

HWND RunningApp::Main() const { return MainHwnd(); }

HWND RunningApp::Control(const char* name) const { return MainControl(name); }

std::string ReadFileText(const std::string& utf8Path) {
    std::ifstream in(fs::path(ToWide(utf8Path)), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
