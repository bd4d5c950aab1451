// Speed of the colour and picture searches on a 1920 × 1080 frame drawn like
// a desktop application, and on frames built to hurt them (textures, noise,
// a dominant colour), as multiples of P: the fastest read of the whole frame
// from cold memory (vector loads into several accumulators), measured in the
// same run before and after the cases. Built by scripts/bench; with
// TESSEL_BENCH_OPENCV defined it also times OpenCV's matchTemplate on the
// same frame and pictures, on one thread and masked exactly where the engine
// skips pixels (OpenCV is never part of Tessel itself).
//
// Every search is first checked against the plain reference searches; a
// mismatch stops the bench with a non-zero exit.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plugin/colour_pattern.h"
#include "search/search_engine.h"
#include "search/thread_split.h"
#include "search/search_reference.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#ifdef TESSEL_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint32_t kKey = 0xFF00FF;  // transparent corners of icons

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

// Median milliseconds of `run` over `runs` calls, each from cold caches;
// searches longer than 50 ms take fewer runs (at least 5), so that the
// slow cases end in a few seconds each.
double TimeMs(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (i == 1 && times[0] > 50)
            runs = std::min(runs, std::max(5, static_cast<int>(1500 / times[0]) | 1));
        FlushCaches();
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

// One read of n pixels, the fastest way this processor has: vector loads
// into four accumulators (AVX2 where present, else SSE2), no work per pixel.
#if defined(__SSE2__)
__attribute__((target("avx2"))) uint32_t ReadAvx2(const uint32_t* p, size_t n) {
    __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a0 = _mm256_add_epi32(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
        a1 = _mm256_add_epi32(a1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8)));
        a2 = _mm256_add_epi32(a2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16)));
        a3 = _mm256_add_epi32(a3, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 24)));
    }
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(a0, a1), _mm256_add_epi32(a2, a3));
    uint32_t total = static_cast<uint32_t>(_mm256_extract_epi32(sum, 0) + _mm256_extract_epi32(sum, 7));
    for (; i < n; ++i) total += p[i];
    return total;
}

uint32_t ReadSse2(const uint32_t* p, size_t n) {
    __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        a0 = _mm_add_epi32(a0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        a1 = _mm_add_epi32(a1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4)));
        a2 = _mm_add_epi32(a2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)));
        a3 = _mm_add_epi32(a3, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 12)));
    }
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(a0, a1), _mm_add_epi32(a2, a3));
    uint32_t total = static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
    for (; i < n; ++i) total += p[i];
    return total;
}
#endif

uint32_t ReadPlain(const uint32_t* p, size_t n) {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += p[i];
        s1 += p[i + 1];
        s2 += p[i + 2];
        s3 += p[i + 3];
    }
    for (; i < n; ++i) s0 += p[i];
    return s0 + s1 + s2 + s3;
}

// P: the median cold-cache time of the fastest of these reads.
double MeasurePass(const std::vector<uint32_t>& pixels) {
    const uint32_t* p = pixels.data();
    const size_t n = pixels.size();
    const int runs = std::max(Runs(), 21);
    double best = TimeMs(runs, [&] { sink = ReadPlain(p, n); });
#if defined(__SSE2__)
    best = std::min(best, TimeMs(runs, [&] { sink = ReadSse2(p, n); }));
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) best = std::min(best, TimeMs(runs, [&] { sink = ReadAvx2(p, n); }));
#endif
    return best;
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
        if (rng() % 7 == 0) continue;  // a space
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
    auto under = [&](int x, int y) {
        return f.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    };
    DrawText(rng, 12, 10, 30, 0xFFFFFF, put, under);
    for (int i = 0; i < 24; ++i)
        DrawText(rng, 16, 48 + i * 28, 12 + static_cast<int>(rng() % 14), 0x333333, put, under);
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
            for (int line = 0; line < 6; ++line)
                DrawText(rng, x0 + 12, y0 + 56 + line * 16, 40 + static_cast<int>(rng() % 10), 0x5A5A5A, put,
                         under);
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
        DrawText(rng, inset + 3, inset + 4 + icon + line * 14, (size - 2 * inset - 6) / 7, 0x202060, put,
                 under);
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
    double oneThread = 0;  // ms
    double twoThreads = 0;
    double allCores = -1;  // every core, where the machine has more than two
    double openCv = -1;
};

// The cores a search may use; the all-core column is timed where that is
// more than two.
int AllCores() { return SearchThreadCount(); }

double pass = 0;  // P, ms
std::vector<Result> results;
bool failed = false;

void Report(const Result& r) {
    std::printf("  %-28s %9.3f ms %7.2f P | 2 threads %9.3f ms %7.2f P (%.2fx)", r.name.c_str(), r.oneThread,
                r.oneThread / pass, r.twoThreads, r.twoThreads / pass, r.oneThread / r.twoThreads);
    if (r.allCores > 0) {
        std::printf(" | %d cores %9.3f ms %7.2f P (%.2fx)", AllCores(), r.allCores, r.allCores / pass,
                    r.oneThread / r.allCores);
    }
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

void BenchMultiColour(const std::string& name, const Frame& f, const std::string& first,
                      const std::string& offsets, double similarity = 1.0) {
    if (!Selected(name)) return;
    const auto scheme = ParseMultiColour(first, offsets, similarity);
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
    if (AllCores() > 2)
        r.allCores = TimeMs(Runs(), [&] { FindMultiColourOnThreads(view, all, *scheme, 0, AllCores()); });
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
    // Masked exactly where the engine skips pixels: four equal corners make
    // their colour transparent, unless every pixel has it.
    auto colour = [&](int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x] & 0xFFFFFF; };
    const uint32_t corner = colour(0, 0);
    bool keyed = corner == colour(p.width - 1, 0) && corner == colour(0, p.height - 1) &&
                 corner == colour(p.width - 1, p.height - 1);
    if (keyed &&
        std::all_of(p.pixels.begin(), p.pixels.end(), [&](uint32_t c) { return (c & 0xFFFFFF) == corner; })) {
        keyed = false;
    }
    cv::Mat mask(p.height, p.width, CV_8UC1, cv::Scalar(255));
    if (keyed) {
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (colour(x, y) == corner) mask.at<uint8_t>(y, x) = 0;
            }
        }
    }
    cv::Mat scores;
    auto run = [&] {
        if (keyed)
            cv::matchTemplate(image, picture, scores, cv::TM_SQDIFF, mask);
        else
            cv::matchTemplate(image, picture, scores, cv::TM_SQDIFF);
    };
    run();
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(scores, &best, nullptr, &at, nullptr);
    if (expected.found) {
        // OpenCV sums in single precision (by transforms for large pictures),
        // so on a periodic picture, where several positions hold equally, its
        // best may land on a twin whose float score is lower by rounding
        // alone. The question is whether OpenCV solves the same problem, so
        // the two positions are scored again exactly, in integers.
        auto exact = [&](int left, int top) {
            std::int64_t sum = 0;
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    if (keyed && colour(x, y) == corner) continue;
                    const uint32_t a = f.pixels[static_cast<size_t>(top + y) * kWidth + left + x];
                    const uint32_t b = colour(x, y);
                    for (int shift = 0; shift < 24; shift += 8) {
                        const std::int64_t d =
                            static_cast<std::int64_t>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
                        sum += d * d;
                    }
                }
            }
            return sum;
        };
        const bool ok = exact(expected.x, expected.y) <= exact(at.x, at.y);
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

// With `expected` given (the reference's find, known to hold for this
// direction), the engine is checked against it instead of a new reference
// run: a picture found nowhere is found nowhere in every direction.
void BenchPicture(const std::string& name, const Frame& f, const Picture& p, ColourAllowance allowance,
                  double similarity, double openCv, int direction = 0, const FoundPoint* expected = nullptr) {
    if (!Selected(name)) return;
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const PixelView view = f.View();
    const FoundPoint engine = FindPictureOnThreads(view, all, p, allowance, similarity, direction, 1);
    if (expected != nullptr)
        Check(name, engine, *expected, "reference, any direction");
    else if (direction == 0)
        CheckPicture(name, f, p, allowance, similarity, engine);
    else
        Check(name, engine, reference::FindPicture(view, all, p, allowance, similarity, direction),
              "whole frame");
    Check(name + " 2T", FindPictureOnThreads(view, all, p, allowance, similarity, direction, 2), engine,
          "one thread");
    Result r{name};
    r.oneThread =
        TimeMs(Runs(), [&] { FindPictureOnThreads(view, all, p, allowance, similarity, direction, 1); });
    r.twoThreads =
        TimeMs(Runs(), [&] { FindPictureOnThreads(view, all, p, allowance, similarity, direction, 2); });
    if (AllCores() > 2) {
        r.allCores = TimeMs(Runs(), [&] {
            FindPictureOnThreads(view, all, p, allowance, similarity, direction, AllCores());
        });
    }
    r.openCv = openCv;
    Report(r);
}

// Frames and pictures built to hurt the searches.

// A frame of one repetitive texture: 0 checkerboard, 1 stripes 5 pixels
// wide, 2 a dithered mix of two colours, 3 a grey gradient repeating every
// 256 columns.
Frame MakeTexture(int kind) {
    Frame f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t c = 0;
            switch (kind) {
                case 0:
                    c = (x + y) % 2 ? 0xF0F0F0 : 0x303030;
                    break;
                case 1:
                    c = (x / 5) % 2 ? 0x2060A0 : 0xE0E0E0;
                    break;
                case 2:
                    c = (x * 5 + y * 3) % 7 < 3 ? 0x405060 : 0xA0B0C0;
                    break;
                default:
                    c = static_cast<uint32_t>(x % 256) * 0x010101;
                    break;
            }
            f.At(x, y) = c;
        }
    }
    return f;
}

Picture Cut(const Frame& f, int x0, int y0, int w, int h) {
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(f.pixels[static_cast<size_t>(y0 + y) * kWidth + x0 + x]);
    }
    return p;
}

bool CornersEqual(const Picture& p) {
    const uint32_t c = p.pixels.front();
    return c == p.pixels[static_cast<size_t>(p.width - 1)] &&
           c == p.pixels[static_cast<size_t>(p.height - 1) * p.width] && c == p.pixels.back();
}

double OpenCvFor(const Frame& f, const Picture& p, FoundPoint expected, const std::string& label) {
#ifdef TESSEL_BENCH_OPENCV
    return OpenCvMs(f, p, expected, "opencv " + label);
#else
    (void)f, (void)p, (void)expected, (void)label;
    return -1;
#endif
}

// Ruled frames: lines every `period` pixels (horizontal ones in one colour,
// vertical ones in another, which wins where they cross), with `major` > 0
// a third colour every `major` pixels, and a few lines of text.
struct Grid {
    int period;
    int major;
    uint32_t horizontal;
    uint32_t vertical;
    uint32_t majorColour;
};

uint32_t GridColour(const Grid& g, int x, int y) {
    if (g.major > 0 && (x % g.major == 0 || y % g.major == 0)) return g.majorColour;
    if (x % g.period == 0) return g.vertical;
    if (y % g.period == 0) return g.horizontal;
    return 0xFFFFFF;
}

Frame MakeGrid(const Grid& g) {
    Frame f;
    std::mt19937 rng(2718);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) f.At(x, y) = GridColour(g, x, y);
    }
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) f.At(x, y) = c;
    };
    auto under = [&](int x, int y) {
        return f.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    };
    for (int i = 0; i < 30; ++i)
        DrawText(rng, static_cast<int>(rng() % 1700), static_cast<int>(rng() % 1060), 20, 0x203040, put,
                 under);
    return f;
}

// A size × size piece of the ruled pattern on the key colour, from the
// first place at or after (600, 400) with no line on its edges (so that its
// corners are key): kind 0 keeps every line pixel, 1 dashed lines (two on,
// one off), 2 only the dots where lines cross. One line pixel near the end
// takes another line colour.
Picture GridPicture(const Grid& g, int size, int kind) {
    auto clear = [&](int v) { return v % g.period != 0 && (g.major == 0 || v % g.major != 0); };
    int x0 = 600;
    while (!clear(x0) || !clear(x0 + size - 1)) ++x0;
    int y0 = 400;
    while (!clear(y0) || !clear(y0 + size - 1)) ++y0;
    Picture p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, kKey)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int fx = x0 + x;
            const int fy = y0 + y;
            const bool vertical = !clear(fx);
            const bool horizontal = !clear(fy);
            bool keep = vertical || horizontal;
            if (kind == 1) keep = (vertical && fy % 3 != 2) || (horizontal && fx % 3 != 2);
            if (kind == 2) keep = vertical && horizontal;
            if (keep) p.pixels[static_cast<size_t>(y) * size + x] = GridColour(g, fx, fy);
        }
    }
    for (int i = size * size * 3 / 4; i < size * size; ++i) {
        uint32_t& c = p.pixels[static_cast<size_t>(i)];
        if (c == kKey) continue;
        for (uint32_t other : {g.horizontal, g.vertical, g.majorColour}) {
            if (other != c && (other != g.majorColour || g.major > 0)) {
                c = other;
                break;
            }
        }
        break;
    }
    return p;
}

// FindMultiColor schemes whose points each match on most of the frame but
// rarely or never all together, every colour with the offset 101010: the
// first colour covers most of the frame, and the frames repeat with periods
// that a regular sample of positions aliases with.
struct SchemePoint {
    int dx;
    int dy;
};

constexpr uint32_t kMain = 0x5078A0;   // the colour every point asks for
constexpr uint32_t kOther = 0xD0A060;  // far from it in every channel

// kMain moved by up to 16 in every channel: within the offset 101010.
uint32_t NearMain(std::mt19937& rng) {
    uint32_t c = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = static_cast<int>((kMain >> shift) & 0xFF) + static_cast<int>(rng() % 33) - 16;
        c |= static_cast<uint32_t>(v) << shift;
    }
    return c;
}

// Every point kMain-101010 (offsets ≥ 0), or with `ownColours` each point a
// colour of its own near kMain (-202020, matching the same pixels); with
// `plant`, the points are put at the last position, so that the scheme is
// found there at the latest.
void BenchPoints(const std::string& name, Frame f, const std::vector<SchemePoint>& points, bool plant,
                 bool ownColours = false) {
    if (!Selected(name)) return;
    auto colour = [&](size_t i) {
        if (!ownColours) return Hex6(kMain) + "-101010";
        return Hex6(kMain + static_cast<uint32_t>(i % 16) + static_cast<uint32_t>(i / 16) * 0x100) +
               "-202020";
    };
    int maxDx = 0, maxDy = 0;
    std::string offsets;
    for (size_t i = 1; i < points.size(); ++i) {
        maxDx = std::max(maxDx, points[i].dx);
        maxDy = std::max(maxDy, points[i].dy);
        if (!offsets.empty()) offsets += ",";
        offsets += std::to_string(points[i].dx) + "|" + std::to_string(points[i].dy) + "|" + colour(i);
    }
    if (plant) {
        for (const SchemePoint& p : points)
            f.At(kWidth - 1 - maxDx + p.dx, kHeight - 1 - maxDy + p.dy) = kMain;
    }
    BenchMultiColour(name, f, colour(0), offsets);
}

void MultiColourAdversarial() {
    std::mt19937 rng(27);
    {
        // Half the pixels near the colour, half anything else: each point
        // matches on half the frame.
        Frame f;
        for (uint32_t& c : f.pixels) c = rng() % 2 ? NearMain(rng) : (rng() & 0xFFFFFF) | 0x800000;
        std::vector<SchemePoint> points{{0, 0}};
        while (points.size() < 30)
            points.push_back({static_cast<int>(rng() % 24), static_cast<int>(rng() % 12)});
        BenchPoints("M1 30 points noise 1/2, last", f, points, true);
    }
    {
        // Every 19th column of another colour; the points' columns cover
        // every remainder of 19, over a width that makes a regular sample of
        // 96 columns see one remainder only.
        Frame f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) f.At(x, y) = x % 19 == 0 ? kOther : NearMain(rng);
        }
        std::vector<SchemePoint> points;
        for (int k = 0; k < 30; ++k)
            points.push_back({k * 96 / 29, k == 0 ? 0 : static_cast<int>(rng() % 10)});
        BenchPoints("M2 30 points columns /19, nowhere", f, points, false);
        BenchPoints("M2 30 points columns /19, last", f, points, true);
    }
    {
        // Every 22nd row of another colour; 25 points one above the other,
        // over a height that a regular sample of 48 rows sees in one
        // remainder of 22 only.
        Frame f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) f.At(x, y) = y % 22 == 0 ? kOther : NearMain(rng);
        }
        std::vector<SchemePoint> points;
        for (int k = 0; k < 25; ++k) points.push_back({0, k});
        BenchPoints("M3 25 points rows /22, last", f, points, true);
    }
    {
        // Diagonals of another colour every 29 pixels: at every position a
        // different point fails, each only at one position in 29.
        Frame f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) f.At(x, y) = (x + 3 * y) % 29 == 0 ? kOther : NearMain(rng);
        }
        std::vector<SchemePoint> points;
        for (int k = 0; k < 30; ++k) {
            const int dy = k * 4 % 11;
            points.push_back({((k % 29 - 3 * dy) % 29 + 29) % 29, dy});  // x + 3y covers every remainder
        }
        BenchPoints("M4 30 points diagonals /29, nowhere", f, points, false);
        BenchPoints("M4 30 points diagonals /29, last", f, points, true);
        BenchPoints("M6 30 points 30 colours diagonals /29, last", f, points, true, true);
    }
    {
        // 20 points on a two-colour dither that each point matches on 3
        // positions in 4.
        Frame f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) f.At(x, y) = (x % 2) & (y % 2) ? kOther : NearMain(rng);
        }
        std::vector<SchemePoint> points{{0, 0}};
        while (points.size() < 20)
            points.push_back({static_cast<int>(rng() % 16), static_cast<int>(rng() % 16)});
        BenchPoints("M5 20 points dither 3/4, last", f, points, true);
    }
}

void Adversarial(const Frame& ui) {
    const ColourAllowance none{};
    const ColourAllowance offset{0x10, 0x10, 0x10};

    std::printf(
        "\nTextures: a 50x50 picture cut from the texture whose last row is the\n"
        "texture's row shifted by a pixel (its own colours), found only at the last position\n");
    const char* textureNames[] = {"checkerboard", "stripes", "dither", "gradient"};
    for (int kind = 0; kind < 4; ++kind) {
        const std::string label = std::string("T ") + textureNames[kind];
        if (!Selected(label)) continue;
        Frame f = MakeTexture(kind);
        int x0 = 600;
        Picture p = Cut(f, x0, 400, 50, 50);
        while (CornersEqual(p)) p = Cut(f, ++x0, 400, 50, 50);  // four equal corners would be transparent
        for (int x = 0; x < 50; ++x) p.pixels[49 * 50 + x] = f.At(x0 + x + 1, 449);
        Plant(f, p, kWidth - 50, kHeight - 50);
        const double openCv = OpenCvFor(f, p, {true, kWidth - 50, kHeight - 50}, label);
        BenchPicture(label + " 50x50 s1.0", f, p, none, 1.0, openCv);
        BenchPicture(label + " 50x50 s0.9", f, p, none, 0.9, openCv);
    }

    std::printf("\nEvery direction, the picture nowhere on the UI frame (similarity 0.9, offset 101010)\n");
    for (int size : {50, 200}) {
        const std::string label = "D " + std::to_string(size) + "x" + std::to_string(size);
        if (!Selected(label)) continue;
        const Picture p = MakeWidget(size, false, 900 + static_cast<uint32_t>(size));
        const FoundPoint expected =
            reference::FindPicture(ui.View(), {0, 0, kWidth - 1, kHeight - 1}, p, offset, 0.9, 0);
        std::printf("  %-28s reference finds %s\n", label.c_str(), Describe(expected).c_str());
        const double openCv = OpenCvFor(ui, p, {}, label);
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            BenchPicture(label + " s0.9 dir " + std::to_string(direction), ui, p, offset, 0.9, openCv,
                         direction, expected.found ? nullptr : &expected);
        }
    }

    std::printf(
        "\nMore than half of the picture transparent (an opaque disc on the key colour), last position\n");
    if (Selected("E ")) {
        constexpr int kSize = 60;
        Picture p = MakeWidget(kSize, false, 77);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kSize / 2;
                const int dy = y - kSize / 2;
                if (dx * dx + dy * dy > 20 * 20) p.pixels[static_cast<size_t>(y) * kSize + x] = kKey;
            }
        }
        Frame f = ui;
        Plant(f, p, kWidth - kSize, kHeight - kSize);
        const double openCv = OpenCvFor(f, p, {true, kWidth - kSize, kHeight - kSize}, "E disc");
        BenchPicture("E disc 60x60 s1.0", f, p, none, 1.0, openCv);
        BenchPicture("E disc 60x60 s0.9", f, p, offset, 0.9, openCv);
    }

    std::printf(
        "\nFindMultiColor: 20 points, the first colour on 2/3 of the frame; and at 0.8 with offsets\n");
    {
        // Rows in threes, two of one colour and one of another, a little noise.
        Frame f;
        std::mt19937 rng(3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint32_t c = y % 3 == 2 ? 0x4080C0 : 0xD0D0D0;
                if (rng() % 50 == 0) c = 0x101010 * (rng() % 16);
                f.At(x, y) = c;
            }
        }
        std::string offsets;
        for (int i = 1; i <= 18; ++i) {
            offsets += std::to_string(i % 6) + "|" + std::to_string(3 * (i / 6)) + "|D0D0D0,";
        }
        offsets += "0|1|4080C0";  // the row below the first point is of the first colour: never there
        BenchMultiColour("C1 20 points, first on 2/3", f, "D0D0D0", offsets);
    }
    {
        // The typical scheme of A2 again with every colour widened by 101010.
        const int x0 = 264 + 3 * 408 + 8;
        const int y0 = 52 + 4 * 202 + 8;
        std::string offsets;
        const int points[7][2] = {{4, 4}, {12, 6}, {20, 14}, {30, 30}, {60, 10}, {2, 50}, {100, 100}};
        for (auto [dx, dy] : points) {
            if (!offsets.empty()) offsets += ",";
            offsets += std::to_string(dx) + "|" + std::to_string(dy) + "|" +
                       Hex6(ui.pixels[static_cast<size_t>(y0 + dy) * kWidth + x0 + dx]) + "-101010";
        }
        BenchMultiColour("C2 8 points s0.8 offsets", ui,
                         Hex6(ui.pixels[static_cast<size_t>(y0) * kWidth + x0]) + "-101010", offsets, 0.8);
    }

    std::printf(
        "\nFindMultiColor, 20-30 points with colour offsets, each point matching on most of the frame\n"
        "but all of them rarely or never together\n");
    MultiColourAdversarial();

    std::printf(
        "\nFine grids: pictures of thin lines on the key colour (so their largest opaque block\n"
        "is tiny), cut from ruled paper with one pixel of another line colour, found only\n"
        "at the last position, on the ruled paper and on the UI frame\n");
    if (Selected("G ")) {
        struct Paper {
            const char* name;
            Grid grid;
        };
        // Graph paper (fine lines every 4 pixels, darker ones every 20), and
        // a hatch of lines every 3 pixels in two colours.
        const Paper papers[] = {{"paper", {4, 20, 0xD8E4F0, 0xD8E4F0, 0x9DB4CC}},
                                {"hatch", {3, 0, 0xD0D0D0, 0xB0B0B0, 0}}};
        struct Shape {
            const char* name;
            int size;
            int kind;  // as GridPicture
        };
        const Shape shapes[] = {{"lines", 60, 0}, {"dashes", 60, 1}, {"dots", 60, 2}, {"lines", 120, 0}};
        for (const Paper& paper : papers) {
            const Frame ruled = MakeGrid(paper.grid);
            for (const Shape& s : shapes) {
                const std::string label = std::string("G ") + paper.name + " " + s.name + " " +
                                          std::to_string(s.size) + "x" + std::to_string(s.size);
                const Picture p = GridPicture(paper.grid, s.size, s.kind);
                for (int onUi = 0; onUi < 2; ++onUi) {
                    const std::string name = label + (onUi ? " on ui" : "");
                    if (!Selected(name)) continue;
                    Frame f = onUi ? ui : ruled;
                    Plant(f, p, kWidth - s.size, kHeight - s.size);
                    const double openCv = OpenCvFor(f, p, {true, kWidth - s.size, kHeight - s.size}, name);
                    BenchPicture(name + " s1.0", f, p, none, 1.0, openCv);
                    BenchPicture(name + " s0.9", f, p, offset, 0.9, openCv);
                }
            }
        }
    }

    std::printf(
        "\nLarge periodic pictures: 200x200 cut from a texture, key-coloured corners, and odd\n"
        "pixels (the texture's neighbours) only beside the corners, outside any block worth\n"
        "hashing; found only at the last position\n");
    for (int kind = 0; kind < 4; ++kind) {
        const std::string label = std::string("R periodic 200x200 ") + textureNames[kind];
        if (!Selected(label)) continue;
        Frame f = MakeTexture(kind);
        constexpr int kSize = 200;
        Picture p = Cut(f, 600, 400, kSize, kSize);
        auto at = [&](int x, int y) -> uint32_t& { return p.pixels[static_cast<size_t>(y) * kSize + x]; };
        // Corner triangles of the key colour: the largest opaque block then
        // leaves out the corners' neighbours.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x + y < 3; ++x) {
                at(x, y) = at(kSize - 1 - x, y) = at(x, kSize - 1 - y) = at(kSize - 1 - x, kSize - 1 - y) =
                    kKey;
            }
        }
        // The nearest pixel of the texture's row that differs.
        auto odd = [&](int x, int y) {
            int k = 1;
            while (f.At(600 + x + k, 400 + y) == at(x, y)) ++k;
            at(x, y) = f.At(600 + x + k, 400 + y);
        };
        odd(2, 1);
        odd(kSize - 2, kSize - 3);
        Plant(f, p, kWidth - kSize, kHeight - kSize);
        const double openCv = OpenCvFor(f, p, {true, kWidth - kSize, kHeight - kSize}, label);
        BenchPicture(label + " s1.0", f, p, none, 1.0, openCv);
    }

    std::printf(
        "\nA noisy, photo-like frame: a 50x50 piece with fresh noise, at 0.8 and 0.7 (offset 101010)\n");
    if (Selected("N ")) {
        Frame f;
        std::mt19937 rng(11);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int r = (x * 255 / kWidth + static_cast<int>(rng() % 48)) & 0xFF;
                const int g = (y * 255 / kHeight + static_cast<int>(rng() % 48)) & 0xFF;
                const int b = (128 + (x + y) % 64 + static_cast<int>(rng() % 48)) & 0xFF;
                f.At(x, y) = static_cast<uint32_t>(r << 16 | g << 8 | b);
            }
        }
        Picture p = Cut(f, kWidth - 50, kHeight - 50, 50, 50);
        for (uint32_t& c : p.pixels) {
            if (rng() % 4 == 0) c ^= 0x202020;
        }
        const double openCv = OpenCvFor(f, p, {}, "N noise");
        BenchPicture("N noise 50x50 s0.8", f, p, offset, 0.8, openCv);
        BenchPicture("N noise 50x50 s0.7", f, p, offset, 0.7, openCv);
        // A large piece: counting must reach the allowed misses, a fifth or
        // more of 40,000 pixels, at every position.
        if (Selected("N noise 200")) {
            Picture large = Cut(f, kWidth - 200, kHeight - 200, 200, 200);
            for (uint32_t& c : large.pixels) {
                if (rng() % 4 == 0) c ^= 0x202020;
            }
            const double openCvLarge = OpenCvFor(f, large, {}, "N noise 200");
            BenchPicture("N noise 200x200 s0.8", f, large, offset, 0.8, openCvLarge);
            BenchPicture("N noise 200x200 s0.7", f, large, offset, 0.7, openCvLarge);
        }
    }

    std::printf(
        "\nA 200x120 light card (white, a 10x10 grey corner) on a light document of speckled\n"
        "lines, at 0.9 and 0.94 (offset 101010): every position matches 85 %% of the card\n"
        "or more; the card, with 400 dark pixels, at the last position\n");
    if (Selected("L ")) {
        Frame f;
        std::mt19937 rng(21);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool ink = y % 20 < 9 && x % 700 < 640 && rng() % 3 == 0;
                f.At(x, y) = ink ? 0x303030 + (rng() % 48) * 0x010101 : 0xF4F4F4;
            }
        }
        Picture card{200, 120, std::vector<uint32_t>(200 * 120, 0xFFFFFF)};
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) card.pixels[static_cast<size_t>(y) * 200 + x] = 0x808080;
        }
        Plant(f, card, kWidth - 200, kHeight - 120);
        for (int i = 0; i < 400; ++i)
            f.At(kWidth - 200 + (i * 37) % 200, kHeight - 120 + (i * 11) % 120) = 0x202020;
        const double openCv = OpenCvFor(f, card, {true, kWidth - 200, kHeight - 120}, "L card");
        BenchPicture("L card 200x120 s0.9", f, card, offset, 0.9, openCv);
        BenchPicture("L card 200x120 s0.94", f, card, offset, 0.94, openCv);
    }
}

}  // namespace

int main() {
    std::printf("search bench: %dx%d frame, medians of %d runs from cold caches, %d cores\n", kWidth, kHeight,
                Runs(), SearchThreadCount());
    Frame ui = MakeUiFrame();
    {
        std::map<uint32_t, int> counts;
        for (uint32_t c : ui.pixels) counts[c]++;
        std::printf("UI frame: %zu colours\n", counts.size());
    }
#ifdef TESSEL_BENCH_OPENCV
    cv::setNumThreads(1);  // its column is one thread, as the engine's first
#endif
    pass = MeasurePass(ui.pixels);
    std::printf("P before the cases (the fastest read of the frame from cold caches): %.3f ms\n\n", pass);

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
    const std::string offsetsA1 =
        "1|0|F3F3F3,2|0|F3F3F3,0|1|FFFFFF,5|5|333333,9|-3|E6E6E6,-4|7|0078D7,12|12|C8C8C8";
    BenchMultiColour("A1 first colour absent", ui, "123457", offsetsA1);
    BenchMultiColour("A2 typical UI", ui, Hex6(common), offsetsA2);
    Frame flat;
    flat.Fill(0, 0, kWidth, kHeight, 0x3C3C3C);
    BenchMultiColour("A3 flat, last point absent", flat, "3C3C3C",
                     "1|0|3C3C3C,2|0|3C3C3C,0|1|3C3C3C,5|5|3C3C3C,9|-3|3C3C3C,-4|7|3C3C3C,12|12|3C3C3D");
    // Colours common on the frame, every point but the last matching often:
    // the background and the cards' white never touch (a grey border lies
    // between), so the candidates are many and each is checked.
    BenchMultiColour("A4 common colours, last absent", ui, "F3F3F3",
                     "1|0|F3F3F3,2|0|F3F3F3,0|1|F3F3F3,3|3|F3F3F3,-2|2|F3F3F3,4|-1|F3F3F3,1|1|FFFFFF");
    BenchMultiColour("A5 common colours, found", ui, "FFFFFF",
                     "1|0|FFFFFF,0|1|FFFFFF,2|2|FFFFFF,-1|3|FFFFFF,3|-1|FFFFFF,5|0|FFFFFF,-1|0|C8C8C8");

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
        if (Selected(label))
            openCv = OpenCvMs(planted, p, {true, kWidth - s.size, kHeight - s.size}, "opencv " + label);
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
        if (Selected("flat " + label))
            openCv = OpenCvMs(f, p, {true, kWidth - size, kHeight - size}, "opencv flat " + label);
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

    Adversarial(ui);

    const double passAfter = MeasurePass(ui.pixels);
    std::printf("\nP before the cases %.3f ms, after %.3f ms; the figures below use the smaller\n", pass,
                passAfter);
    pass = std::min(pass, passAfter);
    std::printf("summary (P = %.3f ms; 2T = two threads)\n", pass);
    for (const Result& r : results) {
        std::printf("case %s: %.1f P", r.name.c_str(), r.oneThread / pass);
        if (r.openCv > 0) std::printf(", %.3f x opencv", r.oneThread / r.openCv);
        std::printf("; 2T %.1f P (%.2fx)", r.twoThreads / pass, r.oneThread / r.twoThreads);
        if (r.allCores > 0)
            std::printf("; %d cores %.1f P (%.2fx)", AllCores(), r.allCores / pass, r.oneThread / r.allCores);
        std::printf("\n");
    }
    if (failed) {
        std::printf("FAILED: some search disagreed with the reference\n");
        return 1;
    }
    return 0;
}
