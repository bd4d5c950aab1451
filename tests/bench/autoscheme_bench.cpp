// Speed of choosing an auto-scheme: a 100 × 40 box around a button in a
// 1920 × 1080 frame drawn like a desktop application, searched over the whole
// frame. Reported in milliseconds and as multiples of one single-thread FindMultiColor
// of the chosen scheme over the same frame, measured in the same run. The scheme
// is first checked with the reference search to match exactly once, at the
// target; a failure stops the bench with a non-zero exit.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "autoscheme/auto_scheme.h"
#include "plugin/colour_pattern.h"
#include "search/search_engine.h"
#include "tests/bench/bench_support.h"
#include "search/thread_split.h"
#include "search/search_reference.h"

namespace {

using bench::Frame;
using bench::kHeight;
using bench::kWidth;

int Runs() { return bench::Runs(21); }

uint32_t Blend(uint32_t a, uint32_t b, int weight /* of b, 0…255 */) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = (a >> shift) & 0xFF;
        const int cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>((ca * (255 - weight) + cb * weight) / 255) << shift;
    }
    return out;
}

// Glyph-like strokes with anti-aliased sides.
void DrawText(Frame& f, std::mt19937& rng, int x0, int y0, int characters, uint32_t ink) {
    for (int c = 0; c < characters; ++c) {
        const int cx = x0 + c * 7;
        if (rng() % 7 == 0) continue;
        const uint32_t shape = rng();
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool stem = ((shape >> (x % 5)) & 1) && y >= 2 && y <= 9 && x < 5;
                const bool bar = ((shape >> (8 + y % 8)) & 1) && (y == 2 || y == 5 || y == 9) && x < 5;
                if (!stem && !bar) continue;
                const int weight = (x == 0 || x == 4) ? 120 + static_cast<int>(rng() % 100) : 255;
                f.At(cx + x, y0 + y) = Blend(f.At(cx + x, y0 + y), ink, weight);
            }
        }
    }
}

// Cards with text and a blue button each; the buttons' captions differ only
// in their glyphs, as a list of "open" buttons would.
Frame MakeUiFrame() {
    Frame f;
    std::mt19937 rng(4242);
    f.Fill(0, 0, kWidth, kHeight, 0xF3F3F3);
    f.Fill(0, 0, kWidth, 32, 0x2B579A);
    f.Fill(0, 32, 240, kHeight - 32, 0xE6E6E6);
    for (int i = 0; i < 24; ++i)
        DrawText(f, rng, 16, 48 + i * 28, 12 + static_cast<int>(rng() % 14), 0x333333);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x0 = 264 + col * 408;
            const int y0 = 52 + row * 202;
            f.Fill(x0, y0, 384, 184, 0xC8C8C8);
            f.Fill(x0 + 1, y0 + 1, 382, 182, 0xFFFFFF);
            f.Fill(x0 + 12, y0 + 12, 32, 32, 0x202020 + (rng() & 0xBFBFBF));
            DrawText(f, rng, x0 + 56, y0 + 14, 28, 0x1A1A1A);
            for (int line = 0; line < 6; ++line) DrawText(f, rng, x0 + 12, y0 + 56 + line * 16, 40, 0x5A5A5A);
            f.Fill(x0 + 272, y0 + 148, 100, 26, 0x0078D7);
            DrawText(f, rng, x0 + 290, y0 + 155, 9, 0xFFFFFF);
        }
    }
    return f;
}

// A photograph-like frame of millions of colours: smooth shading plus noise
// in every channel, so nearly every pixel has a colour of its own.
Frame MakeNoisyFrame() {
    Frame f;
    std::mt19937 rng(2718);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t r = static_cast<uint32_t>((x * 255 / kWidth + rng() % 48) & 0xFF);
            const uint32_t g = static_cast<uint32_t>((y * 255 / kHeight + rng() % 48) & 0xFF);
            const uint32_t b =
                static_cast<uint32_t>(((x + y) * 255 / (kWidth + kHeight) + rng() % 48) & 0xFF);
            f.At(x, y) = r << 16 | g << 8 | b;
        }
    }
    return f;
}

std::optional<MultiColourScheme> SchemeOf(const std::string& colourList, double similarity) {
    const size_t comma = colourList.find(',');
    return ParseMultiColour(colourList.substr(0, comma),
                            comma == std::string::npos ? "" : colourList.substr(comma + 1), similarity);
}

}  // namespace

int main() {
    const Frame frame = MakeUiFrame();
    const int runs = Runs();
    const double similarity = 0.9;
    const SearchRect whole{0, 0, kWidth - 1, kHeight - 1};
    // The button of the card in row 2, column 1, with 7 pixels of card above and below.
    const int bx = 264 + 408 + 272;
    const int by = 52 + 2 * 202 + 148 - 7;
    const AutoSchemeInput input{frame.View(), whole, {bx, by, bx + 99, by + 39}, similarity};

    AutoSchemeResult result = ChooseAutoScheme(input);
    const std::optional<MultiColourScheme> scheme = SchemeOf(result.colourList, similarity);
    bool ok = result.outcome == AutoSchemeOutcome::Unique && scheme;
    for (int direction : {0, 3}) {
        if (!ok) break;
        const FoundPoint found = reference::FindMultiColour(frame.View(), whole, *scheme, direction);
        ok = found.found && found.x == result.points.front().x && found.y == result.points.front().y;
    }
    if (!ok) {
        std::printf("auto-scheme: not unique at the target (%s, %d other matches)\n",
                    result.colourList.c_str(), result.otherMatches);
        return 1;
    }

    const double chooseMs = bench::TimeMs(runs, [&] { result = ChooseAutoScheme(input); });
    const double findMs =
        bench::TimeMs(runs, [&] { (void)FindMultiColourOnThreads(frame.View(), whole, *scheme, 0, 1); });
    std::printf("auto-scheme, 100 x 40 box in 1920 x 1080 (%d points: %s)\n",
                static_cast<int>(result.points.size()), result.colourList.c_str());
    std::printf("  choose        %8.2f ms  = %6.1f x one FindMultiColor (%.3f ms)  [budget 200 ms]\n",
                chooseMs, chooseMs / findMs, findMs);

    // Millions of colours: the colour count of the range must not dominate;
    // and a large box on the drawn frame, whose colours are common.
    const Frame noisy = MakeNoisyFrame();
    struct Case {
        const char* name;
        const Frame* frame;
        SearchRect box;
        int budget;  // ms
    } cases[] = {
        {"300 x 200 box in a 1920 x 1080 frame of millions of colours", &noisy, {800, 400, 1099, 599}, 500},
        {"100 x 40 box in a 1920 x 1080 frame of millions of colours", &noisy, {800, 400, 899, 439}, 200},
        {"300 x 200 box in 1920 x 1080, a card and its neighbours",
         &frame,
         {bx - 200, by - 100, bx + 99, by + 99},
         500},
    };
    for (const Case& c : cases) {
        const AutoSchemeInput caseInput{c.frame->View(), whole, c.box, similarity};
        AutoSchemeResult caseResult;
        const double ms = bench::TimeMs(std::min(runs, 5), [&] { caseResult = ChooseAutoScheme(caseInput); });
        std::printf("auto-scheme, %s (%d points: %s)\n", c.name, static_cast<int>(caseResult.points.size()),
                    caseResult.colourList.c_str());
        std::printf("  choose        %8.2f ms  [budget %d ms]\n", ms, c.budget);
    }
    return 0;
}
