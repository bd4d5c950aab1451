/*
 * Drives the running program through real windows, clicks and messages to check the bind button,
 * the handle picker, the frame it flashes and the mode chooser dialog. BindingSession waits for
 * the plug-in object and parks the main window at a fixed spot. TargetWindow supplies a plain
 * top-level window whose handle is typed into the handle box. Some tests swap in RecordingPlugin,
 * an IDispatch that records what BindWindowEx receives and answers as told; the start-up object is
 * put back afterwards. Where a click starts a modal loop, a helper thread finds the new window and
 * acts on it while the test thread pumps messages.
 */
#include "binding/binding_layout.h"
#include "binding/binding_win.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win.h"
#include "autoscheme/auto_scheme_text.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_layout.h"
#include "overlay/capture_overlay_win.h"
#include "binding/bind_mode_dialog_win.h"
#include "binding/bind_mode_layout.h"
#include "binding/binding.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"
#include "plugin/dm_plugin.h"
#include "resources/picker_icon.h"
#include "tests/support/gui_win.h"

namespace {

// The return of RegisterClassExW is ignored. A second registration in the same process is refused
// by Windows as already existing, and the first class stays in use for creation.
constexpr wchar_t kTargetClass[] = L"TesselBindingTestTarget";

// A copy of the picker icon's bytes, to compare with what the picture box currently holds.
std::vector<std::uint8_t> IconBytes() {
    std::span<const std::uint8_t> icon = PickerIconBytes();
    return {icon.begin(), icon.end()};
}

// The handle as the decimal text the handle box expects, taken from its 32-bit value.
std::string HandleOf(HWND hwnd) { return HandleText(HandleToLong(hwnd)); }

// A plain white top-level window of the test, standing for the window a
// script author wants to automate, with a child control in its middle.
class TargetWindow {
public:
    // Creates a topmost popup at screen position (x, y) with a centred 80 by 40 static child. For
    // a 300 by 200 window the child sits at (110, 80). Pumping for 100 ms lets both paint before
    // any screen is read.
    TargetWindow(int x, int y, int width, int height) {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kTargetClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST, kTargetClass, L"target", WS_POPUP | WS_VISIBLE, x, y, width,
                                height, nullptr, nullptr, wc.hInstance, nullptr);
        child_ = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE | SS_CENTER, width / 2 - 40,
                                 height / 2 - 20, 80, 40, hwnd_, nullptr, wc.hInstance, nullptr);
        PumpFor(100);
    }
    // A window the test has already destroyed is skipped by the IsWindow check.
    ~TargetWindow() {
        if (IsWindow(hwnd_)) {
            DestroyWindow(hwnd_);
        }
    }
    HWND Hwnd() const { return hwnd_; }
    HWND Child() const { return child_; }

private:
    HWND hwnd_ = nullptr;
    HWND child_ = nullptr;
};

// A session with the plug-in object in place and MainWindow at a known spot,
// away from where the tests put their target windows.
class BindingSession : public ::testing::Test {
protected:
    // Stops the test at once if the app did not start, or if the plug-in object does not appear
    // within 10 seconds. Only then is the main window moved to (20, 20), with its size and z-order
    // kept.
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 10000)) << "the plug-in object never came";
        SetWindowPos(session.Main(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpFor(50);
    }

    HWND Control(const char* name) const { return session.Control(name); }
    std::string Text(const char* name) const { return TextOf(Control(name)); }

    RunningApp session;
};

// ---------------------------------------------------------------------------
// Binding with the plug-in the program found at start.

using BindButton = BindingSession;

TEST_F(BindButton, BindsAValidHandleAndUnbindsOnTheNextClick) {
    TargetWindow target(700, 300, 300, 200);
    // Blanks around the handle check that the box is trimmed before it is read. The second click
    // unbinds because the state is now bound.
    TypeText(Control(kHandleBox), "  " + HandleOf(target.Hwnd()) + "  ");
    ClickButton(Control(kBindButton));
    EXPECT_EQ(Text(kBindButton), "解绑");
    EXPECT_EQ(isBound, 1);

    ClickButton(Control(kBindButton));
    EXPECT_EQ(Text(kBindButton), "绑定");
    EXPECT_EQ(isBound, 0);
}

TEST_F(BindButton, FailsWithAMessageWhenTheHandleNamesNoWindow) {
    HWND closed = nullptr;
    {
        TargetWindow gone(700, 300, 300, 200);
        closed = gone.Hwnd();
    }
    ASSERT_FALSE(IsWindow(closed));
    // Four handles that name no window: a destroyed window's handle, text with no digits, empty
    // text and zero. Each must bring the failure message and leave the state unbound.
    for (std::string handle : {HandleOf(closed), std::string("abc"), std::string(""), std::string("0")}) {
        TypeText(Control(kHandleBox), handle);
        // Set up before the click, so that the message box the click brings up falls within its
        // watch.
        MessageBoxWatcher watcher;
        ClickButton(Control(kBindButton));
        EXPECT_EQ(watcher.Text(), "绑定失败") << handle;
        EXPECT_EQ(Text(kBindButton), "绑定") << handle;
        EXPECT_EQ(isBound, 0) << handle;
    }
}

// ---------------------------------------------------------------------------
// A bound window that is gone, minimised, or Tessel itself.

// Closes any overlay that opens meanwhile (a modal one would otherwise hold
// the clicking thread for ever) and notes that one opened.
class OverlayCloser {
public:
    // The thread polls every 50 ms for a window of the capture overlay class, posts Escape to it
    // and records that one appeared. stop_ ends the loop, and the destructor joins before the
    // members go away.
    OverlayCloser()
        : thread_([this] {
              while (!stop_) {
                  if (HWND overlay = FindWindowW(kCaptureOverlayClass, nullptr)) {
                      opened_ = true;
                      PostMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 1);
                  }
                  Sleep(50);
              }
          }) {}
    ~OverlayCloser() {
        stop_ = true;
        thread_.join();
    }
    // Pumps the test thread for 300 ms first, so an overlay the last action started has time to be
    // created and seen by the polling thread.
    bool Opened() {
        PumpFor(300);
        return opened_;
    }

private:
    // Atomic because the polling thread reads stop_ and writes opened_ while the test thread does
    // the reverse.
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

using TargetWindowGone = BindingSession;

// 选取范围 and 开始抓点 of both pages and 智能取点, for a window in the handle
// box that has closed or is minimised: a message, no overlay, and the row
// keeps its range and points.
TEST_F(TargetWindowGone, NoOverlayOpensAndTheRowStaysAsItWas) {
    // Each opener triggers one capture action. The menu item reports kCaptureFailedMessage either
    // way, while the four buttons tell a closed window from a minimised one.
    struct Opener {
        const char* name;
        std::function<void()> open;
        const char* closedMessage;
        const char* minimisedMessage;
    };
    const Opener openers[] = {
        {"选取范围", [&] { ClickButton(Control(kRangeButton)); }, kTargetClosedMessage,
         kTargetMinimisedMessage},
        {"开始抓点", [&] { ClickButton(Control(kPointsButton)); }, kTargetClosedMessage,
         kTargetMinimisedMessage},
        {"截图", [&] { ClickButton(Control(kScreenshotButton)); }, kTargetClosedMessage,
         kTargetMinimisedMessage},
        {"找图页的选取范围", [&] { ClickButton(Control(kPictureRangeButton)); }, kTargetClosedMessage,
         kTargetMinimisedMessage},
        {"智能取点", [&] { ChooseMenuItem(session.Main(), kAutoSchemeItem); }, kCaptureFailedMessage,
         kCaptureFailedMessage},
    };
    // Builds row 1 with the range 10,30 to 475,315 and one white point at 20,40. The range's left
    // value, 10, is what kRangeLeftEdit must still show after every attempt.
    ClickButton(Control(kNewButton));
    currentRow = 1;
    SetCurrentRowRange(SearchRange{10, 30, 475, 315});
    std::string colour = "FFFFFF";
    AddPointToCurrentRow(ColourPoint{20, 40}, colour);
    // A copy of the row, taken before any attempt, to compare its range text and colour list
    // against.
    const ColourScheme before = schemeTable.rows[0];
    for (const bool minimised : {false, true}) {
        TargetWindow target(700, 300, 300, 200);
        if (minimised) {
            ShowWindow(target.Hwnd(), SW_MINIMIZE);
            PumpFor(100);
            ASSERT_TRUE(IsIconic(target.Hwnd()));
        }
        // The handle text is taken before the window is destroyed, so the box names a window that
        // existed but is gone. A minimised target stays alive until its destructor runs at the end
        // of the iteration.
        const std::string handle = HandleOf(target.Hwnd());
        if (!minimised) DestroyWindow(target.Hwnd());
        for (const Opener& opener : openers) {
            TypeText(Control(kHandleBox), handle);
            // Both helpers live in the loop body, so each opener gets a fresh closer and watcher,
            // made before it runs.
            OverlayCloser closer;
            MessageBoxWatcher watcher;
            opener.open();
            EXPECT_EQ(watcher.Text(), minimised ? opener.minimisedMessage : opener.closedMessage)
                << opener.name << (minimised ? " minimised" : " closed");
            EXPECT_FALSE(closer.Opened()) << opener.name;
            EXPECT_EQ(schemeTable.rows[0].rangeText, before.rangeText) << opener.name;
            EXPECT_EQ(schemeTable.rows[0].colourList, before.colourList) << opener.name;
            EXPECT_EQ(TextOf(Control(kRangeLeftEdit)), "10") << opener.name;
        }
    }
}

// 调试 against a bound window that has gone or is minimised says so under
// the result the page always shows.
TEST_F(TargetWindowGone, RowTestSaysWhyItFoundNothing) {
    // The row searches 0,0 to 100,100 for one green point at 5,5. Only the format of the result is
    // checked, and the patterns accept any coordinates, including negative ones.
    ClickButton(Control(kNewButton));
    currentRow = 1;
    SetCurrentRowRange(SearchRange{0, 0, 100, 100});
    std::string colour = "00FF00";
    AddPointToCurrentRow(ColourPoint{5, 5}, colour);
    for (const bool minimised : {false, true}) {
        TargetWindow target(700, 300, 300, 200);
        TypeText(Control(kHandleBox), HandleOf(target.Hwnd()));
        ClickButton(Control(kBindButton));
        ASSERT_EQ(isBound, 1);
        // Still there: the result alone.
        ClickButton(RowButtons(RowAction::Test)[0]);
        // While the target is still normal and alive, the note for the case about to be tested
        // must appear nowhere in the result.
        EXPECT_EQ(Text(kResultBox).find(minimised ? kBoundMinimisedNote : kBoundClosedNote),
                  std::string::npos);
        if (minimised) {
            ShowWindow(target.Hwnd(), SW_MINIMIZE);
            PumpFor(100);
        } else {
            DestroyWindow(target.Hwnd());
        }
        ClickButton(RowButtons(RowAction::Test)[0]);
        const std::string result = Text(kResultBox);
        // regex_match needs the whole text to match: a coordinates line and a milliseconds line,
        // each ended by CRLF, and then the note with nothing after it.
        EXPECT_TRUE(std::regex_match(
            result, std::regex("识别坐标：-?[0-9]+,-?[0-9]+\r\n耗时：[0-9]+ms\r\n" +
                               std::string(minimised ? kBoundMinimisedNote : kBoundClosedNote))))
            << result;
        ClickButton(Control(kBindButton));  // unbind
        ASSERT_EQ(isBound, 0);
        // Unbound, the search is on the screen: nothing to say about the window.
        ClickButton(RowButtons(RowAction::Test)[0]);
        // Unbound, the same pattern without the third line must match the whole result, so no note
        // is added.
        EXPECT_TRUE(
            std::regex_match(Text(kResultBox), std::regex("识别坐标：-?[0-9]+,-?[0-9]+\r\n耗时：[0-9]+ms")))
            << Text(kResultBox);
    }
}

// ---------------------------------------------------------------------------
// Binding with a stand-in plug-in that records what it is given and answers
// what the test wants.

class RecordingPlugin : public IDispatch {
public:
    // Dispatch ids handed out by GetIDsOfNames and recognised by Invoke; any other id is answered
    // with DISP_E_MEMBERNOTFOUND.
    enum : DISPID { kBind = 1, kUnbind = 2 };

    // Returned as VT_R8 doubles, so tests can answer with fractions such as 1.9 and see how the
    // program turns them into an integer.
    double bindAnswer = 1;
    double unbindAnswer = 0;
    int bindCalls = 0;
    int unbindCalls = 0;
    // -1 until a bind arrives. Each bind call overwrites hwnd, mode and texts, so they reflect the
    // latest call only.
    LONG hwnd = -1;
    LONG mode = -1;
    std::vector<std::string> texts;  // display, mouse, keypad, public

    // Hands out this object only for IUnknown and IDispatch, adding a reference as COM requires.
    // Any other interface gets a null pointer and E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack; the count only keeps the books.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only the first name is matched, to one of the two method ids. Every id slot is preset to
    // DISPID_UNKNOWN, and an unknown method name fails with DISP_E_UNKNOWNNAME.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
        }
        if (wcscmp(names[0], L"BindWindowEx") == 0) {
            ids[0] = kBind;
        } else if (wcscmp(names[0], L"UnBindWindow") == 0) {
            ids[0] = kUnbind;
        } else {
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        double answer = 0;
        if (id == kBind) {
            ++bindCalls;
            // Arguments arrive last first.
            if (params->cArgs != 6) {
                return DISP_E_BADPARAMCOUNT;
            }
            // rgvarg holds the arguments in reverse, so argument i sits at cArgs - 1 - i. With six
            // arguments, argument 0 (the handle) is rgvarg[5] and argument 5 (the mode) is
            // rgvarg[0].
            auto arg = [&](UINT i) -> VARIANT& { return params->rgvarg[params->cArgs - 1 - i]; };
            // The handle and mode are read as by-reference I4 values, and the four texts as
            // by-reference BSTRs.
            hwnd = *V_I4REF(&arg(0));
            texts.clear();
            for (UINT i = 1; i <= 4; ++i) {
                BSTR text = *V_BSTRREF(&arg(i));
                // Each BSTR is converted with its stored length rather than up to a terminator, so
                // every character sent is kept.
                texts.push_back(ToUtf8(std::wstring_view(text, SysStringLen(text))));
            }
            mode = *V_I4REF(&arg(5));
            answer = bindAnswer;
        } else if (id == kUnbind) {
            ++unbindCalls;
            answer = unbindAnswer;
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        // The result pointer is optional in IDispatch::Invoke; when one is given, it receives the
        // answer as a double.
        if (result) {
            VariantInit(result);
            V_VT(result) = VT_R8;
            V_R8(result) = answer;
        }
        return S_OK;
    }

private:
    LONG refs_ = 1;
};

class BindButtonWithRecorder : public BindingSession {
protected:
    // Runs the session setup first so the real plug-in object exists, then makes the program's
    // plugin use the recorder for the rest of the test.
    void SetUp() override {
        BindingSession::SetUp();
        started_ = plugin;  // keeps the start-up object to put back
        plugin.Attach(&recorder);
    }
    void TearDown() override { plugin = started_; }

    RecordingPlugin recorder;

private:
    DmPlugin started_;
};

TEST_F(BindButtonWithRecorder, SendsTheTrimmedBoxes) {
    TargetWindow target(700, 300, 300, 200);
    struct Case {
        const char* display;
        const char* mouse;
        const char* keypad;
        const char* publicText;
        const char* mode;
        std::vector<std::string> sent;
        LONG sentMode;
    };
    // Texts are trimmed at both ends with inner blanks kept, so "a b" stays as it is. The mode is
    // read as a leading number: " 3 " sends 3, "x7" sends 0 and "12abc" sends 12.
    const Case cases[] = {
        {"gdi", "windows", "windows", "", "", {"gdi", "windows", "windows", ""}, 0},
        {"  dx2 ",
         "\tnormal",
         "dx.keypad.api  ",
         "  dx.public.active.api ",
         " 3 ",
         {"dx2", "normal", "dx.keypad.api", "dx.public.active.api"},
         3},
        {"", " ", "", "a b", "x7", {"", "", "", "a b"}, 0},
        {"gdi", "windows", "windows", "", "12abc", {"gdi", "windows", "windows", ""}, 12},
    };
    for (const Case& c : cases) {
        // The handle box is retyped with blanks each time, so trimming stays under test in every
        // case.
        TypeText(Control(kHandleBox), " " + HandleOf(target.Hwnd()) + " ");
        TypeText(Control(kDisplayBox), c.display);
        TypeText(Control(kMouseBox), c.mouse);
        TypeText(Control(kKeypadBox), c.keypad);
        TypeText(Control(kPublicBox), c.publicText);
        TypeText(Control(kModeBox), c.mode);
        ClickButton(Control(kBindButton));
        EXPECT_EQ(recorder.hwnd, HandleToLong(target.Hwnd())) << c.mode;
        EXPECT_EQ(recorder.texts, c.sent) << c.mode;
        EXPECT_EQ(recorder.mode, c.sentMode) << c.mode;
        ClickButton(Control(kBindButton));  // unbind for the next case
    }
}

TEST_F(BindButtonWithRecorder, OnlyOneBindsAndOnlyZeroComplains) {
    TargetWindow target(700, 300, 300, 200);
    TypeText(Control(kHandleBox), HandleOf(target.Hwnd()));

    // 1.9 arrives as 1, -0.5 as 0 (truncated toward zero).
    struct Case {
        double answer;
        const char* caption;
        std::int32_t bound;
        const char* message;
    };
    // The answer is truncated toward zero. 2 and -1 leave the caption and state unchanged with no
    // message; 0 and -0.5 both become 0 and report failure; 1.9 becomes 1 and binds. Only the last
    // case binds, so unbindCalls stays 0 until the explicit click below.
    const Case cases[] = {
        {2, "绑定", 0, ""},   {-1, "绑定", 0, ""}, {0, "绑定", 0, "绑定失败"}, {-0.5, "绑定", 0, "绑定失败"},
        {1.9, "解绑", 1, ""},
    };
    for (const Case& c : cases) {
        recorder.bindAnswer = c.answer;
        std::string shown;
        {
            // Scoped so the watcher stops before the caption and state are read. An empty text
            // means no box appeared.
            MessageBoxWatcher watcher;
            ClickButton(Control(kBindButton));
            shown = watcher.Text();
        }
        EXPECT_EQ(shown, c.message) << c.answer;
        EXPECT_EQ(Text(kBindButton), c.caption) << c.answer;
        EXPECT_EQ(isBound, c.bound) << c.answer;
    }
    EXPECT_EQ(recorder.unbindCalls, 0);

    // Unbinding does not depend on what the plug-in answers.
    recorder.unbindAnswer = 0;
    ClickButton(Control(kBindButton));
    EXPECT_EQ(recorder.unbindCalls, 1);
    EXPECT_EQ(Text(kBindButton), "绑定");
    EXPECT_EQ(isBound, 0);
}

TEST_F(BindButtonWithRecorder, AHandleOfNoWindowNeverReachesThePlugin) {
    HWND closed = nullptr;
    {
        TargetWindow gone(700, 300, 300, 200);
        closed = gone.Hwnd();
    }
    TypeText(Control(kHandleBox), HandleOf(closed));
    recorder.bindAnswer = 1;  // a plug-in that would bind to anything
    MessageBoxWatcher watcher;
    ClickButton(Control(kBindButton));
    EXPECT_EQ(watcher.Text(), "绑定失败");
    // A bindCalls of 0 shows that the window check comes before any call to the plug-in.
    EXPECT_EQ(recorder.bindCalls, 0);
    EXPECT_EQ(Text(kBindButton), "绑定");
}

// Tessel's own windows are refused by handle as the picker refuses them:
// the main window, one of its controls.
TEST_F(BindButtonWithRecorder, TesselsOwnWindowIsRefused) {
    recorder.bindAnswer = 1;
    // Two handles of the program itself, the main window and its handle box child, are each
    // refused before any plug-in call.
    for (HWND own : {session.Main(), Control(kHandleBox)}) {
        TypeText(Control(kHandleBox), HandleOf(own));
        MessageBoxWatcher watcher;
        ClickButton(Control(kBindButton));
        EXPECT_EQ(watcher.Text(), kBindOwnWindowMessage);
        EXPECT_EQ(recorder.bindCalls, 0);
        EXPECT_EQ(Text(kBindButton), "绑定");
        EXPECT_EQ(isBound, 0);
    }
}

TEST_F(BindButtonWithRecorder, EditingTheBoxesWhileBoundChangesNothingUntilTheNextBind) {
    TargetWindow target(700, 300, 300, 200);
    TypeText(Control(kHandleBox), HandleOf(target.Hwnd()));
    ClickButton(Control(kBindButton));
    ASSERT_EQ(recorder.bindCalls, 1);
    // Text that could not bind is typed while bound. The next click must still unbind, without a
    // second bind call.
    TypeText(Control(kHandleBox), "abc");
    TypeText(Control(kDisplayBox), "dx");
    EXPECT_EQ(recorder.bindCalls, 1);
    EXPECT_EQ(isBound, 1);
    ClickButton(Control(kBindButton));
    EXPECT_EQ(recorder.bindCalls, 1);
    EXPECT_EQ(recorder.unbindCalls, 1);
}

// ---------------------------------------------------------------------------
// The handle picker.

// The screen's pixels in a rectangle, top-down rows of 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& r) {
    // A negative biHeight makes GetDIBits return rows top-down, so pixel (x, y) of the rectangle
    // is at index y * w + x. In the 16-wide band used below, index 8 is the first row's column at
    // the window's left edge.
    int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // The bitmap is deselected before GetDIBits, which needs a bitmap that is not selected into a
    // device context.
    SelectObject(memory, old);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte is cleared so that colours compare as 0x00RRGGBB, whatever the capture leaves
    // there.
    for (auto& p : pixels) {
        p &= 0x00FFFFFF;
    }
    return pixels;
}

class Picker : public BindingSession {
protected:
    // Sends the press and the release straight to the picker's window at (16, 16), the middle of
    // its 33 by 33 box, without moving the real pointer.
    void Press() { SendMessageW(Control(kPickerBox), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 16)); }
    void Release() { SendMessageW(Control(kPickerBox), WM_LBUTTONUP, 0, MAKELPARAM(16, 16)); }
    // Pumps messages so the picker's timer can run, until the handle box shows exactly the given
    // text. Returns false if the time runs out first.
    bool HandleShownWithin(const std::string& handle, int milliseconds) {
        return PumpUntil([&] { return Text(kHandleBox) == handle; }, milliseconds);
    }
};

TEST_F(Picker, ShowsTheTopLevelWindowUnderThePointerButNeverTessel) {
    HWND box = Control(kPickerBox);
    EXPECT_EQ(GetPictureBytes(box), IconBytes());
    TargetWindow target(700, 300, 300, 200);
    TargetWindow other(700, 540, 200, 100);
    std::string targetHandle = HandleOf(target.Hwnd());
    RECT window;
    GetWindowRect(target.Hwnd(), &window);
    // A 16-pixel band straddling the target's left edge, 40 to 60 pixels below its top, where a
    // drawn frame would show.
    RECT band{window.left - 8, window.top + 40, window.left + 8, window.top + 60};
    std::vector<std::uint32_t> before = ScreenPixels(band);

    Press();
    EXPECT_TRUE(GetPictureBytes(box).empty());
    EXPECT_EQ(GetCapture(), box);

    // Over a child control, the window it belongs to is picked.
    SetCursorPos(CentreOf(target.Child()).x, CentreOf(target.Child()).y);
    EXPECT_TRUE(HandleShownWithin(targetHandle, 3000));
    // Between two ticks the frame is gone again.
    EXPECT_EQ(ScreenPixels(band), before);

    SetCursorPos(CentreOf(other.Hwnd()).x, CentreOf(other.Hwnd()).y);
    EXPECT_TRUE(HandleShownWithin(HandleOf(other.Hwnd()), 3000));

    // Over Tessel's own window nothing is picked.
    TypeText(Control(kHandleBox), "");
    POINT overMain = CentreOf(session.Main());
    SetCursorPos(overMain.x, overMain.y);
    PumpFor(700);
    EXPECT_EQ(Text(kHandleBox), "");

    SetCursorPos(CentreOf(target.Hwnd()).x, CentreOf(target.Hwnd()).y);
    EXPECT_TRUE(HandleShownWithin(targetHandle, 3000));
    Release();

    EXPECT_EQ(GetPictureBytes(box), IconBytes());
    EXPECT_NE(GetCapture(), box);
    EXPECT_TRUE(pickerPicture.empty());
    EXPECT_EQ(Text(kHandleBox), targetHandle);
    // Every flash of the frame was undone.
    EXPECT_EQ(ScreenPixels(band), before);

    // The timer has stopped: the pointer no longer picks anything.
    SetCursorPos(CentreOf(other.Hwnd()).x, CentreOf(other.Hwnd()).y);
    PumpFor(700);
    EXPECT_EQ(Text(kHandleBox), targetHandle);
}

TEST_F(Picker, ADragEndingOverNoWindowKeepsTheLastHandle) {
    TargetWindow target(700, 300, 300, 200);
    std::string targetHandle = HandleOf(target.Hwnd());
    // A corner of the screen away from every window of the test.
    POINT empty{GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3};
    // The picker's own lookup must find nothing at that spot; otherwise the drag would end over a
    // window and the case would not hold.
    ASSERT_EQ(PickableWindowAt(empty), nullptr) << "a window covers the test's empty spot";

    Press();
    SetCursorPos(CentreOf(target.Hwnd()).x, CentreOf(target.Hwnd()).y);
    ASSERT_TRUE(HandleShownWithin(targetHandle, 3000));
    SetCursorPos(empty.x, empty.y);
    PumpFor(700);
    Release();
    EXPECT_EQ(Text(kHandleBox), targetHandle);
    EXPECT_EQ(GetPictureBytes(Control(kPickerBox)), IconBytes());
}

TEST_F(Picker, AReleaseBeforeTheFirstTickChangesNothingButTheIcon) {
    TargetWindow target(700, 300, 300, 200);
    TypeText(Control(kHandleBox), "4321");
    SetCursorPos(CentreOf(target.Hwnd()).x, CentreOf(target.Hwnd()).y);
    // Press and release come back to back with no pumping between them, so the release arrives
    // before any timer tick. The 600 ms afterwards shows that nothing is still ticking.
    Press();
    Release();
    PumpFor(600);
    EXPECT_EQ(Text(kHandleBox), "4321");
    EXPECT_EQ(GetPictureBytes(Control(kPickerBox)), IconBytes());
    EXPECT_NE(GetCapture(), Control(kPickerBox));
}

TEST_F(Picker, AReleaseWithoutItsPressKeepsTheIcon) {
    HWND box = Control(kPickerBox);
    // Pressed elsewhere, released over the picker.
    Release();
    EXPECT_EQ(GetPictureBytes(box), IconBytes());
    // A double click: press, release, second press as a double click, release.
    Press();
    Release();
    // The second press arrives as WM_LBUTTONDBLCLK. After its release the icon must be back and no
    // picture held.
    SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(16, 16));
    Release();
    EXPECT_EQ(GetPictureBytes(box), IconBytes());
    EXPECT_TRUE(pickerPicture.empty());
}

TEST_F(Picker, ASecondQuickPressStartsADragLikeAnyPress) {
    HWND box = Control(kPickerBox);
    const POINT centre = CentreOf(box);
    SetCursorPos(centre.x, centre.y);
    PumpFor(50);
    // Press, release and a second press soon after: Windows reports the
    // second press as a double click.
    INPUT input[3] = {};
    // Real input through SendInput, so Windows itself classes the second press as a double click.
    // The wait for capture then shows the picker starts a drag on that message too.
    const DWORD flags[3] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN};
    for (int i = 0; i < 3; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dwFlags = flags[i];
    }
    SendInput(3, input, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() == box; }, 3000)) << "the second press started no drag";
    EXPECT_TRUE(GetPictureBytes(box).empty());

    INPUT up{};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &up, sizeof(INPUT));
    // Once the real button comes up, capture is released and the icon is restored.
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() != box; }, 3000));
    EXPECT_EQ(GetPictureBytes(box), IconBytes());
}

// ---------------------------------------------------------------------------
// The frame that flashes around the picked window.

TEST(PickerFrame, ShowsGreenOnWhiteAndASecondDrawingRestoresTheScreen) {
    TargetWindow target(700, 300, 300, 200);
    // Extra pumping so the white background is painted before the screen is read.
    PumpFor(200);
    RECT window;
    GetWindowRect(target.Hwnd(), &window);
    // A band across the left edge: the frame and what lies on both sides.
    RECT band{window.left - 8, window.top + 40, window.left + 8, window.top + 60};
    std::vector<std::uint32_t> before = ScreenPixels(band);
    // The window's own edge column is white before.
    EXPECT_EQ(before[8], 0xFFFFFFu);

    // Takes the window's screen rectangle. Drawing twice must give back the same pixels, so each
    // drawing undoes the one before it.
    InvertPickerFrame(window);
    std::vector<std::uint32_t> flashed = ScreenPixels(band);
    // The 3-pixel pen is centred one pixel outside the window: its inner
    // pixel lies on the window's edge column and shows green over white.
    EXPECT_EQ(flashed[8], 0x00FF00u);
    EXPECT_NE(flashed, before);

    InvertPickerFrame(window);
    EXPECT_EQ(ScreenPixels(band), before);
    // The interior is never touched.
    RECT inside{window.left + 20, window.top + 20, window.left + 60, window.top + 60};
    std::vector<std::uint32_t> interior = ScreenPixels(inside);
    // Draws and erases once more, leaving the screen as it was found for later tests.
    InvertPickerFrame(window);
    EXPECT_EQ(ScreenPixels(inside), interior);
    InvertPickerFrame(window);
}

// ---------------------------------------------------------------------------
// The mode chooser.

int DialogIdOf(std::string_view name) {
    // Numbers rows from 1000 in the order of BindModeControls, so the first row gets 1000 and the
    // fifth 1004. A name not in the table gives 0, which the driver treats as "close without a
    // choice".
    int id = 1000;
    for (const ControlRow& spec : BindModeControls()) {
        if (spec.name == name) {
            return id;
        }
        ++id;
    }
    return 0;
}

// Runs beside the test while the chooser's modal loop holds the test thread:
// finds the dialog, notes what it shows, then clicks a radio button (or
// closes the dialog when none is given).
class ChooserDriver {
public:
    struct Seen {
        bool found = false;
        std::string caption;
        int width = 0;
        int height = 0;
        HWND owner = nullptr;
        bool ownerEnabled = true;
        std::string chosenCaption;
        int radios = 0;
    };

    // The thread starts in the constructor, before the test posts the double click, so it is
    // already polling when the dialog appears. done_ is set once Run returns, whether or not a
    // dialog was found.
    ChooserDriver(HWND main, const char* radio) : main_(main), radioId_(radio ? DialogIdOf(radio) : 0) {
        thread_ = std::thread([this] {
            Run();
            done_ = true;
        });
    }
    bool Done() const { return done_; }
    // Joining here makes a driver that leaves scope wait for its thread even when Finish was never
    // called.
    ~ChooserDriver() { Finish(); }
    // Joins only once. A later call finds the thread no longer joinable and returns the same Seen.
    const Seen& Finish() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return seen_;
    }

private:
    // EnumChildWindows callback. It counts children whose button-type bits equal
    // BS_AUTORADIOBUTTON into the int that lp points to, and returns TRUE so that every child is
    // visited.
    static BOOL CALLBACK CountRadios(HWND child, LPARAM lp) {
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            ++*reinterpret_cast<int*>(lp);
        }
        return TRUE;
    }

    void Run() {
        // Polls up to 250 times at 20 ms, about five seconds, for a visible window of the chooser
        // class. If none shows, found stays false and nothing is clicked.
        for (int i = 0; i < 250; ++i) {
            HWND dialog = FindWindowW(kBindModeDialogClass, nullptr);
            if (dialog && IsWindowVisible(dialog)) {
                seen_.found = true;
                seen_.caption = GetWindowTextUtf8(dialog);
                RECT r;
                GetWindowRect(dialog, &r);
                seen_.width = r.right - r.left;
                seen_.height = r.bottom - r.top;
                seen_.owner = GetWindow(dialog, GW_OWNER);
                // Read while the dialog's modal loop is running, so a disabled main window here
                // shows that the chooser is modal.
                seen_.ownerEnabled = IsWindowEnabled(main_);
                EnumChildWindows(dialog, CountRadios, reinterpret_cast<LPARAM>(&seen_.radios));
                if (radioId_) {
                    HWND radio = GetDlgItem(dialog, radioId_);
                    seen_.chosenCaption = GetWindowTextUtf8(radio);
                    DWORD_PTR ignored;
                    // Waits at most 5 seconds for the dialog's thread to handle the click, so a
                    // dialog that stops answering cannot hold this thread forever.
                    SendMessageTimeoutW(radio, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &ignored);
                } else {
                    // Posted, not sent, so this thread returns at once and the dialog closes
                    // within its own loop.
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
                }
                return;
            }
            Sleep(20);
        }
    }

    HWND main_;
    int radioId_;
    Seen seen_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

using ModeChooser = BindingSession;

TEST_F(ModeChooser, EachLabelOpensItAndAChoiceFillsItsOwnBox) {
    struct Case {
        const char* label;
        const char* radio;
        const char* box;
        const char* written;
    };
    // The label that opens the chooser does not decide the box. The chosen radio does: the mouse
    // label with the 2D radio fills the display box.
    const Case cases[] = {
        {kDisplayCaption, kDisplayOpenGlEsRadio, kDisplayBox, "dx.graphic.opengl.esv2"},
        {kKeypadCaption, kKeypadNormalRadio, kKeypadBox, "normal"},
        {kKeypadCaption, kMouseNormalRadio, kMouseBox, "normal"},
        {kMouseCaption, kDisplayDx2dRadio, kDisplayBox, "dx.graphic.2d"},
        {kMouseCaption, kMouseWindows3Radio, kMouseBox, "windows3"},
        {kDisplayCaption, kKeypadDxRadio, kKeypadBox, "dx.keypad.api"},
        {kDisplayCaption, kDisplayNormalRadio, kDisplayBox, "normal"},
    };
    // All five boxes are compared. With mode and public preset to non-default text, a write to the
    // wrong box shows as a change wherever it lands.
    const char* boxes[] = {kDisplayBox, kMouseBox, kKeypadBox, kModeBox, kPublicBox};
    TypeText(Control(kModeBox), "5");
    TypeText(Control(kPublicBox), "pub");
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const char* box : boxes) {
            // Expected texts: the chosen radio's caption in its target box, and every other box as
            // it reads before the dialog opens.
            expected.push_back(std::string(box) == c.box ? std::string(c.written) : Text(box));
        }
        ChooserDriver driver(session.Main(), c.radio);
        // Posted, so the double click is handled inside PumpUntil, whose dispatch then runs the
        // chooser's modal loop while the driver acts from its own thread.
        PostMessageW(Control(c.label), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        PumpUntil([&] { return driver.Done(); }, 6000);
        const ChooserDriver::Seen& seen = driver.Finish();
        // The dialog may still be closing after the driver returns, so the test waits for its
        // class to vanish before checking.
        PumpUntil([] { return FindWindowW(kBindModeDialogClass, nullptr) == nullptr; }, 3000);

        ASSERT_TRUE(seen.found) << c.label;
        EXPECT_EQ(seen.caption, "大漠图色键鼠");
        EXPECT_EQ(seen.width, 407);
        EXPECT_EQ(seen.height, 213);
        EXPECT_EQ(seen.owner, session.Main());
        EXPECT_FALSE(seen.ownerEnabled) << "the chooser is modal";
        EXPECT_EQ(seen.radios, 15);
        EXPECT_EQ(seen.chosenCaption, c.written);
        EXPECT_EQ(FindWindowW(kBindModeDialogClass, nullptr), nullptr) << "a choice closes the chooser";
        EXPECT_TRUE(IsWindowEnabled(session.Main()));
        for (size_t i = 0; i < std::size(boxes); ++i) {
            EXPECT_EQ(Text(boxes[i]), expected[i]) << c.label << " " << c.radio << " " << boxes[i];
        }
    }
}

TEST_F(ModeChooser, ClosingWithoutAChoiceChangesNothing) {
    ChooserDriver driver(session.Main(), nullptr);
    PostMessageW(Control(kMouseCaption), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    PumpUntil([&] { return driver.Done(); }, 6000);
    ASSERT_TRUE(driver.Finish().found);
    PumpUntil([] { return FindWindowW(kBindModeDialogClass, nullptr) == nullptr; }, 3000);
    EXPECT_EQ(FindWindowW(kBindModeDialogClass, nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(session.Main()));
    // With no choice made, every box keeps the default text it starts with.
    EXPECT_EQ(Text(kDisplayBox), "gdi");
    EXPECT_EQ(Text(kMouseBox), "windows");
    EXPECT_EQ(Text(kKeypadBox), "windows");
    EXPECT_EQ(Text(kModeBox), "");
    EXPECT_EQ(Text(kPublicBox), "");
}

TEST_F(ModeChooser, BoxesStartWithTheirDefaultModes) {
    EXPECT_EQ(Text(kDisplayBox), "gdi");
    EXPECT_EQ(Text(kMouseBox), "windows");
    EXPECT_EQ(Text(kKeypadBox), "windows");
    EXPECT_EQ(Text(kModeBox), "");
    EXPECT_EQ(Text(kPublicBox), "");
    EXPECT_EQ(Text(kDisplayCaption), "图色：");
    EXPECT_EQ(Text(kMouseCaption), "鼠标：");
    EXPECT_EQ(Text(kKeypadCaption), "键盘：");
    EXPECT_EQ(Text(kModeCaption), "模式：");
    EXPECT_EQ(Text(kPublicCaption), "公共属性：");
    EXPECT_TRUE(IsWindowVisible(Control(kDisplayBox)));
}

}  // namespace
