/*
 * Drives another process's windows for tour tests. Mouse and keyboard input are sent with
 * SendInput, and each action pauses so the target can react. Child controls are found by id or by
 * class and caption, and their text is read with time-limited messages. List view and tab control
 * queries take pointers that the target reads in its own address space, so RemoteMemory allocates
 * a block there. The caller writes the request into the block, sends the message, and reads the
 * answer back. Failed checks throw TourFailure through Expect.
 */
#include "tests/tour/remote_ui_win.h"

#include <commctrl.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/text_win.h"
#include "tests/support/gui_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/screen_source_win.h"

namespace {

constexpr int kInputPause = 40;  // ms after each input event

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Moves to the point and applies any button flags in the same event, so a press always lands where
// the pointer was put.
void SendMouse(DWORD flags, POINT at) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 over the primary screen;
    // rounding up lands on the pixel itself.
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    Pause(kInputPause);
}

// Sends no pause of its own; PressKey and PressKeyWith pause once after the whole sequence.
void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// A search by class and caption when className is set, and by control id otherwise.
struct ChildSearch {
    int id = 0;
    const wchar_t* className = nullptr;
    std::string caption;
    std::vector<HWND> found;
};

// EnumChildWindows also visits nested children, and returning TRUE lets it visit every one, so all
// matches are collected in order.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<ChildSearch*>(lp);
    if (search->className != nullptr) {
        // Hidden windows are skipped only in the class and caption search.
        if (!IsWindowVisible(hwnd)) {
            return TRUE;
        }
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        // The class compares case-insensitively and the caption must match exactly.
        if (_wcsicmp(cls, search->className) == 0 && WindowText(hwnd) == search->caption) {
            search->found.push_back(hwnd);
        }
    } else if (GetDlgCtrlID(hwnd) == search->id) {
        search->found.push_back(hwnd);
    }
    return TRUE;
}

}  // namespace

void Expect(bool holds, const std::string& message) {
    if (!holds) {
        throw TourFailure(message);
    }
}

// Polls every 20 ms. It returns false only when the deadline has passed and the last check of done
// was still false.
bool WaitUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Pause(20);
    }
    return true;
}

void MovePointer(POINT to) { SendMouse(0, to); }
void PressLeft(POINT at) { SendMouse(MOUSEEVENTF_LEFTDOWN, at); }
void ReleaseLeft(POINT at) { SendMouse(MOUSEEVENTF_LEFTUP, at); }

void ClickAt(POINT at) {
    MovePointer(at);
    PressLeft(at);
    ReleaseLeft(at);
}

void DragPointer(POINT from, POINT to, int steps) {
    MovePointer(from);
    PressLeft(from);
    for (int k = 1; k <= steps; ++k) {
        // Integer interpolation; from x 0 to 10 in 4 steps moves through 2, 5, 7 and 10, so the
        // last move reaches the end point.
        MovePointer({from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    }
    ReleaseLeft(to);
}

void PressKey(WORD key) {
    SendKey(key, false);
    SendKey(key, true);
    Pause(kInputPause);
}

// The modifier is held down around the key and released last.
void PressKeyWith(WORD modifier, WORD key) {
    SendKey(modifier, false);
    SendKey(key, false);
    SendKey(key, true);
    SendKey(modifier, true);
    Pause(kInputPause);
}

// Each UTF-16 unit goes as a down and up pair with KEYEVENTF_UNICODE, so a character outside the
// BMP is sent as two surrogate units.
void TypeChars(std::string_view utf8) {
    for (wchar_t c : ToWide(utf8)) {
        INPUT inputs[2] = {};
        for (INPUT& input : inputs) {
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
        Pause(10);
    }
    Pause(kInputPause);
}

void ClickControl(HWND control) {
    Expect(control != nullptr, "a control to click is missing");
    ClickAt(CentreOf(control));
}

// Returns empty when the window does not answer within 5 s. copied is the character count
// WM_GETTEXT reports, up to 4095.
std::string WindowText(HWND window) {
    wchar_t buffer[4096] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             5000, &copied)) {
        return {};
    }
    return ToUtf8(std::wstring_view(buffer, copied));
}

HWND FindChildById(HWND parent, int id) {
    ChildSearch search;
    search.id = id;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
    // When several children share the id, the first one met in enumeration wins.
    return search.found.empty() ? nullptr : search.found.front();
}

std::vector<HWND> FindChildrenByCaption(HWND parent, const wchar_t* className, std::string_view caption) {
    ChildSearch search;
    search.className = className;
    search.caption = std::string(caption);
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// base_ stays null if the allocation in the other process fails.
RemoteMemory::RemoteMemory(HANDLE process, size_t size) : process_(process) {
    base_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory() {
    if (base_ != nullptr) {
        // MEM_RELEASE needs a size of 0 and frees the whole allocation.
        VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    }
}

bool RemoteMemory::Write(size_t offset, const void* data, size_t size) const {
    SIZE_T done = 0;
    // Succeeds only when every byte was written.
    return WriteProcessMemory(process_, Base() + offset, data, size, &done) && done == size;
}

bool RemoteMemory::Read(size_t offset, void* data, size_t size) const {
    SIZE_T done = 0;
    return ReadProcessMemory(process_, Base() + offset, data, size, &done) && done == size;
}

std::string ListViewCell(HANDLE process, HWND listView, int item, int column) {
    constexpr int kChars = 1024;
    // One block holds the LVITEMW followed by the text buffer, and pszText holds the buffer's
    // address inside the other process.
    RemoteMemory memory(process, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    Expect(memory.Valid(), "no memory in the other process for reading the grid");
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.cchTextMax = kChars;
    cell.pszText = reinterpret_cast<wchar_t*>(memory.Base() + sizeof(LVITEMW));
    std::vector<wchar_t> text(kChars, L'\0');
    // Only the first character is zeroed, so a failed query reads back an empty string.
    if (!memory.Write(0, &cell, sizeof(cell)) || !memory.Write(sizeof(LVITEMW), text.data(), 2)) {
        return {};
    }
    DWORD_PTR length = 0;
    // The reply is not checked; whatever the buffer holds is read back.
    SendMessageTimeoutW(listView, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(memory.Base()),
                        SMTO_ABORTIFHUNG, 5000, &length);
    if (!memory.Read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t))) {
        return {};
    }
    // Forces a terminator in case the list filled all 1024 characters.
    text.back() = L'\0';
    return ToUtf8(text.data());
}

int ListViewCount(HWND listView) {
    DWORD_PTR count = 0;
    SendMessageTimeoutW(listView, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
    return static_cast<int>(count);
}

RECT ListViewItemScreenRect(HANDLE process, HWND listView, int item) {
    RemoteMemory memory(process, sizeof(RECT));
    Expect(memory.Valid(), "no memory in the other process for the list item's place");
    RECT r{};
    // LVM_GETITEMRECT takes the kind of rectangle in left on input, so it is written before the
    // message.
    r.left = LVIR_BOUNDS;
    DWORD_PTR ok = 0;
    if (memory.Write(0, &r, sizeof(r))) {
        SendMessageTimeoutW(listView, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(memory.Base()),
                            SMTO_ABORTIFHUNG, 5000, &ok);
    }
    Expect(ok != 0 && memory.Read(0, &r, sizeof(r)),
           "the list did not tell where its item " + std::to_string(item) + " is");
    // The rect is two POINTs, so mapping two points turns both corners from list client
    // coordinates to screen coordinates.
    MapWindowPoints(listView, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT TabItemScreenRect(HANDLE process, HWND tab, int index) {
    RemoteMemory memory(process, sizeof(RECT));
    RECT r{};
    Expect(memory.Valid(), "no memory in the other process for the tab's place");
    DWORD_PTR ok = 0;
    // TCM_GETITEMRECT needs no input, so nothing is written to the block first.
    SendMessageTimeoutW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory.Base()),
                        SMTO_ABORTIFHUNG, 5000, &ok);
    Expect(ok != 0 && memory.Read(0, &r, sizeof(r)), "the tab control did not tell where its tab is");
    MapWindowPoints(tab, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void EmptyClipboardText() {
    // Another process may hold the clipboard; this tries 50 times, 20 ms apart, about one second
    // in all.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
            return;
        }
        Pause(20);
    }
    Expect(false, "the clipboard stayed busy");
}

std::string AnswerMessageBox(DWORD process, int timeoutMilliseconds) {
    HWND box = nullptr;
    // #32770 is the dialog class, and the box is matched by that class and its caption within the
    // given process.
    WaitUntil([&] { return (box = FindProcessWindow(process, L"#32770", "提示")) != nullptr; },
              timeoutMilliseconds);
    Expect(box != nullptr, "no message box \"提示\" appeared");
    // The message is the static control with id 0xFFFF.
    const std::string text = WindowText(GetDlgItem(box, 0xFFFF));
    HWND ok = GetDlgItem(box, IDOK);
    Pause(150);
    if (ok != nullptr) {
        ClickControl(ok);
    } else {
        PressKey(VK_RETURN);
    }
    Expect(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }),
           "the message box \"" + text + "\" did not close on OK");
    return text;
}

// Captures the primary screen and saves it as 24-bit pixels. The last argument names the last
// column and row, so it is width - 1 and height - 1.
bool SaveScreenBitmap(const std::string& utf8Path) {
    PixelBuffer screen;
    const RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!ReadScreenPixels(all, screen)) {
        return false;
    }
    return SaveBitmap24(utf8Path, screen.View(), {0, 0, screen.width - 1, screen.height - 1});
}
