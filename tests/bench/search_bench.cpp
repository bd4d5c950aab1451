// Speed of the colour and picture searches on a 1920 × 1080 frame drawn like
// a desktop application, as multiples of P: one read pass over the whole
// frame from cold memory, measured in the same run. Built by scripts/bench;
// with TESSEL_BENCH_OPENCV defined it also times OpenCV's matchTemplate on
// the same frame and pictures (OpenCV is never part of Tessel itself).
//
// Every search is first checked against the plain reference searches; a
// mismatch stops the bench with a non-zero exit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plugin/colour_spec.h"
#include "plugin/search_engine.h"
#include "plugin/search_parallel.h"
#include "plugin/search_reference.h"

#ifdef TESSEL_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint32_t kKey = 0xFF00FF; // transparent corners of icons

// TESSEL_BENCH_ONLY: run only the cases whose name contains this text.
bool Selected(const std::string& name) {
    const char* only = std::getenv("TESSEL_BENCH_ONLY");
    return only == nullptr || name.find(only) != std::string::npos;
}

int Runs() {
    const char* text = std::getenv("TESSEL_BENCH_RUNS");
    int runs = text != nullptr ? std::atoi(text) : 21;
    return std::max(runs, 1);
}

// Far larger than any cache: writing and reading it evicts the frame.
std::vector<uint32_t> flushBuffer(64u << 20 >> 2);
volatile uint32_t sink;

void FlushCaches() {
    uint32_t sum = 0;
    for (size_t i = 0; i < flushBuffer.size(); i += 16) {
        flushBuffer[i] += 1;
        sum += flushBuffer[i];
    }
    sink = sum;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Median milliseconds of `run` over `runs` calls, each from cold caches.
double TimeMs(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        FlushCaches();
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    void Fill(int x0, int y0, int w, int h, uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y0 + h); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x0 + w); ++x) At(x, y) = colour;
        }
    }
    PixelView View() const { return {pixels.data(), kWidth, kHeight, kWidth}; }
};

uint32_t Blend(uint32_t a, uint32_t b, int weight /* of b, 0…255 */) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = (a >> shift) & 0xFF;
        const int cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>((ca * (255 - weight) + cb * weight) / 255) << shift;
    }
    return out;
}

// Glyph-like strokes with anti-aliased edges over whatever lies beneath.
template <typename Put>
void DrawText(std::mt19937& rng, int x0, int y0, int characters, uint32_t ink, Put&& put,
              const std::function<uint32_t(int, int)>& under) {
    for (int c = 0; c < characters; ++c) {
        const int cx = x0 + c * 7;
        if (rng() % 7 == 0) continue; // a space
        const uint32_t shape = rng();
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool stem = ((shape >> (x % 5)) & 1) && y >= 2 && y <= 9 && x < 5;
                const bool bar = ((shape >> (8 + y % 8)) & 1) && (y == 2 || y == 5 || y == 9) && x < 5;
                if (!stem && !bar) continue;
                const int weight = (x == 0 || x == 4) ? 120 + static_cast<int>(rng() % 100) : 255;
                put(cx + x, y0 + y, Blend(under(cx + x, y0 + y), ink, weight));
            }
        }
    }
}

// A desktop window: title bar, side bar, cards with icons, text and
// buttons, and a photograph-like region.
Frame MakeUiFrame() {
    Frame f;
    std::mt19937 rng(12345);
    f.Fill(0, 0, kWidth, kHeight, 0xF3F3F3);
    f.Fill(0, 0, kWidth, 32, 0x2B579A);
    f.Fill(0, 32, 240, kHeight - 32, 0xE6E6E6);
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) f.At(x, y) = c;
    };
    auto under = [&](int x, int y) { return f.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)); };
    DrawText(rng, 12, 10, 30, 0xFFFFFF, put, under);
    for (int i = 0; i < 24; ++i) DrawText(rng, 16, 48 + i * 28, 12 + static_cast<int>(rng() % 14), 0x333333, put, under);
    // Cards.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x0 = 264 + col * 408;
            const int y0 = 52 + row * 202;
            f.Fill(x0, y0, 384, 184, 0xC8C8C8);
            f.Fill(x0 + 1, y0 + 1, 382, 182, 0xFFFFFF);
            const uint32_t iconColour = 0x202020 + (rng() & 0xBFBFBF);
            f.Fill(x0 + 12, y0 + 12, 32, 32, iconColour);
            f.Fill(x0 + 20, y0 + 20, 16, 16, Blend(iconColour, 0xFFFFFF, 160));
            DrawText(rng, x0 + 56, y0 + 14, 28, 0x1A1A1A, put, under);
            for (int line = 0; line < 6; ++line) DrawText(rng, x0 + 12, y0 + 56 + line * 16, 40 + static_cast<int>(rng() % 10), 0x5A5A5A, put, under);
            f.Fill(x0 + 272, y0 + 148, 100, 26, 0x0078D7);
            DrawText(rng, x0 + 290, y0 + 155, 9, 0xFFFFFF, put, under);
        }
    }
    // A photograph: smooth shading and noise, hundreds of colours.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 1600; ++x) {
            const int r = (x * 255 / 1600 + static_cast<int>(rng() % 16)) & 0xFF;
            const int g = (y * 4 + static_cast<int>(rng() % 16)) & 0xFF;
            const int b = (128 + static_cast<int>(rng() % 32)) & 0xFF;
            f.At(264 + x, 1070 - 60 + y - 0) = static_cast<uint32_t>(r << 16 | g << 8 | b);
        }
    }
    return f;
}

// A picture of a small widget: a coloured icon, a caption and a frame; with
// `keyed` its background is the transparent key colour.
Picture MakeWidget(int size, bool keyed, uint32_t seed) {
    std::mt19937 rng(seed);
    Picture p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, keyed ? kKey : 0xFFFFFF)};
    auto at = [&](int x, int y) -> uint32_t& { return p.pixels[static_cast<size_t>(y) * size + x]; };
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && x < size && y >= 0 && y < size) at(x, y) = c;
    };
    auto under = [&](int x, int y) {
        const uint32_t c = at(std::clamp(x, 0, size - 1), std::clamp(y, 0, size - 1));
        return c == kKey ? 0xFFFFFFu : c;
    };
    const int inset = std::max(2, size / 10);
    for (int y = inset; y < size - inset; ++y) {
        for (int x = inset; x < size - inset; ++x) {
            const bool edge = y == inset || x == inset || y == size - inset - 1 || x == size - inset - 1;
            at(x, y) = edge ? 0x7A3E9D : Blend(0xE8D4F0, 0x7A3E9D, (x + y) * 60 / size);
        }
    }
    const int icon = std::max(3, size / 4);
    for (int y = 0; y < icon; ++y) {
        for (int x = 0; x < icon; ++x) at(inset + 2 + x, inset + 2 + y) = 0x10A040 + ((x * 7 + y * 3) & 0x0F);
    }
    for (int line = 0; inset + 4 + icon + line * 14 + 11 < size - inset; ++line) {
        DrawText(rng, inset + 3, inset + 4 + icon + line * 14, (size - 2 * inset - 6) / 7, 0x202060, put, under);
    }
    return p;
}

// Puts the picture's opaque pixels at (x, y) of the frame.
void Plant(Frame& f, const Picture& p, int x0, int y0) {
    const bool keyed = p.pixels.front() == kKey;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.pixels[static_cast<size_t>(y) * p.width + x];
            if (!(keyed && c == kKey)) f.At(x0 + x, y0 + y) = c;
        }
    }
}

std::string Hex6(uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFF);
    return text;
}

struct Result {
    std::string name;
    double oneThread = 0; // ms
    double twoThreads = 0;
    double openCv = -1;
};

double pass = 0; // P, ms
std::vector<Result> results;
bool failed = false;

void Report(const Result& r) {
    std::printf("  %-28s %9.3f ms %7.2f P | 2 threads %9.3f ms %7.2f P (%.2fx)", r.name.c_str(), r.oneThread,
                r.oneThread / pass, r.twoThreads, r.twoThreads / pass, r.oneThread / r.twoThreads);
    if (r.openCv > 0) std::printf(" | opencv %9.1f ms, %.4f x opencv", r.openCv, r.oneThread / r.openCv);
    std::printf("\n");
    std::fflush(stdout);
    results.push_back(r);
}

bool Same(FoundPoint a, FoundPoint b) { return a.found == b.found && a.x == b.x && a.y == b.y; }

std::string Describe(FoundPoint p) {
    return p.found ? "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")" : "none";
}

void Check(const std::string& name, FoundPoint engine, FoundPoint reference, const char* how) {
    if (Same(engine, reference)) {
        std::printf("  %-28s found %s, as the reference (%s)\n", name.c_str(), Describe(engine).c_str(), how);
        return;
    }
    std::printf("  %-28s MISMATCH: engine %s, reference %s\n", name.c_str(), Describe(engine).c_str(),
                Describe(reference).c_str());
    failed = true;
}

void BenchMultiColour(const std::string& name, const Frame& f, const std::string& first, const std::string& offsets) {
    if (!Selected(name)) return;
    const auto scheme = ParseMultiColour(first, offsets, 1.0);
    if (!scheme) {
        std::printf("bad scheme %s\n", name.c_str());
        std::exit(2);
    }
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const PixelView view = f.View();
    const FoundPoint engine = FindMultiColourOnThreads(view, all, *scheme, 0, 1);
    Check(name, engine, reference::FindMultiColour(view, all, *scheme, 0), "whole frame");
    Check(name + " 2T", FindMultiColourOnThreads(view, all, *scheme, 0, 2), engine, "one thread");
    Result r{name};
    r.oneThread = TimeMs(Runs(), [&] { FindMultiColourOnThreads(view, all, *scheme, 0, 1); });
    r.twoThreads = TimeMs(Runs(), [&] { FindMultiColourOnThreads(view, all, *scheme, 0, 2); });
    Report(r);
}

#ifdef TESSEL_BENCH_OPENCV
// Milliseconds of matchTemplate(TM_SQDIFF) for the picture over the frame,
// masked when the picture has transparent pixels; checks that its best score
// lies where `expected` says the picture is.
double OpenCvMs(const Frame& f, const Picture& p, FoundPoint expected, const std::string& name) {
    cv::Mat bgra(kHeight, kWidth, CV_8UC4, const_cast<uint32_t*>(f.pixels.data()));
    cv::Mat image;
    cv::cvtColor(bgra, image, cv::COLOR_BGRA2BGR);
    cv::Mat pictureBgra(p.height, p.width, CV_8UC4, const_cast<uint32_t*>(p.pixels.data()));
    cv::Mat picture;
    cv::cvtColor(pictureBgra, picture, cv::COLOR_BGRA2BGR);
    const bool keyed = (p.pixels.front() & 0xFFFFFF) == kKey && (p.pixels.back() & 0xFFFFFF) == kKey;
    cv::Mat mask(p.height, p.width, CV_8UC1, cv::Scalar(255));
    if (keyed) {
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if ((p.pixels[static_cast<size_t>(y) * p.width + x] & 0xFFFFFF) == kKey) mask.at<uint8_t>(y, x) = 0;
            }
        }
    }
    cv::Mat scores;
    auto run = [&] {
        if (keyed) cv::matchTemplate(image, picture, scores, cv::TM_SQDIFF, mask);
        else cv::matchTemplate(image, picture, scores, cv::TM_SQDIFF);
    };
    run();
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(scores, &best, nullptr, &at, nullptr);
    if (expected.found) {
        const float there = scores.at<float>(expected.y, expected.x);
        const bool ok = there <= best + 1e-3 * (1 + std::abs(best));
        std::printf("  %-28s opencv best score at (%d,%d), %s\n", name.c_str(), at.x, at.y,
                    ok ? "as low as at the reference's find" : "LOWER than at the reference's find");
        if (!ok) failed = true;
    }
    return TimeMs(Runs(), run);
}
#endif

// Checks a picture search against the reference over the whole frame.
void CheckPicture(const std::string& name, const Frame& f, const Picture& p, ColourAllowance allowance,
                  double similarity, FoundPoint engine) {
    Check(name, engine,
          reference::FindPicture(f.View(), {0, 0, kWidth - 1, kHeight - 1}, p, allowance, similarity, 0),
          "whole frame");
}

void BenchPicture(const std::string& name, const Frame& f, const Picture& p, ColourAllowance allowance,
                  double similarity, double openCv) {
    if (!Selected(name)) return;
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const PixelView view = f.View();
    const FoundPoint engine = FindPictureOnThreads(view, all, p, allowance, similarity, 0, 1);
    CheckPicture(name, f, p, allowance, similarity, engine);
    Check(name + " 2T", FindPictureOnThreads(view, all, p, allowance, similarity, 0, 2), engine, "one thread");
    Result r{name};
    r.oneThread = TimeMs(Runs(), [&] { FindPictureOnThreads(view, all, p, allowance, similarity, 0, 1); });
    r.twoThreads = TimeMs(Runs(), [&] { FindPictureOnThreads(view, all, p, allowance, similarity, 0, 2); });
    r.openCv = openCv;
    Report(r);
}

} // namespace

int main() {
    std::printf("search bench: %dx%d frame, medians of %d runs from cold caches, %d cores\n", kWidth, kHeight, Runs(),
                SearchThreadCount());
    Frame ui = MakeUiFrame();
    {
        std::map<uint32_t, int> counts;
        for (uint32_t c : ui.pixels) counts[c]++;
        std::printf("UI frame: %zu colours\n", counts.size());
    }
    pass = TimeMs(std::max(Runs(), 21), [&] {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        const uint32_t* p = ui.pixels.data();
        for (size_t i = 0; i + 4 <= ui.pixels.size(); i += 4) {
            s0 += p[i];
            s1 += p[i + 1];
            s2 += p[i + 2];
            s3 += p[i + 3];
        }
        sink = s0 + s1 + s2 + s3;
    });
    std::printf("P (one read pass over the frame from cold caches): %.3f ms\n\n", pass);

    // --- multi-point colours, 8 points -------------------------------------
    std::printf("FindMultiColor, 8 points\n");
    // The colour on about 15 % of the frame, for A2.
    uint32_t common = 0;
    {
        std::map<uint32_t, int> counts;
        for (uint32_t c : ui.pixels) counts[c]++;
        double bestGap = 2;
        for (auto [colour, count] : counts) {
            const double share = static_cast<double>(count) / static_cast<double>(ui.pixels.size());
            if (std::abs(share - 0.15) < bestGap) {
                bestGap = std::abs(share - 0.15);
                common = colour;
            }
        }
        std::printf("  A2 first colour %s on %.1f %% of pixels\n", Hex6(common).c_str(),
                    100.0 * counts[common] / static_cast<double>(ui.pixels.size()));
    }
    // Points around a spot near the bottom of the frame whose first colour is
    // the common one (a card's corner area with its icon and text).
    std::string offsetsA2;
    {
        const int x0 = 264 + 3 * 408 + 8;
        const int y0 = 52 + 4 * 202 + 8;
        const int points[7][2] = {{4, 4}, {12, 6}, {20, 14}, {30, 30}, {60, 10}, {2, 50}, {100, 100}};
        for (auto [dx, dy] : points) {
            if (!offsetsA2.empty()) offsetsA2 += ",";
            offsetsA2 += std::to_string(dx) + "|" + std::to_string(dy) + "|" + Hex6(ui.At(x0 + dx, y0 + dy));
        }
        ui.At(x0, y0) = common;
    }
    const std::string offsetsA1 = "1|0|F3F3F3,2|0|F3F3F3,0|1|FFFFFF,5|5|333333,9|-3|E6E6E6,-4|7|0078D7,12|12|C8C8C8";
    BenchMultiColour("A1 first colour absent", ui, "123457", offsetsA1);
    BenchMultiColour("A2 typical UI", ui, Hex6(common), offsetsA2);
    Frame flat;
    flat.Fill(0, 0, kWidth, kHeight, 0x3C3C3C);
    BenchMultiColour("A3 flat, last point absent", flat, "3C3C3C",
                     "1|0|3C3C3C,2|0|3C3C3C,0|1|3C3C3C,5|5|3C3C3C,9|-3|3C3C3C,-4|7|3C3C3C,12|12|3C3C3D");

    // --- pictures -------------------------------------------------------------
    std::printf("\nFindPic, match at the last position (similarity 1.0, and 0.9 with offset 101010)\n");
    const ColourAllowance none{};
    const ColourAllowance offset{0x10, 0x10, 0x10};
    struct Size {
        int size;
        bool keyed;
    };
    const Size sizes[] = {{20, true}, {50, true}, {100, false}, {200, false}};
    for (const Size& s : sizes) {
        const Picture p = MakeWidget(s.size, s.keyed, 100 + s.size);
        Frame planted = ui;
        Plant(planted, p, kWidth - s.size, kHeight - s.size);
        const std::string label = std::to_string(s.size) + "x" + std::to_string(s.size);
        double openCv = -1;
#ifdef TESSEL_BENCH_OPENCV
        if (Selected(label)) openCv = OpenCvMs(planted, p, {true, kWidth - s.size, kHeight - s.size}, "opencv " + label);
#endif
        BenchPicture("B1 " + label + " s1.0", planted, p, none, 1.0, openCv);
        BenchPicture("B2 " + label + " s0.9", planted, p, offset, 0.9, openCv);
        if (s.size == 50) {
            BenchPicture("B3 " + label + " s1.0 absent", ui, p, none, 1.0, openCv);
            BenchPicture("B3 " + label + " s0.9 absent", ui, p, offset, 0.9, openCv);
        }
    }

    std::printf("\nFindPic on a flat frame, one odd pixel in the picture, match at the last position\n");
    for (int size : {20, 50}) {
        Picture p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, 0x3C3C3C)};
        p.pixels[static_cast<size_t>(size / 2) * size + size / 2] = 0x808080;
        Frame f = flat;
        Plant(f, p, kWidth - size, kHeight - size);
        double openCv = -1;
        const std::string label = std::to_string(size) + "x" + std::to_string(size);
#ifdef TESSEL_BENCH_OPENCV
        if (Selected("flat " + label)) openCv = OpenCvMs(f, p, {true, kWidth - size, kHeight - size}, "opencv flat " + label);
#endif
        BenchPicture("B4 flat " + label + " s1.0", f, p, none, 1.0, openCv);
    }
    // A picture with a square of a second colour (a sixth of its pixels) on
    // a flat frame: at 0.9 every position holds out until most of the square
    // has been compared.
    {
        Picture p{20, 20, std::vector<uint32_t>(400, 0x3C3C3C)};
        for (int y = 6; y < 14; ++y) {
            for (int x = 6; x < 14; ++x) p.pixels[static_cast<size_t>(y) * 20 + x] = 0xD0D0D0;
        }
        double openCv = -1;
#ifdef TESSEL_BENCH_OPENCV
        if (Selected("square")) openCv = OpenCvMs(flat, p, {}, "opencv flat square");
#endif
        BenchPicture("B4 flat 20x20 square s1.0", flat, p, none, 1.0, openCv);
        BenchPicture("B4 flat 20x20 square s0.9", flat, p, offset, 0.9, openCv);
    }

    std::printf("\nsummary (P = %.3f ms; 2T = two threads)\n", pass);
    for (const Result& r : results) {
        std::printf("case %s: %.1f P", r.name.c_str(), r.oneThread / pass);
        if (r.openCv > 0) std::printf(", %.3f x opencv", r.oneThread / r.openCv);
        std::printf("; 2T %.1f P\n", r.twoThreads / pass);
    }
    if (failed) {
        std::printf("FAILED: some search disagreed with the reference\n");
        return 1;
    }
    return 0;
}
