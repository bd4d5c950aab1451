// Speed of learning a scheme from marked screenshots, and of the
// points-against-images table. Ten 1920 × 1080 frames drawn like a desktop
// application, each searched in an 800 × 600 range; the target is a 100 × 40
// button, shown normal, hovered (a little lighter) or in the evening theme
// (darker) on seven of them and missing from three (which hold look-alike
// buttons with another icon). Times are this thread's processor time: the
// learner runs on one core. The learned scheme is first checked on every
// frame; a failure stops the bench with a non-zero exit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "learning/point_table.h"
#include "learning/scheme_learner.h"
#include "search/search_engine.h"
#include "tests/bench/bench_support.h"

namespace {

using bench::Frame;
using bench::kHeight;
using bench::kWidth;

int Runs() { return bench::Runs(5); }

uint32_t Shade(uint32_t colour, int by) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const int c = std::clamp(static_cast<int>((colour >> s) & 0xFF) + by, 0, 255);
        out |= static_cast<uint32_t>(c) << s;
    }
    return out;
}

void Text(Frame& f, std::mt19937& rng, int x0, int y0, int characters, uint32_t ink) {
    for (int c = 0; c < characters; ++c) {
        const uint32_t shape = rng();
        for (int y = 2; y < 10; ++y)
            for (int x = 0; x < 5; ++x)
                if ((shape >> ((x + y * 3) % 31)) & 1) f.At(x0 + c * 7 + x, y0 + y) = ink;
    }
}

void Button(Frame& f, int x0, int y0, int shade, uint32_t icon) {
    f.Fill(x0, y0, 100, 40, Shade(0x005A9E, shade));
    f.Fill(x0 + 1, y0 + 1, 98, 38, Shade(0x0078D7, shade));
    f.Fill(x0 + 10, y0 + 12, 14, 14, Shade(icon, shade));
    std::mt19937 glyphs(7);  // the same caption on every button
    Text(f, glyphs, x0 + 32, y0 + 14, 8, Shade(0xFFFFFF, shade));
}

// Cards with text and buttons; the theme darkens everything in the evening.
Frame MakeFrame(unsigned seed, int theme) {
    Frame f;
    std::mt19937 rng(seed);
    f.Fill(0, 0, kWidth, kHeight, Shade(0xF3F3F3, theme));
    f.Fill(0, 0, kWidth, 32, Shade(0x2B579A, theme));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x0 = 264 + col * 408, y0 = 52 + row * 202;
            f.Fill(x0, y0, 384, 184, Shade(0xC8C8C8, theme));
            f.Fill(x0 + 1, y0 + 1, 382, 182, Shade(0xFFFFFF, theme));
            for (int line = 0; line < 6; ++line)
                Text(f, rng, x0 + 12, y0 + 20 + line * 16, 40, Shade(0x5A5A5A, theme));
            Button(f, x0 + 272, y0 + 136, theme, 0x20A0E0);  // look-alikes: another icon
        }
    }
    return f;
}

}  // namespace

int main() {
    const int runs = Runs();
    const double similarity = 0.9;
    std::vector<Frame> frames;
    LearningInput input;
    input.similarity = similarity;
    const SearchRect range{300, 200, 1099, 799};
    // Seven positives (normal, hovered, evening), three negatives.
    const int shades[] = {0, 12, -30, 0, 12, -30, 0};
    for (int i = 0; i < 10; ++i) {
        const bool positive = i < 7;
        const int theme = positive ? (shades[i] == -30 ? -30 : 0) : (i == 9 ? -30 : 0);
        frames.push_back(MakeFrame(100 + i, theme));
        if (positive) {
            const int x = 420 + 53 * i, y = 300 + 41 * i;
            Button(frames.back(), x, y, shades[i], 0xE0A020);
            input.images.push_back(
                {"positive " + std::to_string(i), {}, range, true, {x, y, x + 99, y + 39}});
        } else {
            input.images.push_back({"negative " + std::to_string(i), {}, range, false, {}});
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) input.images[i].frame = frames[i].View();

    LearningResult result = LearnScheme(input);
    bool ok = result.outcome == LearningOutcome::Learned;
    const auto scheme = SchemeOfPoints(result.points, similarity);
    for (size_t i = 0; ok && i < input.images.size(); ++i) {
        const FoundPoint found = FindMultiColour(input.images[i].frame, range, *scheme, 0);
        ok = input.images[i].positive
                 ? found.found && found.x == result.anchors[i]->x && found.y == result.anchors[i]->y
                 : !found.found;
    }
    if (!ok) {
        std::printf("learning: the scheme does not do what the marks say (%s)\n", result.colourList.c_str());
        return 1;
    }
    const double learnMs = bench::TimeMs(runs, [&] { result = LearnScheme(input); });
    std::printf(
        "learning, 10 frames 1920 x 1080, 800 x 600 ranges, 100 x 40 box (%d points, largest tolerance %d: "
        "%s)\n",
        static_cast<int>(result.points.size()), LargestTolerance(result.points), result.colourList.c_str());
    std::printf("  learn         %8.1f ms of one core  [budget 2000 ms]\n", learnMs);

    // The table: 12 points spread over the target, 100 images (the ten
    // frames ten times over).
    std::vector<SchemePoint> twelve;
    const LearningImage& ref = input.images[0];
    for (int k = 0; k < 12; ++k) {
        const int x = ref.box.left + 4 + (k % 4) * 30, y = ref.box.top + 4 + (k / 4) * 14;
        twelve.push_back({x - (ref.box.left + 4),
                          y - (ref.box.top + 4),
                          ref.frame.pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF,
                          {}});
    }
    std::vector<LearningImage> hundred;
    for (int r = 0; r < 10; ++r) hundred.insert(hundred.end(), input.images.begin(), input.images.end());
    size_t holding = 0;
    const double tableMs = bench::TimeMs(runs, [&] {
        const auto anchors = SchemeAnchors(hundred, 0, twelve, 0);
        const PointTable table = BuildPointTable(twelve, similarity, hundred, anchors);
        holding = 0;
        for (const auto& row : table.cells)
            for (const PointCell& cell : row) holding += cell.state == CellState::Holds;
    });
    std::printf("  table         %8.1f ms for 12 points x 100 images (%zu cells hold)  [budget 500 ms]\n",
                tableMs, holding);
    return 0;
}
