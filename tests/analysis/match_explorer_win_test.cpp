#include "analysis/match_explorer_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "analysis/explorer_layout.h"
#include "colour/colour_layout.h"
#include "platform/file_io.h"
#include "platform/text_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "colour/colour_page_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/dm_plugin.h"
#include "tests/support/gui_win.h"

namespace {

HWND ExplorerControl(HWND explorer, std::string_view name) {
    return GetDlgItem(explorer, ControlIdOf(std::vector<ControlTable>{ExplorerControls()}, name));
}

std::string GridCell(HWND grid, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return ToUtf8(text);
}

// Red-green pairs at (2, 1) and (7, 1) exactly and at (2, 4) with the green
// 31 off, in a grey frame standing for the range 100,200,111,205.
Picture PairsFrame() {
    Picture frame{12, 6, std::vector<uint32_t>(72, 0x808080)};
    for (auto [x, y] : {std::pair{2, 1}, {7, 1}, {2, 4}}) {
        frame.pixels[y * 12 + x] = 0xFF0000;
        frame.pixels[y * 12 + x + 1] = 0x00FF00;
    }
    frame.pixels[4 * 12 + 3] = 0x00E000;
    return frame;
}

ExplorerTarget PairScheme(int step) {
    ExplorerTarget target;
    target.title = "方案 1";
    target.range = {100, 200, 111, 205};
    target.firstColour = "FF0000";
    target.offsetColours = "1|0|00FF00";
    target.step = step;
    return target;
}

TEST(MatchExplorerWindow, RecountsAsTheSimilarityChangesAndKeepsTheTestImages) {
    explorerTestImages.clear();
    HWND explorer = OpenMatchExplorer(nullptr, PairScheme(100), PairsFrame(), {});
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(TextOf(explorer), kExplorerCaption);
    HWND count = ExplorerControl(explorer, kExplorerCountLabel);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(count) == "匹配数：2"; })) << TextOf(count);
    HWND unique = ExplorerControl(explorer, kExplorerUniqueLabel);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(unique) == "唯一区间：无"; })) << TextOf(unique);
    EXPECT_EQ(TextOf(ExplorerControl(explorer, kExplorerVerdictLabel)), "结论：不唯一，共 2 处");
    EXPECT_EQ(TextOf(ExplorerControl(explorer, kExplorerTimingLabel)).rfind("耗时：", 0), 0u);
    HWND grid = ExplorerControl(explorer, kExplorerMatchGrid);
    EXPECT_EQ(GridCell(grid, 0, 1), "102,201");
    EXPECT_EQ(GridCell(grid, 1, 1), "107,201");
    EXPECT_EQ(GridCell(grid, 1, 2), "100%，色差 0");

    // Typing a similarity moves the slider and recounts.
    HWND edit = ExplorerControl(explorer, kExplorerSimilarityEdit);
    SetWindowTextUtf8(edit, "0.8");
    ASSERT_TRUE(PumpUntil([&] { return TextOf(count) == "匹配数：3"; })) << TextOf(count);
    EXPECT_EQ(SendMessageW(ExplorerControl(explorer, kExplorerSlider), TBM_GETPOS, 0, 0), 80);
    EXPECT_EQ(GridCell(grid, 2, 2), "100%，色差 31");
    // The slider writes the edit.
    SendMessageW(ExplorerControl(explorer, kExplorerSlider), TBM_SETPOS, TRUE, 95);
    SendMessageW(explorer, WM_HSCROLL, TB_THUMBPOSITION,
                 reinterpret_cast<LPARAM>(ExplorerControl(explorer, kExplorerSlider)));
    EXPECT_EQ(TextOf(edit), "0.95");
    ASSERT_TRUE(PumpUntil([&] { return TextOf(count) == "匹配数：2"; })) << TextOf(count);

    // The set of test images outlives the window; a file that is gone shows
    // as unreadable and is left where it was.
    TempFolder folder;
    explorerTestImages.push_back(CapturedImage("当前画面 1", PairsFrame(), FramePlace{100, 200}));
    TestImage gone = AddedFile(folder.Path() + "gone.bmp");
    gone.checked = true;  // read before; gone since
    explorerTestImages.push_back(gone);
    DestroyWindow(explorer);
    explorer = OpenMatchExplorer(nullptr, PairScheme(100), PairsFrame(), {});
    HWND images = ExplorerControl(explorer, kExplorerImageGrid);
    ASSERT_TRUE(PumpUntil([&] {
        return ListView_GetItemCount(images) == 2 && GridCell(images, 1, 1) == kUnreadableImage;
    })) << GridCell(images, 1, 1);
    EXPECT_EQ(GridCell(images, 0, 1), "2");
    EXPECT_EQ(GridCell(images, 0, 2), "102,201");
    EXPECT_EQ(GridCell(images, 1, 1), kUnreadableImage);
    // One explorer at a time: opening again takes the new target.
    EXPECT_EQ(OpenMatchExplorer(nullptr, PairScheme(80), PairsFrame(), {}), explorer);
    ASSERT_TRUE(
        PumpUntil([&] { return TextOf(ExplorerControl(explorer, kExplorerCountLabel)) == "匹配数：3"; }));
    DestroyWindow(explorer);
    explorerTestImages.clear();
}

// A large light card that nearly matches wherever the frame is light: the
// matches come first and say there are more than are listed, then the
// interval (no similarity makes the card unique).
TEST(MatchExplorerWindow, AnswersForACardThatNearlyMatchesEverywhere) {
    explorerTestImages.clear();
    Picture frame{640, 400, std::vector<uint32_t>(640 * 400, 0xF4F4F4)};
    for (int y = 0; y < 400; y += 7) {
        for (int x = (y * 13) % 5; x < 640; x += 3) frame.pixels[static_cast<size_t>(y) * 640 + x] = 0x505050;
    }
    ExplorerTarget target;
    target.isPicture = true;
    target.title = "找图图片";
    target.range = {0, 0, 639, 399};
    target.picture = Picture{160, 100, std::vector<uint32_t>(160 * 100, 0xFFFFFF)};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) target.picture.pixels[static_cast<size_t>(y) * 160 + x] = 0x808080;
    }
    target.allowance = {0x10, 0x10, 0x10};
    target.step = 90;
    HWND explorer = OpenMatchExplorer(nullptr, target, frame, {});
    ASSERT_NE(explorer, nullptr);
    HWND count = ExplorerControl(explorer, kExplorerCountLabel);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(count) == "匹配数：超过 200"; })) << TextOf(count);
    EXPECT_EQ(TextOf(ExplorerControl(explorer, kExplorerVerdictLabel)), "结论：不唯一，超过 200 处");
    HWND grid = ExplorerControl(explorer, kExplorerMatchGrid);
    EXPECT_EQ(ListView_GetItemCount(grid), 201);
    EXPECT_EQ(GridCell(grid, 0, 1), "0,0");
    HWND unique = ExplorerControl(explorer, kExplorerUniqueLabel);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(unique) == "唯一区间：无"; })) << TextOf(unique);
    DestroyWindow(explorer);
}

TEST(MatchExplorerWindow, ReadsBmpAndPngFilesAndRefusesOthers) {
    TempFolder folder;
    // A 1 × 1 PNG of pure red.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                                 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + "red.png",
                                     std::string(reinterpret_cast<const char*>(png), sizeof png)));
    const auto red = ReadImageFile(folder.Path() + "red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width, 1);
    EXPECT_EQ(red->pixels.at(0), 0xFF0000u);
    ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + "bad.png", "not a picture"));
    ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + "bad.bmp", "BM not a picture"));
    EXPECT_FALSE(ReadImageFile(folder.Path() + "bad.png"));
    EXPECT_FALSE(ReadImageFile(folder.Path() + "bad.bmp"));
    EXPECT_FALSE(ReadImageFile(folder.Path() + "missing.bmp"));
    EXPECT_EQ(ReadWholeFile(folder.Path() + "bad.png"), "not a picture");
}

// The explorer's own box takes what the live test reads as a similarity and
// nothing else: the slider stays, the box says why, and "应用到相似度" names
// the text instead of writing 0.50 or 1.00.
TEST(MatchExplorerWindow, TakesOnlySimilaritiesFromItsBox) {
    explorerTestImages.clear();
    HWND explorer = OpenMatchExplorer(nullptr, PairScheme(100), PairsFrame(), {});
    ASSERT_NE(explorer, nullptr);
    HWND edit = ExplorerControl(explorer, kExplorerSimilarityEdit);
    HWND slider = ExplorerControl(explorer, kExplorerSlider);
    HWND hint = ExplorerControl(explorer, kExplorerSimilarityHint);
    SetWindowTextUtf8(edit, " 0.8 ");
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 80);
    EXPECT_EQ(TextOf(hint), "");
    struct Case {
        const char* text;
        const char* hint;
    } cases[] = {{"abc", "无法识别"}, {"75", "无法识别"}, {"０.８", "无法识别"}, {"0.3", "低于 0.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetWindowTextUtf8(edit, c.text);
        EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 80);
        EXPECT_EQ(TextOf(hint), c.hint);
        MessageBoxWatcher watcher;
        ClickButton(ExplorerControl(explorer, kExplorerApplyButton));
        EXPECT_NE(watcher.Text().find(std::string("“") + c.text + "”"), std::string::npos) << watcher.Text();
    }
    // The slider writes the box and clears the hint.
    SendMessageW(slider, TBM_SETPOS, TRUE, 95);
    SendMessageW(explorer, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(TextOf(edit), "0.95");
    EXPECT_EQ(TextOf(hint), "");
    DestroyWindow(explorer);
    PumpFor(50);
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG of a few hundred bytes that declares `width` x `height` pixels.
std::string PngDeclaring(uint32_t width, uint32_t height) {
    auto chunk = [](const std::string& type, const std::string& data) {
        return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
    };
    const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string(300, '\x55')) + chunk("IEND", "");
}

std::string FrameFile(const Picture& frame) {
    const std::vector<uint8_t> bytes =
        WriteBitmap24(ViewOf(frame), {0, 0, frame.width - 1, frame.height - 1});
    return std::string(bytes.begin(), bytes.end());
}

// Files join the set and are read by the worker: the frame's own result
// comes first, each file is decoded once and kept (it is not read again
// for a recount), one that declares more pixels than allowed is refused by
// name and size, and one that is no picture leaves the set with a message.
// Figures on show while a recount runs, or after the target changed, are
// marked as being computed.
TEST(MatchExplorerWindow, ReadsTheSetOnItsWorkerAndKeepsWhatItDecoded) {
    TempFolder folder;
    explorerTestImages.clear();
    for (const char* name : {"一.bmp", "二.bmp"}) {
        ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + name, FrameFile(PairsFrame())));
    }
    ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + "huge.png", PngDeclaring(19000, 19000)));
    ASSERT_TRUE(WriteWholeFileAtomic(folder.Path() + "bad.bmp", "BM not a picture"));
    for (const char* name : {"一.bmp", "huge.png", "二.bmp", "bad.bmp"}) {
        TestImage image = AddedFile(folder.Path() + name);
        image.place = FramePlace{100, 200};
        explorerTestImages.push_back(image);
    }
    MessageBoxWatcher watcher;
    HWND explorer = OpenMatchExplorer(nullptr, PairScheme(100), PairsFrame(), {});
    ASSERT_NE(explorer, nullptr);
    HWND count = ExplorerControl(explorer, kExplorerCountLabel);
    HWND images = ExplorerControl(explorer, kExplorerImageGrid);
    const std::string message = watcher.Text();
    EXPECT_NE(message.find(folder.Path() + "huge.png"), std::string::npos) << message;
    EXPECT_NE(message.find("19000 × 19000"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.Path() + "bad.bmp"), std::string::npos) << message;
    ASSERT_TRUE(PumpUntil([&] {
        return ListView_GetItemCount(images) == 2 && GridCell(images, 1, 1) == "2";
    })) << ListView_GetItemCount(images)
        << " " << GridCell(images, 1, 1);
    EXPECT_EQ(TextOf(count), "匹配数：2");
    ASSERT_EQ(explorerTestImages.size(), 2u);
    EXPECT_EQ(GridCell(images, 0, 0), folder.Path() + "一.bmp");
    EXPECT_EQ(GridCell(images, 0, 1), "2");
    for (const TestImage& image : explorerTestImages) EXPECT_TRUE(image.picture) << image.name;

    // A recount marks what is on show until its own figures come, and
    // finds the files' pixels kept: they are gone from the disk now.
    DeleteFileW(ToWide(folder.Path() + "一.bmp").c_str());
    DeleteFileW(ToWide(folder.Path() + "二.bmp").c_str());
    HWND slider = ExplorerControl(explorer, kExplorerSlider);
    SendMessageW(slider, TBM_SETPOS, TRUE, 80);
    SendMessageW(explorer, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(TextOf(count), "匹配数：2（计算中）");
    EXPECT_EQ(GridCell(images, 0, 1), "2（计算中）");
    ASSERT_TRUE(PumpUntil([&] { return GridCell(images, 0, 1) == "3" && GridCell(images, 1, 1) == "3"; }))
        << GridCell(images, 0, 1);
    EXPECT_EQ(TextOf(count), "匹配数：3");

    // Another target: nothing of the previous one stays under its title.
    ExplorerTarget other = PairScheme(100);
    other.title = "方案 2";
    other.firstColour = "00FF00";
    other.offsetColours = "";
    EXPECT_EQ(OpenMatchExplorer(nullptr, other, PairsFrame(), {}), explorer);
    EXPECT_EQ(TextOf(count), std::string("匹配数：") + kComputingText);
    EXPECT_EQ(ListView_GetItemCount(ExplorerControl(explorer, kExplorerMatchGrid)), 0);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(count) == "匹配数：2"; })) << TextOf(count);
    DestroyWindow(explorer);
    PumpFor(50);
    explorerTestImages.clear();
}

// Chooses item `choice` (from 0) of the pop-up menu the blocked test thread
// opened, then, in the file dialog that item opens, the file `path`.
void ChooseMenuItemThenFile(int choice, const std::string& path, std::atomic<bool>& stop) {
    HWND menu = nullptr;
    for (int i = 0; i < 500 && !stop && !(menu = FindWindowW(L"#32768", nullptr)); ++i) Sleep(10);
    if (menu == nullptr) return;
    Sleep(100);
    HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
    for (int k = 0; k < 10 && !(GetMenuState(items, choice, MF_BYPOSITION) & MF_HILITE); ++k) {
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        Sleep(50);
    }
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    HWND dialog = nullptr;
    for (int i = 0; i < 1000 && !stop && !dialog; ++i) {
        Sleep(10);
        dialog = FindProcessWindow(GetCurrentProcessId(), L"#32770");
        if (dialog != nullptr && TextOf(dialog) == "提示") dialog = nullptr;
    }
    if (dialog == nullptr) return;
    Sleep(200);
    // The file name box: a combo box in the explorer-style dialog, else an edit.
    HWND name = GetDlgItem(dialog, 0x47c /* cmb13 */);
    if (name == nullptr) name = GetDlgItem(dialog, 0x480 /* edt1 */);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ToWide(path).c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// A file chosen through "添加截图" joins the set at once and is read by the
// worker, not while the window waits for the choice to end: when the
// choice returns, its row says it is being read and the progress stands
// beside the set; its figures come afterwards.
TEST(MatchExplorerWindow, ReadsAChosenFileAfterTheChoice) {
    TempFolder folder;
    explorerTestImages.clear();
    const std::string path = folder.Path() + "一.bmp";
    ASSERT_TRUE(WriteWholeFileAtomic(path, FrameFile(PairsFrame())));
    HWND explorer = OpenMatchExplorer(nullptr, PairScheme(100), PairsFrame(), {});
    ASSERT_NE(explorer, nullptr);
    HWND images = ExplorerControl(explorer, kExplorerImageGrid);
    ASSERT_TRUE(
        PumpUntil([&] { return TextOf(ExplorerControl(explorer, kExplorerCountLabel)) == "匹配数：2"; }));
    std::atomic<bool> stop = false;
    std::thread chooser([&] { ChooseMenuItemThenFile(1, path, stop); });  // "图片文件…"
    ClickButton(ExplorerControl(explorer, kExplorerAddButton));
    stop = true;
    chooser.join();
    // Nothing pumped since the choice returned.
    ASSERT_EQ(ListView_GetItemCount(images), 1);
    EXPECT_EQ(GridCell(images, 0, 0), path);
    EXPECT_EQ(GridCell(images, 0, 1), kReadingText);
    EXPECT_EQ(TextOf(ExplorerControl(explorer, kExplorerImagesLabel)), "正在计算截图集 0/1…");
    // A file's pixels stand at the screen's corner: the range finds nothing.
    EXPECT_TRUE(PumpUntil(
        [&] { return TextOf(ExplorerControl(explorer, kExplorerImagesLabel)) == kTestImagesHint; }));
    EXPECT_EQ(GridCell(images, 0, 1), "0");
    ASSERT_EQ(explorerTestImages.size(), 1u);
    EXPECT_TRUE(explorerTestImages[0].picture);
    DestroyWindow(explorer);
    PumpFor(50);
    explorerTestImages.clear();
}

// Deleting or changing the row analysed marks the explorer's title, and
// "应用到相似度" then writes nothing and says why.
TEST(MatchExplorerWindow, KnowsWhenItsRowIsGone) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 15000));
    ClickButton(session.Control(kNewButton));
    SetCurrentRowRange(SearchRange{0, 0, 40, 30});
    for (auto [x, y] : {std::pair{5, 5}, {9, 7}}) {
        std::string colour = "FFFFFF";
        AddPointToCurrentRow(ColourPoint{x, y}, colour);
    }
    SetWindowTextUtf8(session.Control(kSimilarityEdit), "0.8");
    HWND explorer = nullptr;
    {
        MessageBoxWatcher noMessage;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "匹配分析"));
        explorer = FindMatchExplorer();
        ASSERT_NE(explorer, nullptr) << noMessage.Text();
    }
    HWND title = ExplorerControl(explorer, kExplorerTitleLabel);
    EXPECT_EQ(TextOf(title).rfind("方案 1　范围 0,0,40,30", 0), 0u) << TextOf(title);
    ClickButton(ExplorerControl(explorer, kExplorerApplyButton));
    EXPECT_EQ(TextOf(session.Control(kSimilarityEdit)), "0.80");

    ClickButton(RowButtons(RowAction::Delete).at(0));
    ASSERT_TRUE(PumpUntil([&] { return TextOf(title).find("（已删除或已改动）") != std::string::npos; }))
        << TextOf(title);
    SetWindowTextUtf8(session.Control(kSimilarityEdit), "0.7");
    MessageBoxWatcher watcher;
    ClickButton(ExplorerControl(explorer, kExplorerApplyButton));
    EXPECT_NE(watcher.Text().find("已删除或已改动"), std::string::npos) << watcher.Text();
    EXPECT_EQ(TextOf(session.Control(kSimilarityEdit)), "0.7");
    DestroyWindow(explorer);
    PumpFor(50);
}

}  // namespace

namespace {

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Every control where its table and follow rules put it for the client area
// the explorer has now, inside that area, and apart from those it stands
// apart from in the table.
void ExpectLaidOutForItsSize(HWND explorer) {
    const int dpi = DpiOfWindow(explorer);
    const std::vector<ControlTable> tables{ExplorerControls()};
    RECT client{};
    GetClientRect(explorer, &client);
    SCOPED_TRACE(std::to_string(client.right) + " x " + std::to_string(client.bottom));
    std::vector<std::pair<RECT, RECT>> placed;  // on the screen, in the table
    for (const ControlTable& table : tables) {
        for (const ControlRow& spec : table) {
            if (spec.flags & kHidden) continue;
            SCOPED_TRACE(std::string(spec.name));
            HWND control = ExplorerControl(explorer, spec.name);
            ASSERT_NE(control, nullptr);
            RECT actual{};
            GetWindowRect(control, &actual);
            MapWindowPoints(HWND_DESKTOP, explorer, reinterpret_cast<POINT*>(&actual), 2);
            const ControlRect design = ResolveRect(tables, spec);
            const ControlRect expected =
                LaidOutRect(tables, spec, ExplorerLayout(), dpi, client.right, client.bottom);
            EXPECT_EQ(actual.left, expected.left);
            EXPECT_EQ(actual.top, expected.top);
            EXPECT_EQ(actual.right - actual.left, expected.width);
            if (spec.kind != ControlKind::ComboBox) {
                EXPECT_EQ(actual.bottom - actual.top, expected.height);
            }
            EXPECT_LE(actual.right, client.right);
            EXPECT_LE(actual.bottom, client.bottom);
            placed.push_back(
                {actual, {design.left, design.top, design.left + design.width, design.top + design.height}});
        }
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            EXPECT_FALSE(Overlap(placed[i].first, placed[j].first) &&
                         !Overlap(placed[i].second, placed[j].second))
                << "controls " << i << " and " << j << " overlap";
        }
    }
}

// The explorer at the desktop's scale (96 DPI with the other Windows tests,
// 144 DPI in the scale run of scripts/test, where the 1280 x 800 screen is
// lower than the window's design): opened for a main window near the
// screen's right edge, it stands wholly on the work area with all its parts
// laid out for the size it got; it can be resized, its parts follow, and it
// keeps its smallest size.
TEST(Scaling, TheMatchExplorerFitsTheWorkAreaAndFollowsItsSize) {
    MONITORINFO monitor{sizeof(monitor)};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.right - 500,
                        work.top + 100, 480, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    HWND explorer = OpenMatchExplorer(owner, PairScheme(100), PairsFrame(), {});
    ASSERT_NE(explorer, nullptr);
    PumpFor(300);
    const int dpi = DpiOfWindow(explorer);
    EXPECT_EQ(dpi, SystemDpi());
    const char* expectDpi = std::getenv("TESSEL_EXPECT_DPI");
    if (expectDpi != nullptr) EXPECT_EQ(dpi, std::atoi(expectDpi));
    EXPECT_TRUE(GetWindowLongPtrW(explorer, GWL_STYLE) & WS_THICKFRAME);
    RECT outer{};
    GetWindowRect(explorer, &outer);
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);
    ExpectLaidOutForItsSize(explorer);

    // The smallest size the window keeps, at its scale.
    RECT client{};
    GetClientRect(explorer, &client);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    MINMAXINFO limits{};
    SendMessageW(explorer, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, ScaleLength(ExplorerLayout().minClientWidth, dpi) + frameWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, ScaleLength(ExplorerLayout().minClientHeight, dpi) + frameHeight);

    // Resized to that smallest size and to a wider, lower one, its parts follow.
    HWND images = ExplorerControl(explorer, kExplorerImageGrid);
    RECT before{};
    GetWindowRect(images, &before);
    SetWindowPos(explorer, nullptr, work.left, work.top, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
                 SWP_NOZORDER);
    PumpFor(100);
    ExpectLaidOutForItsSize(explorer);
    RECT after{};
    GetWindowRect(images, &after);
    EXPECT_LT(after.right - after.left, before.right - before.left);
    SetWindowPos(explorer, nullptr, work.left, work.top, work.right - work.left, limits.ptMinTrackSize.y + 40,
                 SWP_NOZORDER);
    PumpFor(100);
    ExpectLaidOutForItsSize(explorer);
    DestroyWindow(explorer);
    DestroyWindow(owner);
    PumpFor(50);
}
