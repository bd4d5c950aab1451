// The built-in component's text calls, made late-bound through DmPlugin on
// a window that shows three glyphs of a tiny font: taught by FetchWord,
// kept with AddDict, saved and read back as a file, then read by Ocr and
// found by FindStr on the screen and in a bound window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"
#include "tests/support/gui_win.h"
#include "text/gbk_text.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 40;
// A glyph at picture (x, y) shows at screen (kLeft + x, kTop + y), and the screen reads below
// build their rectangles and expected positions this way.
constexpr int kLeft = 300;
constexpr int kTop = 220;
// kWhite is ink FFFFFF with an allowance of 0x10 per channel, so it takes the ink and leaves the
// paper, whose channels all lie far more than 0x10 below FF.
constexpr uint32_t kInk = 0xFFFFFF;
constexpr uint32_t kPaper = 0x102040;
constexpr char kWhite[] = "FFFFFF-101010";

// Seven rows of five columns, '#' for ink and '.' for paper; label is the text taught for the
// glyph and returned when the glyph is read.
struct TinyGlyph {
    const char* label;
    const char* rows[7];
};
const TinyGlyph kGlyphs[] = {
    {"A", {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {"B", {"####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."}},
    {"甲", {"#####", "#.#.#", "#####", "#.#.#", "#####", "..#..", "..#.."}},
};

// Where each glyph is drawn: the teaching row far apart, then "甲AB" and
// "BA" as words (two columns between letters).
struct Drawn {
    int glyph;
    int x;
    int y;
};
// On the teaching row the glyphs sit 12 columns apart. Ocr still reads that row as the line AB甲,
// but FindStr does not find AB there. Every glyph ends by column 41 and row 30, inside the
// picture.
const Drawn kDrawn[] = {{0, 2, 2},  {1, 14, 2},  {2, 26, 2},  {2, 2, 12},
                        {0, 9, 12}, {1, 16, 12}, {1, 30, 24}, {0, 37, 24}};

// Builds the picture row-major, one 0xRRGGBB value per pixel; the top row .###. of the A at (2, 2)
// inks indices 2 × 80 + 3 to 2 × 80 + 5.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, kPaper);
    for (const Drawn& d : kDrawn) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (kGlyphs[d.glyph].rows[y][x] == '#')
                    pixels[static_cast<size_t>(d.y + y) * kWidth + d.x + x] = kInk;
    }
    return pixels;
}

// A negative height makes the bitmap top-down, so the vector's first row is the top row; 32-bit
// BI_RGB takes each value as 0x00RRGGBB.
void Paint(HWND hwnd, HDC dc) {
    const std::vector<uint32_t> bits = Picture();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, bits.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // Draws into the context passed in wp, so printing the client area gives the same picture
        // as a screen paint.
        case WM_PRINTCLIENT:
            Paint(hwnd, reinterpret_cast<HDC>(wp));
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class BuiltinText : public ::testing::Test {
protected:
    // Registration is attempted in each SetUp; from the second test on, the class already exists
    // in this process and CreateWindowExW uses it.
    void SetUp() override {
        WNDCLASSEXW cls{sizeof(cls)};
        cls.lpfnWndProc = TextProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"TesselTextTestWindow";
        RegisterClassExW(&cls);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls.lpszClassName, L"",
                                  WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        UpdateWindow(window_);
        PumpFor(150);
        component_ = CreateBuiltinComponent();
        ASSERT_TRUE(component_);
        plugin_.Attach(component_.Get());
        // Relative dictionary file names resolve against this folder; the save test reads its file
        // back from folder_.Path() + name.
        plugin_.SetPath(folder_.Path());
    }
    void TearDown() override { DestroyWindow(window_); }

    // Teaches the three glyphs from the teaching row into dictionary 0.
    void Teach() {
        // Each rectangle leaves two paper columns either side of the glyph, one row above it and
        // two below; for the A at (2, 2) it runs from (300, 221) to (308, 230). Teaching in the
        // order A, B, 甲 gives them entries 0, 1 and 2.
        for (int i = 0; i < 3; ++i) {
            const Drawn& d = kDrawn[i];
            const std::string line = plugin_.FetchWord(kLeft + d.x - 2, kTop + d.y - 1, kLeft + d.x + 6,
                                                       kTop + d.y + 8, kWhite, kGlyphs[d.glyph].label);
            ASSERT_FALSE(line.empty()) << kGlyphs[d.glyph].label;
            EXPECT_EQ(plugin_.AddDict(0, line), 1) << line;
        }
    }

    std::string ReadAll(const char* format, double similarity = 1.0) {
        return plugin_.Ocr(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1, format, similarity);
    }

    TempFolder folder_;
    HWND window_ = nullptr;
    ComPtr<IDispatch> component_;
    DmPlugin plugin_;
};

}  // namespace

TEST_F(BuiltinText, FetchWordTeachesAndOcrReadsLineByLine) {
    Teach();
    EXPECT_EQ(plugin_.GetDictCount(0), 3);
    EXPECT_EQ(plugin_.GetDict(0, 0), "7E1202404807E0$A$0.0.18$7");
    EXPECT_EQ(plugin_.GetDict(0, 3), "");
    EXPECT_EQ(plugin_.GetNowDict(), 0);
    // The part after the comma separates lines: with | the three rows read AB甲|甲AB|BA, and without
    // it they run together.
    EXPECT_EQ(ReadAll("FFFFFF-101010,|"), "AB甲|甲AB|BA");
    EXPECT_EQ(ReadAll("FFFFFF-101010"), "AB甲甲ABBA");
    // A format led by b@ names the paper colour instead of the ink, and at 0.9 it reads the same
    // lines.
    EXPECT_EQ(ReadAll("b@102040-000000,|", 0.9), "AB甲|甲AB|BA");
    const std::string x = std::to_string(kLeft), y = std::to_string(kTop);
    // Starting at kTop + 10 skips the teaching row. Each glyph comes back as label$x$y at its
    // top-left screen position, so the 甲 at picture (2, 12) reads as 甲$302$232.
    EXPECT_EQ(plugin_.OcrEx(kLeft, kTop + 10, kLeft + kWidth - 1, kTop + kHeight - 1, kWhite, 1.0),
              "甲$" + std::to_string(kLeft + 2) + "$" + std::to_string(kTop + 12) + "|A$" +
                  std::to_string(kLeft + 9) + "$" + std::to_string(kTop + 12) + "|B$" +
                  std::to_string(kLeft + 16) + "$" + std::to_string(kTop + 12) + "|B$" +
                  std::to_string(kLeft + 30) + "$" + std::to_string(kTop + 24) + "|A$" +
                  std::to_string(kLeft + 37) + "$" + std::to_string(kTop + 24));
    // Malformed formats read nothing.
    EXPECT_EQ(ReadAll("GG0000"), "");
    EXPECT_EQ(ReadAll("20.30.40-1.1.1"), "");
}

TEST_F(BuiltinText, FindStrWritesTheCallersPosition) {
    Teach();
    const int x1 = kLeft, y1 = kTop, x2 = kLeft + kWidth - 1, y2 = kTop + kHeight - 1;
    int32_t fx = 7, fy = 7;
    // The answer is the index of the alternative found, and the position is that of its first
    // glyph: the A of AB at picture (9, 12), written over the starting 7s.
    EXPECT_EQ(plugin_.FindStr(x1, y1, x2, y2, "AB|BA", kWhite, 1.0, fx, fy), 0);
    EXPECT_EQ(fx, kLeft + 9);
    EXPECT_EQ(fy, kTop + 12);
    fx = fy = 7;
    // BB is absent, so alternative 1, the BA on row 24, is reported.
    EXPECT_EQ(plugin_.FindStrFast(x1, y1, x2, y2, "BB|BA", kWhite, 1.0, fx, fy), 1);
    EXPECT_EQ(fx, kLeft + 30);
    EXPECT_EQ(fy, kTop + 24);
    // A miss answers −1 and sets both outputs to −1; a colour text that does not parse also
    // answers −1.
    EXPECT_EQ(plugin_.FindStr(x1, y1, x2, y2, "AA", kWhite, 1.0, fx, fy), -1);
    EXPECT_EQ(fx, -1);
    EXPECT_EQ(fy, -1);
    EXPECT_EQ(plugin_.FindStr(x1, y1, x2, y2, "AB", "XYZ", 1.0, fx, fy), -1);
    // Hits come as index,x,y joined by |, in screen order: 甲A, alternative 1 on row 12, comes
    // before BA on row 24.
    EXPECT_EQ(plugin_.FindStrEx(x1, y1, x2, y2, "BA|甲A", kWhite, 1.0),
              "1," + std::to_string(kLeft + 2) + "," + std::to_string(kTop + 12) + "|0," +
                  std::to_string(kLeft + 30) + "," + std::to_string(kTop + 24));

    // Bound to the window, positions are the window's own.
    ASSERT_EQ(plugin_.BindWindowEx(static_cast<int32_t>(reinterpret_cast<intptr_t>(window_)), "gdi", "normal",
                                   "normal", "", 0),
              1);
    // Once bound, rectangles and positions are in client coordinates, so the window spans 0..79 by
    // 0..39.
    EXPECT_EQ(plugin_.FindStr(0, 0, kWidth - 1, kHeight - 1, "AB", kWhite, 1.0, fx, fy), 0);
    EXPECT_EQ(fx, 9);
    EXPECT_EQ(fy, 12);
    // Starting at row 20 leaves only the BA of row 24.
    EXPECT_EQ(plugin_.Ocr(0, 20, kWidth - 1, kHeight - 1, kWhite, 1.0), "BA");
}

TEST_F(BuiltinText, DictionariesAreSavedReadAndChosenByIndex) {
    Teach();
    EXPECT_EQ(plugin_.SaveDict(0, "字库.txt"), 1);
    const std::optional<std::string> bytes = ReadWholeFile(folder_.Path() + "字库.txt");
    ASSERT_TRUE(bytes);
    // The file holds each entry's GBK bytes in order, each ended by CRLF, the last one included.
    EXPECT_EQ(*GbkToUtf8(*bytes), plugin_.GetDict(0, 0) + "\r\n" + plugin_.GetDict(0, 1) + "\r\n" +
                                      plugin_.GetDict(0, 2) + "\r\n");
    // Slot 0 is still in use, so once it is cleared Ocr reads nothing.
    EXPECT_EQ(plugin_.ClearDict(0), 1);
    EXPECT_EQ(plugin_.GetDictCount(0), 0);
    EXPECT_EQ(ReadAll(kWhite), "");

    EXPECT_EQ(plugin_.SetDict(3, "字库.txt"), 1);
    EXPECT_EQ(plugin_.GetDictCount(3), 3);
    EXPECT_EQ(plugin_.UseDict(3), 1);
    EXPECT_EQ(plugin_.GetNowDict(), 3);
    EXPECT_EQ(ReadAll("FFFFFF-101010,|"), "AB甲|甲AB|BA");

    // What cannot be done is answered with 0 and changes nothing.
    EXPECT_EQ(plugin_.SetDict(3, "没有.txt"), 0);
    EXPECT_EQ(plugin_.GetDictCount(3), 3);
    // Indices outside the slots are refused, and the current dictionary stays 3.
    EXPECT_EQ(plugin_.UseDict(10), 0);
    EXPECT_EQ(plugin_.UseDict(-1), 0);
    EXPECT_EQ(plugin_.GetNowDict(), 3);
    EXPECT_EQ(plugin_.AddDict(3, "not a line"), 0);
    EXPECT_EQ(plugin_.AddDict(10, plugin_.GetDict(3, 0)), 0);
    EXPECT_EQ(plugin_.GetDictCount(3), 3);
    // Nothing is drawn right of column 41, so there is nothing to fetch.
    EXPECT_EQ(plugin_.FetchWord(kLeft + 60, kTop + 2, kLeft + 70, kTop + 9, kWhite, "x"), "");
}
