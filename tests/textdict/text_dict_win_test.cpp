/*
 * Drives the app's text-dictionary window end to end on Windows. TextScene paints the practice
 * target's pixels in a topmost window at the screen's top-left. The tests box or type a range,
 * pick the ink colour, cut and label pieces and add them, then read with 识别 and 找字. They also save
 * the dictionary, read copied code lines back through the plugin, and round-trip a scheme through
 * the library window. MessageBoxWatcher catches dialogs, so an empty text means no message
 * appeared. Each test gets a fresh RunningApp and scene, and TearDown closes leftover overlay and
 * dictionary windows.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "overlay/capture_overlay_win.h"
#include "platform/file_io.h"
#include "platform/text_win.h"
#include "plugin/dm_plugin.h"
#include "resources/cursor_files.h"
#include "settings/settings.h"
#include "tests/support/gui_win.h"
#include "tests/support/window_size_win.h"
#include "text/glyph_dict.h"
#include "colour/code_gen.h"
#include "library/code_reader.h"
#include "library/library_layout.h"
#include "library/library_win.h"
#include "platform/similarity_text.h"
#include "colour/text_code.h"
#include "textdict/text_dict_layout.h"
#include "textdict/text_results.h"
#include "textdict/text_dict_win.h"
#include "tools/demo_text_font.h"

namespace {

constexpr wchar_t kSceneClass[] = L"TesselTextDictTestScene";
// The practice target's text look, painted by a topmost window at the
// screen's top-left corner, so screen and client coordinates agree.
constexpr char kInkFormat[] = "1428A0-101010";

class TextScene {
public:
    TextScene() {
        // Base colour first, then the plain and textured panels, then the ink last, so text always
        // sits on top of its panel.
        pixels_.assign(static_cast<size_t>(kWidth) * kHeight, 0xECF0F5);
        Fill(demo::kPlainLeft, demo::kPlainTop, demo::kPlainWidth, demo::kPlainHeight, 0xFFFFFF);
        for (int y = 0; y < demo::kTexturedHeight; ++y)
            for (int x = 0; x < demo::kTexturedWidth; ++x)
                Set(demo::kTexturedLeft + x, demo::kTexturedTop + y,
                    demo::TextureDarkAt(x, y) ? Rgb(demo::kTextureDark) : Rgb(demo::kTextureLight));
        for (const demo::TextLine& line : demo::kTextLines)
            demo::ForEachInkPixel(line, [&](int x, int y) { Set(x, y, Rgb(demo::kInk)); });
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kSceneClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassExW(&wc);
        // Topmost keeps the scene above the app so captures see it whole. The no-activate style,
        // together with SW_SHOWNA, leaves the app's main window active.
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kSceneClass, L"scene",
                                WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
        // Set only after creation, so early messages see a null self; Proc checks for that and
        // falls back to DefWindowProcW.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        // Gives the window time to receive WM_PAINT before any test captures the screen.
        PumpFor(150);
    }
    // Each test's scene registers the class again. The repeat registration fails because the class
    // already exists, and CreateWindowExW uses the registered one.
    ~TextScene() { DestroyWindow(hwnd_); }

private:
    static constexpr int kWidth = demo::kClientWidth;
    static constexpr int kHeight = demo::kClientHeight;
    // The scene's colours are COLORREF (0x00BBGGRR); the DIB wants 0x00RRGGBB.
    static uint32_t Rgb(uint32_t colourRef) {
        // Swaps the red and blue bytes: 0x00332211 becomes 0x00112233.
        return ((colourRef & 0xFF) << 16) | (colourRef & 0xFF00) | ((colourRef >> 16) & 0xFF);
    }
    void Set(int x, int y, uint32_t colour) { pixels_[static_cast<size_t>(y) * kWidth + x] = colour; }
    void Fill(int left, int top, int w, int h, uint32_t colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) Set(x, y, colour);
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TextScene*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = kWidth;
            // A negative height makes the DIB top-down, so row 0 of pixels_ is the top screen row.
            info.bmiHeader.biHeight = -kHeight;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, self->pixels_.data(), &info,
                              DIB_RGB_COLORS);
            EndPaint(hwnd, &paint);
            return 0;
        }
        // Reports the background as erased, so the client area is only ever painted from pixels_.
        if (msg == WM_ERASEBKGND) return 1;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    std::vector<uint32_t> pixels_;
    HWND hwnd_ = nullptr;
};

// Packs x in the low word and y in the high word, the form mouse messages carry.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

HWND OverlayHwnd() {
    CaptureOverlay* overlay = CaptureOverlay::Current();
    return overlay ? overlay->Hwnd() : nullptr;
}

HWND Item(HWND window, const char* name) {
    // Looks the control's id up by name in the dictionary window's control table.
    return GetDlgItem(window, ControlIdOf(std::vector<ControlTable>{TextDictControls()}, name));
}

std::string Cell(HWND grid, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    // Reads at most 255 characters of one grid cell.
    SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return ToUtf8(text);
}

int Rows(HWND grid) { return static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0)); }

// The range of a practice line with a margin of two pixels, as "l,t,r,b".
std::string RangeOf(const demo::TextLine& line) {
    // Left and top move out by two, right and bottom by one: the same corners BoxLine drags
    // between.
    const demo::LineBox box = demo::BoxOf(line);
    return std::to_string(box.left - 2) + "," + std::to_string(box.top - 2) + "," +
           std::to_string(box.right + 1) + "," + std::to_string(box.bottom + 1);
}

class TextDictWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        // Waits up to 15 seconds for the plugin to exist before any step uses it.
        ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 15000));
        // Writes every cursor file into the plugin folder, each atomically.
        for (const CursorFile& file : CursorFiles()) {
            std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            ASSERT_TRUE(
                WriteWholeFileAtomic(session.UsedFolders().pluginFolder + std::string(file.name), bytes));
        }
        // Away from the practice text, which the frozen screen must show whole.
        SetWindowPos(session.Main(), nullptr, 600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetCursorPos(700, 600);
        PumpFor(50);
    }
    void TearDown() override {
        // The overlay goes first, then the dictionary window, so no window from this test survives
        // into the next.
        if (HWND overlay = OverlayHwnd()) DestroyWindow(overlay);
        if (HWND window = FindTextDictWindow()) DestroyWindow(window);
        PumpFor(20);
    }

    // "文字" → "框选文字", a box dragged over the line, Enter: the window.
    HWND BoxLine(const demo::TextLine& line) {
        EXPECT_TRUE(ChooseMenuItem(session.Main(), "框选文字"));
        PumpFor(50);
        HWND overlay = OverlayHwnd();
        if (overlay == nullptr) return nullptr;
        EXPECT_EQ(captureMode, CaptureMode::TextBox);
        // While the overlay is up, the main window must be hidden.
        EXPECT_FALSE(IsWindowVisible(session.Main()));
        const demo::LineBox box = demo::BoxOf(line);
        // Moves, presses, drags and releases, then presses Enter to finish. Screen and overlay
        // coordinates agree because the scene is at the screen origin.
        SendMessageW(overlay, WM_MOUSEMOVE, 0, At(box.left - 2, box.top - 2));
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, At(box.left - 2, box.top - 2));
        SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, At(box.right + 1, box.bottom + 1));
        SendMessageW(overlay, WM_LBUTTONUP, 0, At(box.right + 1, box.bottom + 1));
        SendMessageW(overlay, WM_KEYDOWN, VK_RETURN, 1);
        PumpFor(50);
        EXPECT_FALSE(IsWindow(overlay));
        return FindTextDictWindow();
    }

    // The range typed into the window and captured through the component.
    void Capture(HWND window, const demo::TextLine& line) {
        SetWindowTextUtf8(Item(window, kTextRangeEdit), RangeOf(line));
        MessageBoxWatcher none;
        ClickButton(Item(window, kCaptureRangeButton));
        EXPECT_EQ(none.Text(), "");
    }

    void Click(HWND window, bool binarised, int x, int y) {
        // Maps a pixel of the original or the binarised picture to the client point where the
        // window shows it.
        const POINT at = TextDictPixelPoint(window, binarised, x, y);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(at.x, at.y));
        SendMessageW(window, WM_LBUTTONUP, 0, At(at.x, at.y));
    }

    // Labels the pieces and adds them; the message shown, if any.
    std::string Add(HWND window, const std::string& labels) {
        SetWindowTextUtf8(Item(window, kLabelsEdit), labels);
        MessageBoxWatcher watcher;
        ClickButton(Item(window, kAddToDictButton));
        return watcher.Text();
    }

    std::string Read(HWND window) {
        MessageBoxWatcher none;
        ClickButton(Item(window, kRecogniseButton));
        EXPECT_EQ(none.Text(), "");
        const std::string result = TextOf(Item(window, kTextResultEdit));
        // Keeps only the first line of the result edit.
        return result.substr(0, result.find("\r\n"));
    }

    std::string Hint(HWND window) { return TextOf(Item(window, kTextHintLabel)); }

    RunningApp session;
    TextScene scene;
};

// The road: box the digits, pick their colour, label them, add them, and
// 识别 reads the other numbers of the practice target exactly.
TEST_F(TextDictWinTest, ADictionaryMadeFromTheDigitsReadsTheOtherNumbers) {
    // An empty dictionary file, used last: 保存 writes to it.
    const std::string path = session.work.Path() + "数字.txt";
    // An empty file remembered with no colour format, so the window opens on it with an empty
    // format, and 保存 writes to it.
    ASSERT_TRUE(WriteWholeFileAtomic(path, ""));
    ASSERT_TRUE(SaveTextDictMemory(session.UsedFolders().workFolder, {path, ""}));
    HWND window = BoxLine(demo::kDigitsLine);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(session.Main())) << "the main window is back";
    EXPECT_EQ(TextOf(Item(window, kTextRangeEdit)), RangeOf(demo::kDigitsLine));
    EXPECT_EQ(TextOf(Item(window, kColourFormatEdit)), "");

    // The first ink pixel of "0": row 0, column 1 of the glyph, inside the margin.
    Click(window, false, 3, 2);
    // One click gives the ink colour with the default tolerance.
    EXPECT_EQ(TextOf(Item(window, kColourFormatEdit)), kInkFormat);
    HWND colours = Item(window, kColourGrid);
    ASSERT_EQ(Rows(colours), 1);
    EXPECT_EQ(Cell(colours, 0, 0), "1428A0");
    EXPECT_EQ(Cell(colours, 0, 1), "101010");
    // rfind at position 0 checks that the hint starts with this text.
    EXPECT_EQ(Hint(window).rfind("字块 10 个，字符 0 个", 0), 0u) << Hint(window);

    // Nine labels for ten pieces are refused with both counts, and nothing is added, so the next
    // Add with ten labels is taken.
    EXPECT_EQ(Add(window, "012345678"),
              "“字符”有 9 个，切出的字块有 10 块，数目不同。可合并、切开或删除字块，一块多字时用空格分开。");
    EXPECT_EQ(Add(window, "0123456789"), "");
    HWND dict = Item(window, kDictGrid);
    ASSERT_EQ(Rows(dict), 10);
    EXPECT_EQ(Cell(dict, 0, 0), "0");
    EXPECT_EQ(Cell(dict, 9, 0), "9");
    // Column 1 shows the glyph as width × height.
    EXPECT_EQ(Cell(dict, 1, 1), "5×9");
    // Column 3 is the look-alike warning, empty at similarity 1.0.
    EXPECT_EQ(Cell(dict, 3, 3), "") << "no look-alikes at 1.0";

    EXPECT_EQ(Read(window), "识别：0123456789");
    Capture(window, demo::kNumberLine);
    // Glyphs taught from the digits line read a different line of digits.
    EXPECT_EQ(Read(window), "识别：802731");
    Capture(window, demo::kTexturedNumber);
    EXPECT_EQ(Read(window), "识别：4096") << "on the textured panel too";

    // 找字 boxes the word it finds.
    SetWindowTextUtf8(Item(window, kFindTextEdit), "96");
    ClickButton(Item(window, kFindTextButton));
    const demo::LineBox box = demo::BoxOf(demo::kTexturedNumber);
    EXPECT_EQ(TextOf(Item(window, kTextResultEdit)),
              "找到：96 序号 0 位置 " + std::to_string(box.left + 14) + "," + std::to_string(box.top));

    // Saved, and the copied lines of each dialect read the other number
    // through the component.
    {
        MessageBoxWatcher none;
        ClickButton(Item(window, kSaveDictButton));
        EXPECT_EQ(none.Text(), "");
    }
    SetWindowTextUtf8(Item(window, kFindTextEdit), "");
    Capture(window, demo::kNumberLine);
    // Each of the three dialects writes code lines. ReadTextCode parses them, and the plugin loads
    // the saved file into dictionary 0 and reads the range.
    for (int dialect = 0; dialect < 3; ++dialect) {
        SelectDialect(dialect);
        SetClipboardText(window, "");
        ClickButton(Item(window, kCopyTextCodeButton));
        const std::string lines = GetClipboardText(window);
        const TextCodeRead read = ReadTextCode(lines);
        ASSERT_EQ(read.message, "") << lines;
        EXPECT_EQ(read.values.dictFile, path) << lines;
        EXPECT_EQ(read.values.format, kInkFormat) << lines;
        const std::optional<SearchRect> range = ReadRangeText(read.values.range);
        ASSERT_TRUE(range) << lines;
        // Clears dictionary 0 first, so each pass reads with the file just named, not with one
        // left from the pass before.
        plugin.ClearDict(0);
        EXPECT_EQ(plugin.SetDict(0, read.values.dictFile), 1) << lines;
        EXPECT_EQ(plugin.Ocr(range->left, range->top, range->right, range->bottom, read.values.format,
                             SimilarityOfText(read.values.similarity)),
                  "802731")
            << lines;
    }
    // 粘贴代码 reads the lines back into the window.
    SetWindowTextUtf8(Item(window, kColourFormatEdit), "");
    SetWindowTextUtf8(Item(window, kTextRangeEdit), "");
    {
        MessageBoxWatcher none;
        ClickButton(Item(window, kPasteTextCodeButton));
        EXPECT_EQ(none.Text(), "");
    }
    EXPECT_EQ(TextOf(Item(window, kColourFormatEdit)), kInkFormat);
    EXPECT_EQ(TextOf(Item(window, kTextRangeEdit)), RangeOf(demo::kNumberLine));
    EXPECT_EQ(Read(window), "识别：802731");
}

// "3" and "8" touch: cut apart at the column between them.
TEST_F(TextDictWinTest, AJoinedPairIsCut) {
    // Opens the window directly, with no box and no colour set, so the range and format are typed.
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "字库…"));
    HWND window = FindTextDictWindow();
    ASSERT_NE(window, nullptr);
    Capture(window, demo::kJoinedPair);
    SetWindowTextUtf8(Item(window, kColourFormatEdit), kInkFormat);
    EXPECT_EQ(Hint(window).rfind("字块 1 个", 0), 0u) << Hint(window);
    // "8" starts five columns after "3", two after the margin.
    Click(window, true, 2 + 5, 4);
    {
        MessageBoxWatcher none;
        ClickButton(Item(window, kCutButton));
        EXPECT_EQ(none.Text(), "");
    }
    EXPECT_EQ(Hint(window).rfind("字块 2 个", 0), 0u) << Hint(window);
    EXPECT_EQ(Add(window, "38"), "");
    HWND dict = Item(window, kDictGrid);
    ASSERT_EQ(Rows(dict), 2);
    EXPECT_EQ(Cell(dict, 0, 1), "5×9");
    EXPECT_EQ(Cell(dict, 1, 1), "5×9");
    EXPECT_EQ(Read(window), "识别：38");

    // A cut at a piece's edge is refused with a message.
    Click(window, true, 2, 4);
    MessageBoxWatcher watcher;
    ClickButton(Item(window, kCutButton));
    EXPECT_NE(watcher.Text().find("字块内部"), std::string::npos) << watcher.Text();
}

// 川 falls into three strokes: joined again, labelled with the other words.
TEST_F(TextDictWinTest, ASplitGlyphIsJoined) {
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "字库…"));
    HWND window = FindTextDictWindow();
    ASSERT_NE(window, nullptr);
    Capture(window, demo::kWordsLine);
    SetWindowTextUtf8(Item(window, kColourFormatEdit), kInkFormat);
    EXPECT_EQ(Hint(window).rfind("字块 6 个", 0), 0u) << Hint(window);
    // The first stroke of 川: after 上 (11), 下 (11), two gaps and a space.
    const int chuan = 2 + 11 + 2 + 11 + 2 + demo::kSpaceWidth;
    Click(window, true, chuan, 12);
    // Each join merges the selected piece with the next, so two joins put 川's three strokes
    // together: 6 pieces become 4.
    ClickButton(Item(window, kJoinButton));
    ClickButton(Item(window, kJoinButton));
    EXPECT_EQ(Hint(window).rfind("字块 4 个", 0), 0u) << Hint(window);
    EXPECT_EQ(Add(window, "上下川口"), "");
    // Row 2 is 川, the third label.
    EXPECT_EQ(Cell(Item(window, kDictGrid), 2, 1), "11×11");
    Capture(window, demo::kTexturedWords);
    EXPECT_EQ(Read(window), "识别：川口");
}

TEST_F(TextDictWinTest, BadFormatsAndFilesGetTheirMessagesAndLoseNothing) {
    // A dictionary file with a bad line, remembered as the one used last.
    const std::string folder = session.work.Path() + "字库目录";
    ASSERT_TRUE(CreateDirectoryW(ToWide(folder).c_str(), nullptr));
    const std::string path = folder + "\\数字.txt";
    // Two lines: the first is rejected for its bad field and the second is kept, leaving one row.
    ASSERT_TRUE(WriteWholeFileAtomic(path, "0000$坏$0.0.0$11\r\nFFE$1$0.0.11$11\r\n"));
    // A remembered colour format that is not hex is shown in the hint rather than dropped.
    ASSERT_TRUE(SaveTextDictMemory(session.UsedFolders().workFolder, {path, "GGHHII"}));
    HWND window = nullptr;
    {
        MessageBoxWatcher watcher;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "字库…"));
        window = FindTextDictWindow();
        // The load problem, naming the file, is reported while the window opens.
        EXPECT_NE(watcher.Text().find("数字.txt"), std::string::npos) << watcher.Text();
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Rows(Item(window, kDictGrid)), 1) << "the good line is used";
    EXPECT_NE(TextOf(Item(window, kDictFileLabel)).find("数字.txt"), std::string::npos);
    EXPECT_NE(Hint(window).find("GGHHII"), std::string::npos) << Hint(window);

    Capture(window, demo::kDigitsLine);
    // Each bad format is echoed in the hint, and 识别 refuses it with a message naming it.
    for (const char* format : {"GGHHII", "10.20.30-1.2.3", "1428A0-10101"}) {
        SetWindowTextUtf8(Item(window, kColourFormatEdit), format);
        EXPECT_NE(Hint(window).find(format), std::string::npos) << Hint(window);
        MessageBoxWatcher watcher;
        ClickButton(Item(window, kRecogniseButton));
        EXPECT_NE(watcher.Text().find(format), std::string::npos) << watcher.Text();
    }
    // A label the dictionary cannot hold is refused before anything is added.
    SetWindowTextUtf8(Item(window, kColourFormatEdit), kInkFormat);
    // The dictionary file uses "$" between fields, and a "$" label is refused before any glyph is
    // added, so the row count stays at 1.
    EXPECT_NE(Add(window, "0 1 2 3 4 5 6 7 8 $"), "");
    EXPECT_EQ(Rows(Item(window, kDictGrid)), 1);

    // A file that cannot be written is named, and the glyphs stay.
    EXPECT_EQ(Add(window, "0123456789"), "");
    // The one kept line plus ten digits.
    ASSERT_EQ(Rows(Item(window, kDictGrid)), 11);
    // The folder is gone (a removed drive, say).
    ASSERT_TRUE(DeleteFileW(ToWide(path).c_str()));
    ASSERT_TRUE(RemoveDirectoryW(ToWide(folder).c_str()));
    {
        MessageBoxWatcher watcher;
        ClickButton(Item(window, kSaveDictButton));
        EXPECT_NE(watcher.Text().find("数字.txt"), std::string::npos) << watcher.Text();
    }
    // With the folder back, the glyphs are still there and the label is still marked unsaved, so
    // the save succeeds.
    ASSERT_TRUE(CreateDirectoryW(ToWide(folder).c_str(), nullptr));
    EXPECT_EQ(Rows(Item(window, kDictGrid)), 11);
    EXPECT_NE(TextOf(Item(window, kDictFileLabel)).find(" *"), std::string::npos) << "still unsaved";
    {
        MessageBoxWatcher none;
        ClickButton(Item(window, kSaveDictButton));
        EXPECT_EQ(none.Text(), "");
    }
    EXPECT_EQ(ReadDictFile(path).dict.glyphs.size(), 11u);
    // The save also remembers the colour format in use.
    EXPECT_EQ(ReadTextDictMemory(session.UsedFolders().workFolder).colourFormat, kInkFormat);
}

// Answers the library's name box with its offered name.
class NameBoxAccepter {
public:
    // Polls for the name box in this process every 10 ms, up to 500 times, and posts IDOK once.
    // The destructor sets stop_ and joins, so the thread never outlives the object.
    NameBoxAccepter()
        : thread_([this] {
              for (int i = 0; i < 500 && !stop_; ++i) {
                  if (HWND box = FindProcessWindow(GetCurrentProcessId(), kNameBoxClass)) {
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(10);
              }
          }) {}
    ~NameBoxAccepter() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// "保存到方案库" keeps the range, format, similarity and dictionary file;
// the library lists the entry, "复制代码" there writes its lines, and "载入"
// opens it back in the window, which reads the number again.
TEST_F(TextDictWinTest, TheLibraryKeepsTextSchemesAndOpensThemBack) {
    const std::string path = session.work.Path() + "数字.txt";
    ASSERT_TRUE(WriteWholeFileAtomic(path, ""));
    ASSERT_TRUE(SaveTextDictMemory(session.UsedFolders().workFolder, {path, kInkFormat}));
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "字库…"));
    HWND window = FindTextDictWindow();
    ASSERT_NE(window, nullptr);
    Capture(window, demo::kDigitsLine);
    ASSERT_EQ(Add(window, "0123456789"), "");
    Capture(window, demo::kNumberLine);
    SetWindowTextUtf8(Item(window, kTextSimilarityEdit), "0.95");
    {
        // The unsaved glyphs are saved first (Yes), then the name is taken.
        MessageBoxWatcher question(IDYES);
        NameBoxAccepter name;
        ClickButton(Item(window, kSaveTextSchemeButton));
        EXPECT_NE(question.Text().find("是否保存"), std::string::npos) << question.Text();
    }
    EXPECT_EQ(ReadDictFile(path).dict.glyphs.size(), 10u);
    // "文字1" is the offered name that NameBoxAccepter accepted.
    const LibraryEntry* entry = FindEntry(schemeLibrary, "文字1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, EntryKind::Text);
    EXPECT_EQ(entry->range, RangeOf(demo::kNumberLine));
    EXPECT_EQ(entry->colours, kInkFormat);
    EXPECT_EQ(entry->similarity, "0.95");
    EXPECT_EQ(entry->dictFile, path);
    // The entry must produce code lines that contain a call.
    const std::optional<std::string> lines = EntryCodeLine(*entry, activeCodeSettings);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(ReadTextCode(*lines).hasCall) << *lines;

    // Loaded from the library window into a fresh window 字库.
    DestroyWindow(window);
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "打开方案库"));
    HWND library = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(library, nullptr);
    HWND grid = GetDlgItem(library, ControlIdOf(std::vector<ControlTable>{LibraryControls()}, kLibraryGrid));
    ASSERT_EQ(Rows(grid), 1);
    EXPECT_EQ(Cell(grid, 0, 1), "文字");
    LVITEMW state{};
    // Selects and focuses row 0, the entry that 载入 opens.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(grid, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    ClickButton(
        GetDlgItem(library, ControlIdOf(std::vector<ControlTable>{LibraryControls()}, kLibraryLoadButton)));
    window = FindTextDictWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(Item(window, kTextRangeEdit)), RangeOf(demo::kNumberLine));
    EXPECT_EQ(TextOf(Item(window, kTextSimilarityEdit)), "0.95");
    // The ten glyphs come back from the entry's dictionary file.
    EXPECT_EQ(Rows(Item(window, kDictGrid)), 10);
    EXPECT_EQ(Read(window), "识别：802731");
    DestroyWindow(library);
}

// At the desktop's scale, opened for a main window near the screen's right
// edge.
TEST(Scaling, TheTextDictWindowFitsTheWorkAreaAndFollowsItsSize) {
    // Has its own app and no scene; only the window's size and place are checked.
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(session.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    // 300 pixels from the work area's right edge, so a window opened beside the main window would
    // run off the screen unless it is fitted to the work area.
    SetWindowPos(session.Main(), nullptr, monitor.rcWork.right - 300, monitor.rcWork.top + 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "字库…"));
    HWND window = FindTextDictWindow();
    ASSERT_NE(window, nullptr);
    // TextDictPictureRoom reports the picture's room, which must follow the window's size.
    ExpectFitsTheWorkAreaAndFollowsItsSize(window, session.Main(),
                                           [window] { return TextDictPictureRoom(window); });
    DestroyWindow(window);
}

}  // namespace
