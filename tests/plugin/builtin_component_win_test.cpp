#include "plugin/builtin_component_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/dm_plugin.h"
#include "tests/support/gui_win.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kLeft = 200;
constexpr int kTop = 150;
// The child window that receives mouse messages, in the pattern window.
constexpr int kChildLeft = 40;
constexpr int kChildTop = 30;
constexpr int kChildWidth = 16;
constexpr int kChildHeight = 12;

// Every pixel of the test picture has a colour of its own (red = 4x,
// green = 5y), so a colour names a position.
uint32_t PatternPixel(int x, int y) {
    return (static_cast<uint32_t>(x * 4 & 0xFF) << 16) | (static_cast<uint32_t>(y * 5 & 0xFF) << 8) |
           static_cast<uint32_t>((x * 7 + y * 11) & 0xFF);
}

std::string ColourText(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", rgb & 0xFFFFFF);
    return text;
}

struct MouseMessage {
    HWND window;
    UINT message;
    int x;
    int y;
    bool operator==(const MouseMessage&) const = default;
};

std::vector<MouseMessage> received;

// Whether the pattern windows draw themselves for a capture (WM_PRINTCLIENT)
// or, as a window of another process may appear to, only on the screen.
bool drawForCapture = true;
// How many columns of the pattern window's left part it draws for a capture
// (all when negative); the rest it leaves undrawn.
int captureDrawWidth = -1;

constexpr wchar_t kPatternClass[] = L"TesselPatternTestWindow";
constexpr wchar_t kCoverClass[] = L"TesselCoverTestWindow";

// Paints the pattern; a window shows the part starting at its offset in
// the pattern (kept in GWLP_USERDATA), so the child continues the parent.
void PaintPattern(HWND hwnd, HDC dc) {
    LONG_PTR offset = GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    int ox = static_cast<int>(LOWORD(offset));
    int oy = static_cast<int>(HIWORD(offset));
    RECT client;
    GetClientRect(hwnd, &client);
    int w = client.right;
    int h = client.bottom;
    std::vector<uint32_t> bits(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bits[static_cast<size_t>(y) * w + x] = PatternPixel(x + ox, y + oy);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, bits.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrW(
                hwnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PaintPattern(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (drawForCapture) {
                HDC dc = reinterpret_cast<HDC>(wp);
                const int saved = SaveDC(dc);
                if (captureDrawWidth >= 0 && GetParent(hwnd) == nullptr) {
                    IntersectClipRect(dc, 0, 0, captureDrawWidth, kHeight);
                }
                PaintPattern(hwnd, dc);
                RestoreDC(dc, saved);
            }
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            received.push_back({hwnd, msg, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK CoverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(reinterpret_cast<HDC>(wp), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterClasses() {
    WNDCLASSEXW cls{sizeof(cls)};
    cls.lpfnWndProc = PatternProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.lpszClassName = kPatternClass;
    RegisterClassExW(&cls);
    cls.lpfnWndProc = CoverProc;
    cls.lpszClassName = kCoverClass;
    RegisterClassExW(&cls);
}

// A borderless, always-on-top window showing the pattern at (kLeft, kTop),
// with a child window continuing it.
class PatternWindow {
public:
    PatternWindow() {
        RegisterClasses();
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPatternClass, L"",
                                WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        child_ =
            CreateWindowExW(0, kPatternClass, L"", WS_CHILD | WS_VISIBLE, kChildLeft, kChildTop, kChildWidth,
                            kChildHeight, hwnd_, nullptr, GetModuleHandleW(nullptr),
                            reinterpret_cast<void*>(static_cast<LONG_PTR>(MAKELONG(kChildLeft, kChildTop))));
        UpdateWindow(hwnd_);
        PumpFor(150);
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }
    HWND Hwnd() const { return hwnd_; }
    HWND Child() const { return child_; }
    int32_t Handle() const { return static_cast<int32_t>(reinterpret_cast<intptr_t>(hwnd_)); }

private:
    HWND hwnd_ = nullptr;
    HWND child_ = nullptr;
};

// A topmost window of the colour 010203 over the whole pattern window.
HWND CoverPattern() {
    HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"",
                                 WS_POPUP | WS_VISIBLE, kLeft - 10, kTop - 10, kWidth + 20, kHeight + 20,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(cover);
    PumpFor(150);
    return cover;
}

// The picture in a bitmap file, or nullopt.
std::optional<Picture> ReadPicture(const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return ReadBitmap(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

// Whether the picture shows the pattern from (left, top) on.
::testing::AssertionResult ShowsPattern(const Picture& picture, int left, int top, int width, int height) {
    if (picture.width != width || picture.height != height) {
        return ::testing::AssertionFailure() << "size " << picture.width << "x" << picture.height;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t got = picture.pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
            if (got != PatternPixel(left + x, top + y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") " << ColourText(got) << " instead of "
                       << ColourText(PatternPixel(left + x, top + y));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class BuiltinComponent : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        component_ = CreateBuiltinComponent();
        ASSERT_TRUE(component_);
        plugin_.Attach(component_.Get());
        plugin_.SetPath(folder_.Path());
    }

    // Coordinates of the pattern's top-left corner in the current view.
    struct View {
        const char* name;
        const char* display;  // nullptr: unbound
        int originX;
        int originY;
    };
    static constexpr View kViews[] = {
        {"unbound", nullptr, kLeft, kTop},
        {"normal", "normal", 0, 0},
        {"gdi", "gdi", 0, 0},
        {"dx2", "dx2", 0, 0},
    };
    void Enter(const View& view) {
        plugin_.UnBindWindow();
        if (view.display) {
            ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), view.display, "normal", "normal", "", 0), 1);
        }
    }

    TempFolder folder_;
    PatternWindow window_;
    ComPtr<IDispatch> component_;
    DmPlugin plugin_;
};

}  // namespace

TEST_F(BuiltinComponent, BindsOnlyAWindowWithTheModeChoosersTexts) {
    struct Case {
        const char* display;
        const char* mouse;
        const char* keypad;
        int32_t expected;
    } cases[] = {
        {"normal", "normal", "normal", 1},
        {"gdi", "windows", "windows", 1},
        {"gdi2", "windows3", "dx.keypad.api", 1},
        {"dx", "normal", "normal", 1},
        {"dx2", "normal", "normal", 1},
        {"dx3", "normal", "normal", 1},
        {"dx.graphic.2d", "normal", "normal", 1},
        {"dx.graphic.opengl", "normal", "normal", 1},
        {"dx.graphic.opengl.esv2", "windows", "normal", 1},
        {"GDI", "normal", "normal", 0},
        {"dx4", "normal", "normal", 0},
        {"", "normal", "normal", 0},
        {"normal", "dx.mouse.position", "normal", 0},
        {"normal", "windows2", "normal", 0},
        {"normal", "normal", "dx", 0},
        {"normal", "normal", "windows3", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plugin_.BindWindowEx(window_.Handle(), c.display, c.mouse, c.keypad, "", 0), c.expected)
            << c.display << " " << c.mouse << " " << c.keypad;
        EXPECT_EQ(plugin_.UnBindWindow(), 1);
    }

    EXPECT_EQ(plugin_.BindWindowEx(0, "normal", "normal", "normal", "", 0), 0);
    HWND gone =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(plugin_.BindWindowEx(static_cast<int32_t>(reinterpret_cast<intptr_t>(gone)), "normal", "normal",
                                   "normal", "", 0),
              0);
}

TEST_F(BuiltinComponent, CoordinatesFollowTheBindingAndAFailedBindLeavesItUnbound) {
    std::string colour = ColourText(PatternPixel(33, 21));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, colour, "", 1.0, 0, x, y), 1);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 21);

    EXPECT_EQ(plugin_.UnBindWindow(), 1);
    EXPECT_EQ(
        plugin_.FindMultiColor(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1, colour, "", 1.0, 0, x, y),
        1);
    EXPECT_EQ(x, kLeft + 33);
    EXPECT_EQ(y, kTop + 21);

    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    EXPECT_EQ(plugin_.BindWindowEx(window_.Handle(), "bogus", "normal", "normal", "", 0), 0);
    EXPECT_EQ(
        plugin_.FindMultiColor(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1, colour, "", 1.0, 0, x, y),
        1);
    EXPECT_EQ(x, kLeft + 33);
}

TEST_F(BuiltinComponent, CaptureWritesTheExactPixelsOfTheInclusiveRectangle) {
    for (const View& view : kViews) {
        Enter(view);
        std::string name = std::string("cap-") + view.name + ".bmp";
        EXPECT_EQ(
            plugin_.Capture(view.originX + 2, view.originY + 3, view.originX + 11, view.originY + 9, name), 1)
            << view.name;
        std::optional<Picture> picture = ReadPicture(folder_.Path() + name);
        ASSERT_TRUE(picture) << view.name;
        EXPECT_TRUE(ShowsPattern(*picture, 2, 3, 10, 7)) << view.name;
    }

    // The child window's part is the child's own drawing.
    Enter(kViews[2]);
    EXPECT_EQ(plugin_.Capture(kChildLeft, kChildTop, kChildLeft + kChildWidth - 1,
                              kChildTop + kChildHeight - 1, "child.bmp"),
              1);
    std::optional<Picture> child = ReadPicture(folder_.Path() + "child.bmp");
    ASSERT_TRUE(child);
    EXPECT_TRUE(ShowsPattern(*child, kChildLeft, kChildTop, kChildWidth, kChildHeight));
}

TEST_F(BuiltinComponent, CaptureClipsToTheViewAndWritesNothingWhenItCannot) {
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    EXPECT_EQ(plugin_.Capture(-5, -5, 3, 2, "clip.bmp"), 1);
    std::optional<Picture> clipped = ReadPicture(folder_.Path() + "clip.bmp");
    ASSERT_TRUE(clipped);
    EXPECT_TRUE(ShowsPattern(*clipped, 0, 0, 4, 3));

    EXPECT_EQ(plugin_.Capture(60, 40, 1000, 1000, "corner.bmp"), 1);
    std::optional<Picture> corner = ReadPicture(folder_.Path() + "corner.bmp");
    ASSERT_TRUE(corner);
    EXPECT_TRUE(ShowsPattern(*corner, 60, 40, 4, 8));

    // An absolute name is used as it is.
    TempFolder elsewhere;
    EXPECT_EQ(plugin_.Capture(0, 0, 0, 0, elsewhere.Path() + "one.bmp"), 1);
    std::optional<Picture> one = ReadPicture(elsewhere.Path() + "one.bmp");
    ASSERT_TRUE(one);
    EXPECT_TRUE(ShowsPattern(*one, 0, 0, 1, 1));

    ASSERT_TRUE(WriteWholeFileAtomic(folder_.Path() + "keep.bmp", "old"));
    struct Case {
        int x1, y1, x2, y2;
        std::string file;
    } failures[] = {
        {10, 10, 5, 5, "keep.bmp"},        // right < left
        {10, 10, 20, 9, "keep.bmp"},       // bottom < top
        {100, 100, 200, 200, "keep.bmp"},  // outside the window
        {-9, -9, -1, -1, "keep.bmp"},     {0, 0, 5, 5, ""}, {0, 0, 5, 5, "no-such-folder\\x.bmp"},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(plugin_.Capture(c.x1, c.y1, c.x2, c.y2, c.file), 0) << c.x1 << "," << c.y1 << " " << c.file;
    }
    EXPECT_EQ(ReadWholeFile(folder_.Path() + "keep.bmp"), "old");
    EXPECT_FALSE(FileExistsAt(folder_.Path() + "no-such-folder"));
}

TEST_F(BuiltinComponent, FindPicFindsTheCapturedPicture) {
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    ASSERT_EQ(plugin_.Capture(20, 10, 29, 17, "pic.bmp"), 1);
    for (const View& view : kViews) {
        Enter(view);
        int32_t x = 0;
        int32_t y = 0;
        int32_t right = view.originX + kWidth - 1;
        int32_t bottom = view.originY + kHeight - 1;
        EXPECT_EQ(
            plugin_.FindPic(view.originX, view.originY, right, bottom, "pic.bmp", "000000", 1.0, 0, x, y), 0)
            << view.name;
        EXPECT_EQ(x, view.originX + 20) << view.name;
        EXPECT_EQ(y, view.originY + 10) << view.name;
        EXPECT_EQ(plugin_.FindPic(view.originX, view.originY, right, bottom, "missing.bmp | pic.bmp", "", 1.0,
                                  0, x, y),
                  1)
            << view.name;
        EXPECT_EQ(
            plugin_.FindPicE(view.originX, view.originY, right, bottom, "missing.bmp|pic.bmp", "", 1.0, 0),
            "1|" + std::to_string(view.originX + 20) + "|" + std::to_string(view.originY + 10))
            << view.name;

        // The picture no longer fits in a rectangle that ends inside it.
        EXPECT_EQ(plugin_.FindPic(view.originX, view.originY, view.originX + 28, bottom, "pic.bmp", "", 1.0,
                                  0, x, y),
                  -1)
            << view.name;
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
        EXPECT_EQ(
            plugin_.FindPicE(view.originX, view.originY, view.originX + 28, bottom, "pic.bmp", "", 1.0, 0),
            "-1|-1|-1");
    }
}

// The calls that return every match, in the scan order of the direction.
TEST_F(BuiltinComponent, ExCallsListEveryMatch) {
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    ASSERT_EQ(plugin_.Capture(20, 10, 29, 17, "pic.bmp"), 1);
    IDispatch* object = component_.Get();
    auto call = [&](const char* name, int x1, int y1, int x2, int y2, const std::string& what,
                    const std::string& delta, double sim, int direction) {
        auto a = ScopedVariant::Int(x1), b = ScopedVariant::Int(y1), c = ScopedVariant::Int(x2),
             d = ScopedVariant::Int(y2);
        auto e = ScopedVariant::Text(what), f = ScopedVariant::Text(delta);
        auto g = ScopedVariant::Double(sim), h = ScopedVariant::Int(direction);
        DispatchResult result = DispatchCall(object, name, a, b, c, d, e, f, g, h);
        EXPECT_EQ(result.hr, S_OK) << name;
        return result.value.ToText();
    };
    // Red rises by 4 and blue by 7 a column: within 0C and 15 of (33, 21)
    // lie the columns 30…36 of row 21.
    const std::string first = ColourText(PatternPixel(33, 21)) + "-0C0015";
    auto row = [](int from, int to, int step) {
        std::string text;
        for (int x = from; x != to + step; x += step)
            text += (text.empty() ? "" : "|") + std::to_string(x) + ",21";
        return text;
    };
    EXPECT_EQ(call("FindMultiColorEx", 0, 0, kWidth - 1, kHeight - 1, first, "", 1.0, 0), row(30, 36, 1));
    EXPECT_EQ(call("FindMultiColorEx", 0, 0, kWidth - 1, kHeight - 1, first, "", 1.0, 2), row(36, 30, -1));
    // An offset point must lie inside the rectangle, as for FindMultiColor.
    EXPECT_EQ(call("FindMultiColorEx", 0, 0, 37, kHeight - 1, first,
                   "2|0|" + ColourText(PatternPixel(35, 21)) + "-0C0015", 1.0, 0),
              row(30, 35, 1));
    EXPECT_EQ(call("FindMultiColorEx", 0, 0, kWidth - 1, kHeight - 1, "010101", "", 1.0, 0), "");
    EXPECT_EQ(call("FindMultiColorEx", 0, 0, kWidth - 1, kHeight - 1, "GG0000", "", 1.0, 0), "");

    EXPECT_EQ(call("FindPicEx", 0, 0, kWidth - 1, kHeight - 1, "missing.bmp|pic.bmp|pic.bmp", "", 1.0, 0),
              "1,20,10|2,20,10");
    EXPECT_EQ(call("FindPicEx", 5, 5, kWidth - 1, kHeight - 1, "pic.bmp", "000000", 1.0, 0), "0,20,10");
    EXPECT_EQ(call("FindPicEx", 0, 0, 28, kHeight - 1, "pic.bmp", "", 1.0, 0), "");
    EXPECT_EQ(call("FindPicEx", 0, 0, kWidth - 1, kHeight - 1, "pic.bmp", "XYZ", 1.0, 0), "");
}

TEST_F(BuiltinComponent, FindMultiColorWritesTheCallersPosition) {
    std::string first = ColourText(PatternPixel(33, 21));
    std::string offsets =
        "1|2|" + ColourText(PatternPixel(34, 23)) + ",-3|0|" + ColourText(PatternPixel(30, 21));
    for (const View& view : kViews) {
        Enter(view);
        int32_t x = 0;
        int32_t y = 0;
        int32_t right = view.originX + kWidth - 1;
        int32_t bottom = view.originY + kHeight - 1;
        EXPECT_EQ(
            plugin_.FindMultiColor(view.originX, view.originY, right, bottom, first, offsets, 1.0, 0, x, y),
            1)
            << view.name;
        EXPECT_EQ(x, view.originX + 33) << view.name;
        EXPECT_EQ(y, view.originY + 21) << view.name;

        struct Miss {
            int32_t x1, y1, x2, y2;
            std::string first;
            std::string offsets;
        } misses[] = {
            {view.originX, view.originY, right, bottom, "010101", ""},          // no such colour
            {view.originX, view.originY, right, bottom, "GG0000", ""},          // malformed
            {view.originX, view.originY, right, view.originY + 20, first, ""},  // above the spot
            {view.originX + 34, view.originY, right, bottom, first, ""},        // right of it
            {view.originX + 31, view.originY, right, bottom, first, offsets},   // an offset point outside
            {view.originX, view.originY, right, bottom, first, "1|2|000000"},   // an offset colour wrong
        };
        for (const Miss& m : misses) {
            x = 5;
            y = 5;
            EXPECT_EQ(plugin_.FindMultiColor(m.x1, m.y1, m.x2, m.y2, m.first, m.offsets, 1.0, 0, x, y), 0)
                << view.name << " " << m.first << " " << m.offsets;
            EXPECT_EQ(x, -1);
            EXPECT_EQ(y, -1);
        }
    }
}

TEST_F(BuiltinComponent, ContentModesSeeACoveredWindowTheScreenModeDoesNot) {
    HWND cover = CoverPattern();
    std::string colour = ColourText(PatternPixel(33, 21));
    struct Case {
        const char* display;
        int32_t expected;
    } cases[] = {{"gdi", 1}, {"dx.graphic.opengl", 1}, {"normal", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), c.display, "normal", "normal", "", 0), 1);
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, colour, "", 1.0, 0, x, y), c.expected)
            << c.display;
    }
    DestroyWindow(cover);
}

TEST_F(BuiltinComponent, AWindowThatDrawsNothingForACaptureIsReadWhereItShows) {
    drawForCapture = false;
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, ColourText(PatternPixel(33, 21)), "", 1.0,
                                     0, x, y),
              1);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 21);
    drawForCapture = true;
}

TEST_F(BuiltinComponent, PixelsAWindowLeavesUndrawnAreReadWhereItShows) {
    captureDrawWidth = 20;
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    int32_t x = 0;
    int32_t y = 0;
    // Drawn, and undrawn but shown on the screen.
    for (POINT at : {POINT{5, 7}, POINT{33, 21}, POINT{60, 45}}) {
        EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, ColourText(PatternPixel(at.x, at.y)),
                                         "", 1.0, 0, x, y),
                  1)
            << at.x << "," << at.y;
        EXPECT_EQ(x, at.x);
        EXPECT_EQ(y, at.y);
    }
    // The undrawn pixels are never searched as a colour of their own.
    EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, "3A5C1E", "", 1.0, 0, x, y), 0);

    // Covered, the undrawn part has no true colour: the search finds nothing
    // rather than the covering window's colour.
    HWND cover = CoverPattern();
    EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, "010203", "", 1.0, 0, x, y), 0);
    EXPECT_EQ(plugin_.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, "3A5C1E", "", 1.0, 0, x, y), 0);
    DestroyWindow(cover);
    captureDrawWidth = -1;
}

TEST_F(BuiltinComponent, WindowsMouseModePostsClientCoordinatesWithoutMovingThePointer) {
    SetCursorPos(5, 5);
    PumpFor(50);
    received.clear();
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "windows", "normal", "", 0), 1);
    EXPECT_EQ(plugin_.MoveTo(kChildLeft + 5, kChildTop + 6), 1);
    EXPECT_EQ(plugin_.LeftClick(), 1);
    EXPECT_EQ(plugin_.MoveTo(3, 4), 1);
    EXPECT_EQ(plugin_.LeftClick(), 1);
    PumpFor(100);
    std::vector<MouseMessage> expected = {
        {window_.Child(), WM_MOUSEMOVE, 5, 6},  {window_.Child(), WM_LBUTTONDOWN, 5, 6},
        {window_.Child(), WM_LBUTTONUP, 5, 6},  {window_.Hwnd(), WM_MOUSEMOVE, 3, 4},
        {window_.Hwnd(), WM_LBUTTONDOWN, 3, 4}, {window_.Hwnd(), WM_LBUTTONUP, 3, 4},
    };
    EXPECT_EQ(received, expected);
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 5);
    EXPECT_EQ(pointer.y, 5);
}

TEST_F(BuiltinComponent, NormalMouseModeMovesTheRealPointer) {
    EXPECT_EQ(plugin_.MoveTo(kLeft + 10, kTop + 12), 1);
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, kLeft + 10);
    EXPECT_EQ(pointer.y, kTop + 12);

    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    EXPECT_EQ(plugin_.MoveTo(7, 9), 1);
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, kLeft + 7);
    EXPECT_EQ(pointer.y, kTop + 9);
}

TEST_F(BuiltinComponent, ResolvesNamesWithoutRegardToCaseAndChecksItsArguments) {
    IDispatch* object = component_.Get();
    DISPID reference = DISPID_UNKNOWN;
    std::wstring canonical = L"FindMultiColor";
    LPOLESTR name = canonical.data();
    ASSERT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &reference), S_OK);
    for (std::wstring spelling : {L"findmulticolor", L"FINDMULTICOLOR", L"FindMultiCOLOR"}) {
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR other = spelling.data();
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &other, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, reference);
    }
    EXPECT_EQ(DispatchCall(object, "FindMultiColour").hr, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(DispatchCall(object, "Ver").value.ToText(), kBuiltinComponentVersion);
    EXPECT_EQ(DispatchGet(object, "ver").value.ToText(), kBuiltinComponentVersion);

    auto one = ScopedVariant::Int(1);
    EXPECT_EQ(DispatchCall(object, "MoveTo", one).hr, DISP_E_BADPARAMCOUNT);
    auto word = ScopedVariant::Text("abc");
    EXPECT_EQ(DispatchCall(object, "MoveTo", word, one).hr, DISP_E_TYPEMISMATCH);

    // Arguments by value are accepted; positions reach a reference to a
    // VARIANT as integers and cannot reach values.
    auto bound = ScopedVariant::Int(window_.Handle());
    auto gdi = ScopedVariant::Text("gdi");
    auto normal = ScopedVariant::Text("normal");
    auto empty = ScopedVariant::Text("");
    auto zero = ScopedVariant::Int(0);
    ASSERT_EQ(
        DispatchCall(object, "BindWindowEx", bound, gdi, normal, normal, empty, zero).value.ToTruncatedInt(),
        1);
    auto left = ScopedVariant::Int(0);
    auto top = ScopedVariant::Text("0");
    auto right = ScopedVariant::Double(63.9);
    auto bottom = ScopedVariant::Int(47);
    auto first = ScopedVariant::Text(ColourText(PatternPixel(33, 21)));
    auto sim = ScopedVariant::Text("1");
    ScopedVariant foundX;
    ScopedVariant foundXRef = ScopedVariant::RefVariant(foundX.Get());
    auto foundY = ScopedVariant::Int(77);
    DispatchResult found = DispatchCall(object, "FindMultiColor", left, top, right, bottom, first, empty, sim,
                                        zero, foundXRef, foundY);
    EXPECT_EQ(found.hr, S_OK);
    EXPECT_EQ(found.value.ToTruncatedInt(), 1);
    EXPECT_EQ(foundX.Type(), VT_I4);
    EXPECT_EQ(foundX.ToTruncatedInt(), 33);
    EXPECT_EQ(foundY.ToTruncatedInt(), 77);
}

TEST_F(BuiltinComponent, WorksFromAnotherThreadWithoutCom) {
    ASSERT_EQ(plugin_.BindWindowEx(window_.Handle(), "gdi", "normal", "normal", "", 0), 1);
    std::string colour = ColourText(PatternPixel(12, 40));
    std::atomic<bool> done{false};
    int32_t result = 0;
    int32_t x = 0;
    int32_t y = 0;
    DmPlugin shared(plugin_);
    std::thread worker([&] {
        result = shared.FindMultiColor(0, 0, kWidth - 1, kHeight - 1, colour, "", 1.0, 0, x, y);
        done = true;
    });
    // The window draws itself for the worker on this thread.
    PumpUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 40);
}
