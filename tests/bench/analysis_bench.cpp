// Speed of the match analysis on a 1920 × 1080 frame drawn like a desktop
// application, as multiples of the single searches it stands beside, timed in
// the same run: enumerating every match of an 8-point scheme against one
// FindMultiColor that finds nothing, and the unique interval of a scheme and
// of a 50 × 50 picture against one search at that similarity. Then frames
// built to hurt the analysis: a thousand copies of an icon listed, and a
// large light card that nearly matches thousands of positions. Every result
// is first checked against the engine. TESSEL_BENCH_RUNS sets the runs per
// median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/match_analysis.h"
#include "plugin/colour_pattern.h"
#include "search/search_engine.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

int Runs() {
    const char* text = std::getenv("TESSEL_BENCH_RUNS");
    return std::max(text != nullptr ? std::atoi(text) : 21, 1);
}

double MedianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < Runs(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xF0F0F0);
    void Fill(int x0, int y0, int w, int h, uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y0 + h); ++y) {
            std::fill_n(pixels.begin() + ptrdiff_t(y) * kWidth + std::max(0, x0),
                        std::min(kWidth, x0 + w) - std::max(0, x0), c);
        }
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * kWidth + x]; }
    PixelView View() const { return {pixels.data(), kWidth, kHeight, kWidth}; }
};

// A toolbar, a grid of panels with coloured badges, lines of speckled
// "text" and a blue button in each panel: a few common colours and many
// rare ones, as on a real screen.
Canvas MakeScreen() {
    Canvas c;
    std::mt19937 rng(2026);
    c.Fill(0, 0, kWidth, 40, 0x3A3F44);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 6; ++col) {
            const int x0 = 20 + col * 315, y0 = 60 + row * 168;
            c.Fill(x0, y0, 300, 156, 0xD0D0D0);
            c.Fill(x0 + 1, y0 + 1, 298, 154, 0xFFFFFF);
            c.Fill(x0 + 10, y0 + 10, 28, 28, 0x202020 + (rng() & 0xBFBFBF));
            if (row == 5 && col == 5) {  // the badge the unique scheme is taken from
                c.Fill(x0 + 10, y0 + 10, 28, 28, 0x30E06A);
                c.Fill(x0 + 10, y0 + 10, 14, 14, 0xE0306A);
            }
            for (int line = 0; line < 5; ++line) {
                for (int x = 0; x < 240; ++x) {
                    for (int y = 0; y < 9; ++y) {
                        if (rng() % 3 == 0)
                            c.pixels[size_t(y0 + 48 + line * 16 + y) * kWidth + x0 + 10 + x] =
                                0x404040 + (rng() % 64) * 0x010101;
                    }
                }
            }
            c.Fill(x0 + 200, y0 + 124, 88, 24, 0x0A64C8);
        }
    }
    return c;
}

// An 8-point scheme taken around (x, y) of the screen.
std::pair<std::string, std::string> SchemeAt(const Canvas& c, int x, int y) {
    auto hex = [](uint32_t v) {
        char t[8];
        std::snprintf(t, sizeof t, "%06X", unsigned(v & 0xFFFFFF));
        return std::string(t);
    };
    const int points[7][2] = {{3, 2}, {12, 6}, {-8, 14}, {30, 30}, {60, -5}, {2, 50}, {100, 40}};
    std::string offsets;
    for (auto [dx, dy] : points) {
        offsets += (offsets.empty() ? "" : ",") + std::to_string(dx) + "|" + std::to_string(dy) + "|" +
                   hex(c.At(x + dx, y + dy));
    }
    return {hex(c.At(x, y)), offsets};
}

void Fail(const char* what) {
    std::printf("MISMATCH: %s\n", what);
    std::exit(1);
}

void Report(const char* name, double ms, double againstMs, const char* against, double limit) {
    std::printf("  %-44s %8.3f ms  %6.2f x %s (at most %.0f x)\n", name, ms, ms / againstMs, against, limit);
}

// A listing of `matches` matches against its bound: twice one search that
// finds nothing, and 2 µs a match.
void ReportListing(const char* name, double ms, double noneMs, size_t matches) {
    const double bound = 2 * noneMs + 0.002 * static_cast<double>(matches);
    std::printf(
        "  %-44s %8.3f ms  %6.2f x the search finding nothing; bound 2 x + 2 us x %zu = %.3f ms: %s\n", name,
        ms, ms / noneMs, matches, bound, ms <= bound ? "met" : "MISSED");
}

// A square picture of random colours.
Picture RandomPicture(int size, uint32_t seed) {
    std::mt19937 rng(seed);
    Picture p{size, size, {}};
    for (int i = 0; i < size * size; ++i) p.pixels.push_back(rng() & 0xFFFFFF);
    return p;
}

void Plant(Canvas& c, const Picture& p, int x0, int y0) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            c.pixels[size_t(y0 + y) * kWidth + x0 + x] = p.pixels[size_t(y) * p.width + x];
    }
}

// A thousand copies of a 24 × 24 icon on the screen, listed at 1.0 and at
// 0.9 with offset 101010, against a search for an icon that is nowhere.
void ManyMatches(const Canvas& screen) {
    Canvas icons = screen;
    const Picture icon = RandomPicture(24, 7);
    const Picture absent = RandomPicture(24, 8);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 40; ++col) Plant(icons, icon, 8 + col * 47, 44 + row * 41);
    }
    const PixelView view = icons.View();
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const Picture* list[] = {&icon};
    std::printf("a 24 x 24 icon 1000 times on the screen\n");
    for (double similarity : {1.0, 0.9}) {
        const ColourAllowance allowance =
            similarity < 1 ? ColourAllowance{0x10, 0x10, 0x10} : ColourAllowance{};
        const auto matches = EnumeratePictureMatches(view, all, list, allowance, similarity, 0);
        const FoundPoint first = FindPicture(view, all, icon, allowance, similarity, 0);
        if (matches.size() != 1000 || !first.found || matches[0].x != first.x || matches[0].y != first.y)
            Fail("icons listed");
        if (FindPicture(view, all, absent, allowance, similarity, 0).found) Fail("absent icon");
        const double none = MedianMs([&] { FindPicture(view, all, absent, allowance, similarity, 0); });
        const double listed =
            MedianMs([&] { EnumeratePictureMatches(view, all, list, allowance, similarity, 0); });
        char name[64];
        std::snprintf(name, sizeof name, "every match listed at %.1f", similarity);
        std::printf("  %-44s %8.3f ms\n", "FindPic finding nothing", none);
        ReportListing(name, listed, none, matches.size());
    }
}

// A 200 × 120 light card with a little detail (a 10 × 10 grey square in a
// corner, so no colour is transparent) at 0.9 with offset 101010: it nearly
// matches wherever the screen is light. The explorer's first answer (the
// first 200 matches) against a budget of a second; the unique interval
// against the one search it cannot do without: a search at the step above
// the best position's, which finds nothing and so visits the whole range.
void LightCard(const Canvas& screen) {
    Picture card{200, 120, std::vector<uint32_t>(200 * 120, 0xFFFFFF)};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) card.pixels[size_t(y) * 200 + x] = 0x808080;
    }
    const PixelView view = screen.View();
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const Picture* list[] = {&card};
    const ColourAllowance offset{0x10, 0x10, 0x10};
    const MatchList listed = ListPictureMatches(view, all, list, offset, 0.9, 0, 200);
    const UniqueAnalysis interval = PictureUniqueInterval(view, all, list, offset);
    const double above = SimilarityOfStep(interval.bestStep + 1);
    if (!listed.tooMany || interval.bestStep >= 100 || FindPicture(view, all, card, offset, above, 0).found)
        Fail("light card");
    std::printf("a 200 x 120 light card at 0.9: over %zu matches, best step %d, runner-up %d\n",
                listed.matches.size(), interval.bestStep, interval.runnerUpStep);
    const double answer = MedianMs([&] { ListPictureMatches(view, all, list, offset, 0.9, 0, 200); });
    const double none = MedianMs([&] { FindPicture(view, all, card, offset, above, 0); });
    const double unique = MedianMs([&] { PictureUniqueInterval(view, all, list, offset); });
    std::printf("  %-44s %8.3f ms  (at most 1000 ms)\n", "the explorer's answer: 200 listed", answer);
    std::printf("  %-44s %8.3f ms\n", "FindPic above the best step, finding nothing", none);
    Report("unique interval", unique, none, "the search", 10);
}

// An 8-point scheme of light points (the panels' white and the desktop's
// grey, one point on a panel's border) at 0.9: it matches a great many
// positions at the lower steps, so the interval's walk raises its bar
// again and again. Against a FindMultiColor at the step above the best,
// which finds nothing and visits the whole range.
void LightScheme(const Canvas& screen) {
    const std::string first = "FFFFFF";
    const std::string offsets =
        "5|0|FFFFFF,10|0|FFFFFF,0|5|FFFFFF,5|5|FFFFFF,10|5|F0F0F0,0|10|FFFFFF,10|10|D0D0D0";
    const auto base = ParseMultiColour(first, offsets, 1.0);
    const PixelView view = screen.View();
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    const UniqueAnalysis interval = SchemeUniqueInterval(view, all, *base);
    const auto above = ParseMultiColour(first, offsets, SimilarityOfStep(interval.bestStep + 1));
    if (interval.bestStep >= 100 || FindMultiColour(view, all, *above, 0).found) Fail("light scheme");
    std::printf("8 light points: best step %d, runner-up %d\n", interval.bestStep, interval.runnerUpStep);
    const double none = MedianMs([&] { FindMultiColour(view, all, *above, 0); });
    const double unique = MedianMs([&] { SchemeUniqueInterval(view, all, *base); });
    std::printf("  %-44s %8.3f ms\n", "FindMultiColor above the best step, nothing", none);
    Report("unique interval", unique, none, "the search", 10);
}

}  // namespace

int main() {
    const Canvas screen = MakeScreen();
    const PixelView view = screen.View();
    const SearchRect all{0, 0, kWidth - 1, kHeight - 1};
    std::printf("analysis bench: %dx%d frame, medians of %d runs\n", kWidth, kHeight, Runs());

    // Every panel's button corner: the scheme matches 36 times.
    const int bx = 20 + 5 * 315 + 200 - 40, by = 60 + 5 * 168 + 124 - 20;
    auto [first, offsets] = SchemeAt(screen, bx + 40, by + 20);
    auto many = ParseMultiColour(first, offsets, 1.0);
    auto none = ParseMultiColour(first, offsets + ",1|1|123456", 1.0);
    const auto matches = EnumerateSchemeMatches(view, all, *many, 0);
    const FoundPoint firstFind = FindMultiColour(view, all, *many, 0);
    if (matches.empty() || !firstFind.found || matches[0].x != firstFind.x || matches[0].y != firstFind.y)
        Fail("enumeration");
    if (FindMultiColour(view, all, *none, 0).found) Fail("absent scheme");
    const double searchNone = MedianMs([&] { FindMultiColour(view, all, *none, 0); });
    const double enumerate = MedianMs([&] { EnumerateSchemeMatches(view, all, *many, 0); });
    std::printf("scheme of 8 points, %zu matches\n", matches.size());
    std::printf("  %-44s %8.3f ms\n", "FindMultiColor finding nothing", searchNone);
    Report("every match listed", enumerate, searchNone, "the search finding nothing", 2);

    // A scheme unique on the screen: a panel's badge and its speckles.
    const std::string uFirst = "E0306A";
    const std::string uOffsets =
        "-1|0|FFFFFF,0|-1|FFFFFF,13|13|E0306A,14|14|30E06A,27|27|30E06A,28|27|FFFFFF,27|28|FFFFFF";
    auto unique90 = ParseMultiColour(uFirst, uOffsets, 0.9);
    auto unique100 = ParseMultiColour(uFirst, uOffsets, 1.0);
    if (EnumerateSchemeMatches(view, all, *unique90, 0).size() != 1) Fail("unique scheme");
    const UniqueAnalysis schemeInterval = SchemeUniqueInterval(view, all, *unique100);
    const double schemeSearch = MedianMs([&] { FindMultiColour(view, all, *unique90, 0); });
    const double schemeUnique = MedianMs([&] { SchemeUniqueInterval(view, all, *unique100); });
    std::printf("scheme unique near the bottom, interval %d-%d\n", schemeInterval.unique.low,
                schemeInterval.unique.high);
    std::printf("  %-44s %8.3f ms\n", "FindMultiColor at 0.9", schemeSearch);
    Report("unique interval", schemeUnique, schemeSearch, "the search", 10);

    // A 50 × 50 picture of the last panel's corner.
    Picture picture{50, 50, {}};
    const int px = 20 + 5 * 315 + 2, py = 60 + 5 * 168 + 2;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) picture.pixels.push_back(screen.At(px + x, py + y));
    }
    const Picture* list[] = {&picture};
    const ColourAllowance offset{0x10, 0x10, 0x10};
    const FoundPoint pictureFind = FindPicture(view, all, picture, offset, 0.9, 0);
    const auto pictureMatches = EnumeratePictureMatches(view, all, list, offset, 0.9, 0);
    if (!pictureFind.found || pictureMatches.empty() || pictureMatches[0].x != pictureFind.x) Fail("picture");
    const UniqueAnalysis pictureInterval = PictureUniqueInterval(view, all, list, offset);
    const double pictureSearch = MedianMs([&] { FindPicture(view, all, picture, offset, 0.9, 0); });
    const double pictureUnique = MedianMs([&] { PictureUniqueInterval(view, all, list, offset); });
    std::printf("picture 50 x 50 near the bottom, offset 101010, interval %d-%d\n",
                pictureInterval.unique.low, pictureInterval.unique.high);
    std::printf("  %-44s %8.3f ms\n", "FindPic at 0.9", pictureSearch);
    Report("unique interval", pictureUnique, pictureSearch, "the search", 10);

    ManyMatches(screen);
    LightCard(screen);
    LightScheme(screen);
    return 0;
}
