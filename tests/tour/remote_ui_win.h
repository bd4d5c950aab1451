// Driving another process's windows the way a user does: pointer and keys
// through the system's input queue, texts read back through messages, list
// view cells and tab rectangles through memory lent in the other process.
#pragma once

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The first step that does not hold ends the tour with this message.
struct TourFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws TourFailure with `message` unless `holds`.
void Expect(bool holds, const std::string& message);

// Polls `done` every 20 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, int timeoutMilliseconds = 5000);

// Pointer and keys, through SendInput. Every call waits a little after its
// input, so the target's queue sees the events as separate moments.
void MovePointer(POINT to);
void PressLeft(POINT at);
void ReleaseLeft(POINT at);
void ClickAt(POINT at);
// Press at `from`, move in `steps` steps, release at `to`.
void DragPointer(POINT from, POINT to, int steps = 8);
void PressKey(WORD key);
void PressKeyWith(WORD modifier, WORD key);
// Types the text as characters (KEYEVENTF_UNICODE).
void TypeChars(std::string_view utf8);

void ClickControl(HWND control);

// WM_GETTEXT, answered by the control's own thread.
std::string WindowText(HWND window);

// The descendant of `parent` with this control id, or nullptr.
HWND FindChildById(HWND parent, int id);
// The visible descendants of `parent` with this caption and class, left to
// right then top to bottom.
std::vector<HWND> FindChildrenByCaption(HWND parent, const wchar_t* className, std::string_view caption);

// Memory in another process for messages that carry pointers.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    bool Valid() const { return base_ != nullptr; }
    char* Base() const { return static_cast<char*>(base_); }
    bool Write(size_t offset, const void* data, size_t size) const;
    bool Read(size_t offset, void* data, size_t size) const;

private:
    HANDLE process_;
    void* base_ = nullptr;
};

// Text of a list view cell in another process.
std::string ListViewCell(HANDLE process, HWND listView, int item, int column);
int ListViewCount(HWND listView);
// Screen rectangle of item `item` of a list view in another process (its
// whole line, all columns).
RECT ListViewItemScreenRect(HANDLE process, HWND listView, int item);
// Screen rectangle of tab `index` of a tab control in another process.
RECT TabItemScreenRect(HANDLE process, HWND tab, int index);

// Empties the clipboard before a copy is asked for (GetClipboardText reads it
// afterwards).
void EmptyClipboardText();

// The "提示" message box of `process`: its text once it shows, and a click
// on its OK button.
std::string AnswerMessageBox(DWORD process, int timeoutMilliseconds = 5000);

// The whole screen as a 24-bit bitmap file.
bool SaveScreenBitmap(const std::string& utf8Path);
