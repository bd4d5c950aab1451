// The "找图" page in the running program: its controls, the parameter
// summary, saving the picture to the desktop, the live search through the
// plug-in and the generated line of code.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "ui/globals.h"
#include "overlay/capture_overlay_win.h"
#include "overlay/overlay.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"
#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"
#include "templates/code_templates.h"
#include "tests/support/gui_win.h"
#include "ui/page_names.h"

namespace fs = std::filesystem;

namespace {

// A bottom-up 24-bit bitmap file whose neighbouring pixels all differ, so a
// search that lands one pixel off finds nothing.
std::string PatternBitmap(int width, int height, uint32_t seed) {
    // Each row is padded up to a multiple of four bytes. For example, width 13 needs 39 bytes and
    // gets a stride of 40. The padding stays zero because the loop below writes only width*3 bytes
    // per row.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = stride * height;
    BITMAPFILEHEADER file{};
    // bfType holds the signature the bitmap file format requires.
    file.bfType = 0x4D42;
    // A 24-bit picture has no colour table, so the pixels start right after the two headers.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + pixelBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    // A positive height marks the rows as stored bottom-up.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = pixelBytes;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    std::string pixels(pixelBytes, '\0');
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 3; ++x) {
            // A linear congruential step; only its top byte is kept for each colour byte. The seed
            // lets each test draw a different picture.
            state = state * 1664525u + 1013904223u;
            pixels[static_cast<size_t>(y) * stride + x] = static_cast<char>(state >> 24);
        }
    }
    return bytes + pixels;
}

// A topmost window at a fixed screen place showing a bitmap file 1:1.
class BitmapWindow {
public:
    // The window keeps its own copy of the file bytes because Proc paints from bitmap_ for the
    // whole life of the window.
    BitmapWindow(int x, int y, const std::string& bitmapFile) : bitmap_(bitmapFile) {
        // The window is sized from the info header, so its client area is exactly the bitmap's
        // width and height.
        const auto& info =
            *reinterpret_cast<const BITMAPINFOHEADER*>(bitmap_.data() + sizeof(BITMAPFILEHEADER));
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TesselImagePageTestBitmap";
        // When a second instance registers the same class, the call fails and its result is
        // ignored; the window is then created from the class already registered.
        RegisterClassExW(&wc);
        // Topmost keeps other windows from covering the picture while the screen is searched, and
        // the tool-window style keeps it off the taskbar.
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, x, y,
                                info.biWidth, info.biHeight, nullptr, nullptr, wc.hInstance, nullptr);
        // The pointer is stored only after creation, so messages sent during CreateWindowExW see
        // null user data; Proc checks for that.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The window is shown without being activated, so the application keeps the focus.
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        // The pump gives the window time to paint before any test reads the screen.
        PumpFor(150);
    }
    ~BitmapWindow() { DestroyWindow(hwnd_); }
    // Copying is deleted because each copy's destructor would destroy the same window.
    BitmapWindow(const BitmapWindow&) = delete;
    BitmapWindow& operator=(const BitmapWindow&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<BitmapWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            const auto* info =
                reinterpret_cast<const BITMAPINFO*>(self->bitmap_.data() + sizeof(BITMAPFILEHEADER));
            const auto* file = reinterpret_cast<const BITMAPFILEHEADER*>(self->bitmap_.data());
            SetDIBitsToDevice(dc, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight, 0, 0, 0,
                              info->bmiHeader.biHeight, self->bitmap_.data() + file->bfOffBits, info,
                              DIB_RGB_COLORS);
            EndPaint(hwnd, &paint);
            return 0;
        }
        // Skipping the background erase leaves painting to WM_PAINT alone, which covers the whole
        // client area.
        if (msg == WM_ERASEBKGND) {
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    std::string bitmap_;
    HWND hwnd_ = nullptr;
};

// The capture overlay of this process, from any thread.
HWND FindOwnOverlay() {
    // Every top-level window of the overlay class is visited, and only one owned by this process
    // is returned; nullptr means none exists yet.
    for (HWND w = FindWindowExW(nullptr, nullptr, kCaptureOverlayClass, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, kCaptureOverlayClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId()) {
            return w;
        }
    }
    return nullptr;
}

// Drives an overlay that a click on the test thread opened modally: waits
// on another thread until its modal loop runs (MainWindow disabled; events
// sent before that could land while the overlay is still setting itself
// up), runs `steps`, and closes it with the right button should it still be
// open.
class OverlayDriver {
public:
    // The thread starts in the constructor, before the click that opens the overlay. Joining in
    // the destructor means the steps have finished before the test reads anything they recorded.
    OverlayDriver(HWND main, std::function<void(HWND)> steps)
        : thread_([main, steps = std::move(steps)] {
              HWND overlay = nullptr;
              // Polls for the overlay about every 5 ms, up to 1000 tries.
              for (int i = 0; i < 1000 && overlay == nullptr; ++i) {
                  overlay = FindOwnOverlay();
                  Sleep(5);
              }
              // If no overlay ever appeared, the thread returns without running the steps.
              if (overlay == nullptr) {
                  return;
              }
              // Waits up to 300 tries of about 10 ms for MainWindow to become disabled, which
              // marks the modal loop as running.
              for (int i = 0; i < 300 && IsWindowEnabled(main); ++i) {
                  Sleep(10);
              }
              // The pointer is put back afterwards: other tests expect it where it was.
              POINT pointer{};
              GetCursorPos(&pointer);
              steps(overlay);
              // A right-button press closes the overlay if the steps did not.
              if (IsWindow(overlay)) {
                  SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
              }
              SetCursorPos(pointer.x, pointer.y);
          }) {}
    ~OverlayDriver() { thread_.join(); }

private:
    std::thread thread_;
};

// Each coordinate is cut to 16 bits and packed into the low word (x) and the high word (y), as
// mouse messages expect.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The real pointer waits where the drag ends: a move the system reports for
// it, whenever that arrives, then agrees with the last one sent here.
void DragAndConfirm(HWND overlay, POINT from, POINT to) {
    // The midpoint supplies one move between the press and the release, so the overlay sees an
    // actual drag.
    const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The real pointer is moved first and given time to settle, so a system-generated move that
    // arrives later reports the same end point.
    SetCursorPos(to.x, to.y);
    Sleep(50);
    SendMessageW(overlay, WM_MOUSEMOVE, 0, At(from.x, from.y));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, At(middle.x, middle.y));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, At(to.x, to.y));
    SendMessageW(overlay, WM_LBUTTONUP, 0, At(to.x, to.y));
    // A Return key press follows the release; the tests expect the selection to be taken after it.
    SendMessageW(overlay, WM_KEYDOWN, VK_RETURN, 1);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ImagePage : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs a running application; the window is moved to a fixed screen place
        // without changing its size or z-order.
        ASSERT_TRUE(session_.Started());
        SetWindowPos(session_.Main(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    HWND Control(const char* name) const { return session_.Control(name); }
    std::string Text(const char* name) const { return TextOf(Control(name)); }
    void Type(const char* name, const std::string& text) { TypeText(Control(name), text); }
    void Click(const char* name) { ClickButton(Control(name)); }
    const std::string& Desktop() const { return session_.desktop.Path(); }

    // As a click on the tab does.
    void ShowPage(int index) {
        // TCM_SETCURSEL alone does not notify the parent, so the TCN_SELCHANGE notification a
        // user's click would send is built and sent to MainWindow by hand.
        HWND tab = Control(kMainTab);
        SendMessageW(tab, TCM_SETCURSEL, index, 0);
        NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(session_.Main(), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    }

    void ChooseDialect(int index) {
        HWND combo = Control(kPictureDialectBox);
        // CB_SETCURSEL does not send CBN_SELCHANGE either, so the change notification is sent to
        // the combo's parent by hand. Indices 0 to 2 are the three dialects.
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }

    // The four edits are typed in order: left, top, right, bottom.
    void SetRange(const char* leftX, const char* leftY, const char* rightX, const char* rightY) {
        Type(kRangeLeftEdit, leftX);
        Type(kRangeTopEdit, leftY);
        Type(kRangeRightEdit, rightX);
        Type(kRangeBottomEdit, rightY);
    }

    void LoadPicture(const std::string& bitmapFile) {
        // The bytes go straight into the picture box, as if a screenshot had been taken.
        SetPictureBytes(Control(kPictureBox), Bytes(bitmapFile));
    }

    // Clicks and returns the text of the message box the click showed, or
    // empty when it showed none.
    std::string ClickForMessage(const char* button) {
        // The watcher exists before the click because the box is modal and appears while the click
        // is still being handled.
        MessageBoxWatcher watcher;
        Click(button);
        return watcher.Seen() ? watcher.Text() : std::string();
    }

    std::vector<std::string> DesktopEntries() const {
        std::vector<std::string> names;
        // Names are converted to UTF-8 so they can be compared with the Chinese test names.
        for (const auto& entry : fs::directory_iterator(session_.desktop.FsPath())) {
            names.push_back(ToUtf8(entry.path().filename().wstring()));
        }
        return names;
    }

    // A fixture member, so each test gets its own session, since gtest builds a new fixture for
    // every test.
    RunningApp session_;
};

// ---- The page ---------------------------------------------------------------

TEST_F(ImagePage, ControlsStandAtTheirPlacesWithTheirTexts) {
    // The summary's picture and parameter rows are empty until the page is
    // first shown; the range row shows the range edits from the start.
    for (const char* label :
         {kSummaryPictureLabel, kSummaryDeltaLabel, kSummarySimilarityLabel, kSummaryDirectionLabel}) {
        // These are read before ShowPage is called.
        EXPECT_EQ(Text(label), "") << label;
    }
    EXPECT_EQ(Text(kSummaryRangeLabel), "0,0,0,0");
    // Index 1 is the picture page.
    ShowPage(1);
    struct Place {
        const char* name;
        int left, top, width, height;  // in the tab control's coordinates
        const char* text;
    };
    // Group box contents: the box's place plus their own.
    const Place places[] = {
        {kPictureBox, 2, 24, 201, 220, ""},
        {kPictureRangeButton, 203, 24, 45, 24, "选范围"},
        {kScreenshotButton, 249, 24, 40, 24, "截图"},
        {kPictureDeltaEdit, 320, 24, 54, 24, "101010"},
        {kPictureSimilarityEdit, 414, 25, 28, 24, "0.9"},
        {kPictureDirectionEdit, 470, 25, 20, 24, "0"},
        {kSearchButton, 204, 50, 56, 49, "开始找图"},
        {kPictureResultBox, 262, 50, 229, 49, ""},
        {kPictureNameEdit, 262, 100, 111, 24, ""},
        {kSavePictureButton, 374, 100, 58, 24, "保存图片"},
        {kCodeButton, 433, 100, 58, 24, "生成代码"},
        {kSummaryBox, 204, 126, 229, 119, "参数"},
        {kSummaryRangeCaption, 204 + 9, 126 + 14, 34, 16, "范围:"},
        {kSummaryRangeLabel, 204 + 44, 126 + 14, 124, 16, "0,0,0,0"},
        {kSummaryPictureCaption, 204 + 9, 126 + 34, 34, 16, "图片:"},
        {kSummaryPictureLabel, 204 + 44, 126 + 34, 124, 16, ""},
        {kSummaryDeltaCaption, 204 + 9, 126 + 54, 34, 16, "偏色:"},
        {kSummaryDeltaLabel, 204 + 44, 126 + 54, 124, 16, "101010"},
        {kSummarySimilarityCaption, 204 + 9, 126 + 75, 34, 16, "相似:"},
        {kSummarySimilarityLabel, 204 + 44, 126 + 75, 124, 16, "0.9"},
        {kSummaryDirectionCaption, 204 + 9, 126 + 94, 34, 16, "方向:"},
        {kSummaryDirectionLabel, 204 + 44, 126 + 94, 124, 16, "0"},
        {kPictureHintLabel, 6, 246, 482, 16,
         "1: 截图默认保存在系统桌面!   2: 返回索引-1表示未找到.  3: 生成代码前必须先保存图片"},
    };
    // Screen rectangles are mapped into the tab control's coordinates, where the expected places
    // are given.
    HWND tab = Control(kMainTab);
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        HWND control = Control(p.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(IsWindowVisible(control));
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(HWND_DESKTOP, tab, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.left);
        EXPECT_EQ(r.top, p.top);
        EXPECT_EQ(r.right - r.left, p.width);
        EXPECT_EQ(r.bottom - r.top, p.height);
        if (p.text) {
            EXPECT_EQ(TextOf(control), p.text);
        }
    }
    // The dialect box's closed part; its drop-down adds to the window's height.
    RECT combo;
    // Only left, top and width are checked, because the combo's window height includes its
    // drop-down list.
    GetWindowRect(Control(kPictureDialectBox), &combo);
    MapWindowPoints(HWND_DESKTOP, tab, reinterpret_cast<POINT*>(&combo), 2);
    EXPECT_EQ(combo.left, 433);
    EXPECT_EQ(combo.top, 132);
    EXPECT_EQ(combo.right - combo.left, 60);
    // The three dialects, then the author's languages.
    EXPECT_EQ(SendMessageW(Control(kPictureDialectBox), CB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(3 + templateStore.languages.size()));
}

TEST_F(ImagePage, CaptionsFitTheirLabels) {
    // A caption wider than its label wraps or is cut, and then reads wrong.
    for (const char* name :
         {kPictureHintLabel, kPictureDeltaCaption, kPictureSimilarityCaption, kPictureDirectionCaption,
          kPictureNameCaption, kSummaryRangeCaption, kSummaryPictureCaption, kSummaryDeltaCaption,
          kSummarySimilarityCaption, kSummaryDirectionCaption}) {
        SCOPED_TRACE(name);
        HWND label = Control(name);
        ASSERT_NE(label, nullptr);
        // The text is measured in the label's own font; the old font is selected back before the
        // DC is released.
        const std::wstring text = ToWide(TextOf(label));
        ASSERT_FALSE(text.empty());
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        RECT client;
        GetClientRect(label, &client);
        // A client rectangle starts at 0,0, so right and bottom are the usable width and height.
        EXPECT_LE(size.cx, client.right) << TextOf(label);
        EXPECT_LE(size.cy, client.bottom) << TextOf(label);
    }
}

TEST_F(ImagePage, PictureBoxShowsTheBitmapScaledToFitKeepingItsShape) {
    // 402 x 100, left half red, right half blue: half size fits the box's
    // 201 pixels of width, so it shows 201 x 50, centred in the 220 of height.
    const int width = 402;
    const int height = 100;
    // The pattern supplies only the headers; the loop below overwrites every pixel.
    std::string picture = PatternBitmap(width, height, 7);
    const size_t stride = (width * 3 + 3) / 4 * 4;
    const size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. The stride of 1208 bytes includes 2 padding
            // bytes after the 1206 pixel bytes of each row.
            char* pixel = &picture[offset + y * stride + x * 3];  // blue, green, red
            const bool red = x < width / 2;
            pixel[0] = red ? 0 : static_cast<char>(0xFF);
            pixel[1] = 0;
            pixel[2] = red ? static_cast<char>(0xFF) : 0;
        }
    }
    ShowPage(1);
    HWND box = Control(kPictureBox);
    LoadPicture(picture);
    UpdateWindow(box);
    PumpFor(100);

    struct Probe {
        int x, y;
        COLORREF expected;
    };
    // The mask keeps only the red, green and blue bytes, so the top byte cannot spoil the
    // comparison.
    const COLORREF background = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    // The 201 x 50 picture spans rows 85 to 134, since (220 - 50) / 2 = 85. The first four probes
    // fall inside it, near its centre and corners; rows 80, 140, 10 and 210 fall outside and must
    // show the background.
    const Probe probes[] = {
        {50, 110, RGB(255, 0, 0)},  {150, 110, RGB(0, 0, 255)}, {2, 88, RGB(255, 0, 0)},
        {198, 131, RGB(0, 0, 255)}, {100, 80, background},      {100, 140, background},
        {100, 10, background},      {100, 210, background},
    };
    HDC dc = GetDC(box);
    for (const Probe& p : probes) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, p.expected) << p.x << "," << p.y;
    }
    ReleaseDC(box, dc);
}

// ---- The summary ------------------------------------------------------------

TEST_F(ImagePage, SummaryFollowsTheEditsAsTyped) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* label;
        const char* shown;
    };
    // ".bmp" is always appended, even after a ".bmp" already typed, and an empty name leaves the
    // row empty. The other edits are mirrored verbatim, without validation ("abc", "-1").
    const Case cases[] = {
        {kPictureNameEdit, "button", kSummaryPictureLabel, "button.bmp"},
        {kPictureNameEdit, "button.bmp", kSummaryPictureLabel, "button.bmp.bmp"},
        {kPictureNameEdit, "按钮 图", kSummaryPictureLabel, "按钮 图.bmp"},
        {kPictureNameEdit, "", kSummaryPictureLabel, ""},
        {kPictureDeltaEdit, "202020", kSummaryDeltaLabel, "202020"},
        {kPictureDeltaEdit, "", kSummaryDeltaLabel, ""},
        {kPictureSimilarityEdit, "0.85", kSummarySimilarityLabel, "0.85"},
        {kPictureSimilarityEdit, "abc", kSummarySimilarityLabel, "abc"},
        {kPictureDirectionEdit, "2", kSummaryDirectionLabel, "2"},
        {kPictureDirectionEdit, "-1", kSummaryDirectionLabel, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- " + c.typed);
        Type(c.edit, c.typed);
        EXPECT_EQ(Text(c.label), c.shown);
    }

    // The range row joins the four edits with commas exactly as typed, keeping decimals and empty
    // fields.
    SetRange("10.7", "20", "-3", "");
    EXPECT_EQ(Text(kSummaryRangeLabel), "10.7,20,-3,");
    SetRange("0", "0", "800", "600");
    EXPECT_EQ(Text(kSummaryRangeLabel), "0,0,800,600");
}

TEST_F(ImagePage, ShowingThePageRefreshesTheThreeParameters) {
    // Page 0 is shown first so that showing page 1 is a real change of page.
    ShowPage(0);
    // Untouched edits: the page shows their start texts, picture row empty.
    ShowPage(1);
    EXPECT_EQ(Text(kSummaryDeltaLabel), "101010");
    EXPECT_EQ(Text(kSummarySimilarityLabel), "0.9");
    EXPECT_EQ(Text(kSummaryDirectionLabel), "0");
    EXPECT_EQ(Text(kSummaryPictureLabel), "");

    // Labels that fell behind their edits catch up when the page comes back,
    // but not when the other page is shown; the picture row is left.
    for (const char* label : {kSummaryDeltaLabel, kSummarySimilarityLabel, kSummaryDirectionLabel,
                              kSummaryRangeLabel, kSummaryPictureLabel}) {
        // Every summary label is overwritten so the test can see which ones are rewritten.
        SetWindowTextUtf8(Control(label), "stale");
    }
    ShowPage(0);
    EXPECT_EQ(Text(kSummaryDeltaLabel), "stale");
    // Returning to page 1 rewrites delta, similarity, direction and range from their edits; the
    // picture row keeps its stale text.
    ShowPage(1);
    EXPECT_EQ(Text(kSummaryDeltaLabel), "101010");
    EXPECT_EQ(Text(kSummarySimilarityLabel), "0.9");
    EXPECT_EQ(Text(kSummaryDirectionLabel), "0");
    EXPECT_EQ(Text(kSummaryRangeLabel), "0,0,0,0");
    EXPECT_EQ(Text(kSummaryPictureLabel), "stale");
}

TEST_F(ImagePage, CodeGeneratedBeforeTheRangeWasTouchedCarriesTheRange) {
    // With the return flag off, the line has no "dm_ret = " prefix; the range is still the start
    // value 0,0,0,0.
    settings.anjian = {"按键", "dm_ret", false, "dm", "x", "y"};
    ChooseDialect(1);
    ShowPage(1);
    Type(kPictureNameEdit, "a");
    Click(kCodeButton);
    EXPECT_EQ(GetClipboardText(session_.Main()), "dm.FindPic(0,0,0,0,\"a.bmp\",\"101010\",0.9,0,x,y)");
}

// ---- Saving the picture -------------------------------------------------------

TEST_F(ImagePage, SavingWritesThePictureBytesToTheDesktopSilently) {
    const std::string picture = PatternBitmap(13, 7, 1);
    LoadPicture(picture);
    // An older file of that name is replaced.
    ASSERT_TRUE(WriteWholeFileAtomic(Desktop() + "按钮图.bmp", "old"));
    Type(kPictureNameEdit, "按钮图");
    // An empty result means no message box appeared.
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "");
    EXPECT_EQ(ReadWholeFile(Desktop() + "按钮图.bmp"), picture);

    // The name as typed, ".bmp" always appended.
    Type(kPictureNameEdit, "shot.bmp");
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "");
    EXPECT_EQ(ReadWholeFile(Desktop() + "shot.bmp.bmp"), picture);
    // Exactly two entries, so the save leaves nothing else on the desktop.
    EXPECT_EQ(DesktopEntries().size(), 2u);
}

TEST_F(ImagePage, SavingNeedsANameFirstAndThenAScreenshot) {
    // No screenshot, no name: the name is asked for first.
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "请输入保存图片名称");
    Type(kPictureNameEdit, "button");
    // The second click shows that, once a name is given, the missing picture is reported.
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "请先截图");
    EXPECT_TRUE(DesktopEntries().empty());
}

TEST_F(ImagePage, NamesThatAreNotOneDesktopFileAreRefusedAndWriteNothing) {
    LoadPicture(PatternBitmap(5, 5, 2));
    struct Case {
        const char* name;
        const char* message;
    };
    // "..\\x" and "C:\\Windows\\x" get the separator message; "a:b" and "what?" get the
    // invalid-characters message. Reserved names are refused whatever their case.
    const Case cases[] = {
        {"..\\x", "图片名称不能包含路径分隔符,请重新输入"},
        {"a/b", "图片名称不能包含路径分隔符,请重新输入"},
        {"C:\\Windows\\x", "图片名称不能包含路径分隔符,请重新输入"},
        {"a:b", "图片名称不能包含以下字符: < > : \" / \\ | ? * 及控制字符,请重新输入"},
        {"what?", "图片名称不能包含以下字符: < > : \" / \\ | ? * 及控制字符,请重新输入"},
        {"CON", "图片名称不能使用系统保留名称(如CON、NUL、COM1),请重新输入"},
        {"nul", "图片名称不能使用系统保留名称(如CON、NUL、COM1),请重新输入"},
    };
    // A folder above the desktop, which must not receive x.bmp from any of the names below.
    const fs::path outside = session_.desktop.FsPath().parent_path().parent_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(kPictureNameEdit, c.name);
        EXPECT_EQ(ClickForMessage(kSavePictureButton), c.message);
        EXPECT_TRUE(DesktopEntries().empty());
    }
    EXPECT_FALSE(fs::exists(outside / L"x.bmp"));
}

TEST_F(ImagePage, NamesWithDotsInsideAreSavedOnTheDesktop) {
    const std::string picture = PatternBitmap(5, 5, 4);
    LoadPicture(picture);
    // Two dots inside a name, with no separator, are accepted and saved under that name.
    for (const char* name : {"版本1..2", "a..b"}) {
        SCOPED_TRACE(name);
        Type(kPictureNameEdit, name);
        EXPECT_EQ(ClickForMessage(kSavePictureButton), "");
        EXPECT_EQ(ReadWholeFile(Desktop() + name + ".bmp"), picture);
    }
}

TEST_F(ImagePage, APictureThatCannotBeWrittenIsReportedAsNotSaved) {
    const std::string picture = PatternBitmap(5, 5, 3);
    LoadPicture(picture);

    // The name is taken by a folder.
    fs::create_directory(session_.desktop.FsPath() / L"taken.bmp");
    Type(kPictureNameEdit, "taken");
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "图片未保存,无法写入文件:" + Desktop() + "taken.bmp");
    // The failed save must leave the folder in place.
    EXPECT_TRUE(fs::is_directory(session_.desktop.FsPath() / L"taken.bmp"));

    // The desktop folder is not there (a redirected desktop that is offline).
    const std::string realDesktop = folders.desktopFolder;
    // The desktop global is pointed at a folder that does not exist, then restored below so the
    // last save uses the real desktop again.
    folders.desktopFolder = Desktop() + "gone\\";
    Type(kPictureNameEdit, "button");
    EXPECT_EQ(ClickForMessage(kSavePictureButton),
              "图片未保存,无法写入文件:" + Desktop() + "gone\\button.bmp");
    folders.desktopFolder = realDesktop;

    // The picture itself was not lost: saving under a free name still works.
    Type(kPictureNameEdit, "free");
    EXPECT_EQ(ClickForMessage(kSavePictureButton), "");
    EXPECT_EQ(ReadWholeFile(Desktop() + "free.bmp"), picture);
}

// ---- Live search --------------------------------------------------------------

TEST_F(ImagePage, SearchWithoutAScreenshotAsksForOneAndLeavesTheResult) {
    Type(kPictureResultBox, "before");
    EXPECT_EQ(ClickForMessage(kSearchButton), "请先截图");
    // The result box keeps its text when there is no picture to search for.
    EXPECT_EQ(Text(kPictureResultBox), "before");
}

TEST_F(ImagePage, SearchFindsTheScreenshotOnScreenWithTheTruncatedRange) {
    const std::string title = std::string("Tessel 3.0 作者：Ovand 大漠：") + kBuiltinComponentVersion;
    // The plug-in's path (the work folder) is set before the title shows its version.
    ASSERT_TRUE(PumpUntil([&] { return TextOf(session_.Main()) == title; }, 10000))
        << TextOf(session_.Main());

    const std::string picture = PatternBitmap(20, 12, 4);
    // The same bytes are written to screen.bmp in the work folder, loaded into the box, and shown
    // on screen at 700,400 as a 20 x 12 window.
    ASSERT_TRUE(WriteWholeFileAtomic(session_.work.Path() + "screen.bmp", picture));
    LoadPicture(picture);
    BitmapWindow shown(700, 400, picture);

    struct Case {
        std::array<const char*, 4> range;
        const char* result;
    };
    // Fractional range texts are truncated toward zero, so 700.7, 400.9 and 900.2 search from
    // 700,400 to 900. A result is the index line, then the coordinates; -1 means not found.
    const Case cases[] = {
        // 700.7 searches from 700, where the picture starts.
        {{"700.7", "400.9", "900.2", "600.6"}, "返回索引:0\r\nintX:700,intY:400"},
        {{"600", "300", "1000", "700"}, "返回索引:0\r\nintX:700,intY:400"},
        // From 701 the picture's first column lies outside the range.
        {{"701", "400", "900", "600"}, "返回索引:-1\r\nintX:-1,intY:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range[0]);
        SetRange(c.range[0], c.range[1], c.range[2], c.range[3]);
        EXPECT_EQ(ClickForMessage(kSearchButton), "");
        EXPECT_EQ(Text(kPictureResultBox), c.result);
    }
}

TEST_F(ImagePage, SearchWithoutThePluginObjectReportsNotFound) {
    LoadPicture(PatternBitmap(4, 4, 5));
    // The wait's result is not checked; the release below runs either way.
    PumpUntil([] { return plugin.IsCreated(); }, 10000);
    // The wrapper answers 0 without an object, which must not read as a find.
    plugin.Release();
    Click(kSearchButton);
    EXPECT_EQ(Text(kPictureResultBox), "返回索引:-1\r\nintX:-1,intY:-1");
}

// ---- Code generation ----------------------------------------------------------

TEST_F(ImagePage, GeneratedCodeGoesToTheClipboardInTheChosenDialect) {
    // For Lewan, the fourth field decides the "假" or "真" argument, as the change to clickWhenFound
    // below shows.
    settings.yiyuyan = {"易语言", "局_返回", true, "dm", "intX", "intY"};
    settings.anjian = {"按键", "dm_ret", false, "dm", "x", "y"};
    settings.lewan = {"乐玩", "ret", true, false, "lw", "px", "py"};

    // The parameter rows are filled when the author comes to the page.
    ShowPage(1);
    SetRange("0", "0", "800", "600");
    Type(kPictureNameEdit, "button");
    struct Case {
        int dialect;
        const char* line;
    };
    const Case cases[] = {
        {0, "局_返回 = dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY)"},
        {1, "dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,x,y)"},
        {2, "ret = lw.图色_找图(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,px,py,,,假,,,,)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ChooseDialect(c.dialect);
        // The clipboard is set to "stale" so that a line read back must have been copied by the
        // click.
        SetClipboardText(session_.Main(), "stale");
        // The result box is cleared so the confirmation text can be checked.
        Type(kPictureResultBox, "");
        EXPECT_EQ(ClickForMessage(kCodeButton), "");
        EXPECT_EQ(GetClipboardText(session_.Main()), c.line);
        EXPECT_EQ(Text(kPictureResultBox), "代码已复制到剪辑版");
    }

    // The line names what the summary shows, typed changes included.
    settings.lewan.clickWhenFound = true;
    ChooseDialect(2);
    Type(kPictureDeltaEdit, "050505");
    Type(kPictureSimilarityEdit, "0.8");
    Type(kPictureDirectionEdit, "3");
    Type(kPictureNameEdit, "icon.bmp");
    SetRange("1.5", "2", "3", "4");
    Click(kCodeButton);
    EXPECT_EQ(GetClipboardText(session_.Main()),
              "ret = lw.图色_找图(1.5,2,3,4,\"icon.bmp.bmp\",\"050505\",0.8,3,px,py,,,真,,,,)");
}

TEST_F(ImagePage, CodeNeedsAPictureNameAndLeavesTheClipboardAlone) {
    SetClipboardText(session_.Main(), "unchanged");
    Type(kPictureResultBox, "before");
    // Without a name, only the message box appears; neither the clipboard nor the result box
    // changes.
    EXPECT_EQ(ClickForMessage(kCodeButton), "请先设置图片保存名称");
    EXPECT_EQ(GetClipboardText(session_.Main()), "unchanged");
    EXPECT_EQ(Text(kPictureResultBox), "before");
}

// ---- The overlay from the page ----------------------------------------------------

TEST_F(ImagePage, ScreenshotButtonOpensTheOverlayModallyAndFillsThePictureBox) {
    // The screenshot needs the plug-in object, so the test waits until it exists.
    ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 10000));
    const std::string picture = PatternBitmap(40, 30, 6);
    BitmapWindow shown(700, 400, picture);
    HWND main = session_.Main();
    // The flags are written on the driver thread and read only after it has been joined.
    std::atomic<bool> mainVisible{false};
    std::atomic<bool> mainEnabled{true};
    std::atomic<bool> ownerless{false};
    {
        OverlayDriver driver(main, [&](HWND overlay) {
            mainVisible = IsWindowVisible(main) != FALSE;
            mainEnabled = IsWindowEnabled(main) != FALSE;
            ownerless = GetWindow(overlay, GW_OWNER) == nullptr && GetParent(overlay) == nullptr;
            DragAndConfirm(overlay, {705, 405}, {725, 420});
        });
        // The click blocks in the overlay's modal loop until the driver closes it; leaving the
        // block joins the driver.
        Click(kScreenshotButton);
    }
    // captureMode records which button opened the overlay.
    EXPECT_EQ(captureMode, CaptureMode::Screenshot);
    EXPECT_TRUE(mainVisible);
    // MainWindow stays visible but is disabled while the overlay is open, and it is enabled again
    // afterwards.
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(ownerless);
    EXPECT_TRUE(IsWindowEnabled(main));
    // The cut-out picture is saved as screen.bmp in the work folder, and the box must hold exactly
    // the bytes of that file.
    const std::optional<std::string> file = ReadWholeFile(session_.work.Path() + "screen.bmp");
    ASSERT_TRUE(file.has_value());
    const std::vector<uint8_t> held = GetPictureBytes(Control(kPictureBox));
    EXPECT_EQ(std::string(held.begin(), held.end()), *file);

    // What was cut out is what the search then finds, where it was cut.
    SetRange("0", "0", "1280", "800");
    Click(kSearchButton);
    // The test expects the find at 706,406, one pixel right of and below the drag start 705,405.
    EXPECT_EQ(Text(kPictureResultBox), "返回索引:0\r\nintX:706,intY:406");
}

TEST_F(ImagePage, RangeButtonFillsTheRangeEditsAndTheSummary) {
    HWND main = session_.Main();
    std::atomic<bool> mainVisible{false};
    {
        OverlayDriver driver(main, [&](HWND overlay) {
            mainVisible = IsWindowVisible(main) != FALSE;
            DragAndConfirm(overlay, {520, 330}, {600, 400});
        });
        Click(kPictureRangeButton);
    }
    // The range button opens the overlay in range mode and leaves MainWindow visible.
    EXPECT_EQ(captureMode, CaptureMode::Range);
    EXPECT_TRUE(mainVisible);
    // The drag's two corners fill the four range edits, and the summary row mirrors them.
    EXPECT_EQ(Text(kRangeLeftEdit) + "," + Text(kRangeTopEdit) + "," + Text(kRangeRightEdit) + "," +
                  Text(kRangeBottomEdit),
              "520,330,600,400");
    EXPECT_EQ(Text(kSummaryRangeLabel), "520,330,600,400");
}

}  // namespace
