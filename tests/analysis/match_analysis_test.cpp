/*
 * Checks the match analysis against brute-force references built from random frames, random
 * multi-colour schemes and random pictures. Each is searched in every direction, and the
 * enumerated matches, their order and their matched and compared counts must equal a plain scan.
 * The first match must also equal what FindMultiColour or FindAnyPicture returns. The unique
 * similarity interval must equal the steps at which a brute search in direction 0 finds exactly
 * one position. Fixed cases then pin the worst difference, the best and runner-up steps, and the
 * verdicts.
 */
#include "analysis/match_analysis.h"

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plugin/colour_pattern.h"
#include "search/picture_flat_areas.h"
#include "search/search_reference.h"
#include "tests/support/test_frames.h"

namespace {

using Frame = TestFrame;

// The plain way: every position in scan order, every point or pixel compared.
std::vector<reference::Position> BruteScheme(const PixelView& view, SearchRect rect,
                                             const MultiColourScheme& scheme, int direction) {
    std::vector<reference::Position> found;
    SearchRect r = ClipToView(view, rect);
    // An empty clip, where right < left or bottom < top, gives no matches instead of scanning an
    // inverted range.
    if (r.right < r.left || r.bottom < r.top) return found;
    auto pixel = [&](int x, int y) { return view.pixels[size_t(y) * view.stride + x]; };
    // Positions come in the order ScanOrder gives for this direction, and the tests compare that
    // order element by element.
    for (reference::Position p : reference::ScanOrder(r, direction)) {
        bool match = ChoiceMatches(pixel(p.x, p.y), scheme.first);
        for (const OffsetColour& o : scheme.offsets) {
            int x = p.x + o.dx, y = p.y + o.dy;
            // An offset point outside the clipped rectangle fails the whole position, even when it
            // still lies inside the view.
            match = match && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom &&
                    ChoiceMatches(pixel(x, y), o.colour);
        }
        if (match) found.push_back(p);
    }
    return found;
}

struct PictureFind {
    int index, x, y, matched, compared;
};

std::vector<PictureFind> BrutePictures(const PixelView& view, SearchRect rect,
                                       std::span<const Picture* const> pictures, ColourAllowance allowance,
                                       double similarity, int direction) {
    std::vector<PictureFind> found;
    SearchRect r = ClipToView(view, rect);
    if (r.right < r.left || r.bottom < r.top) return found;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == nullptr) continue;
        const Picture& pic = *pictures[i];
        // These are the top-left corners at which the whole picture fits in r. For a 5 × 3 picture
        // in r = {0,0,9,9} they run 0..5 by 0..7; a picture larger than r gives none and is
        // skipped.
        SearchRect corners{r.left, r.top, r.right - pic.width + 1, r.bottom - pic.height + 1};
        if (corners.right < corners.left || corners.bottom < corners.top) continue;
        // Picture pixels are compared on their low 24 bits only.
        auto at = [&](int x, int y) { return pic.pixels[size_t(y) * pic.width + x] & 0xFFFFFF; };
        uint32_t key = at(0, 0);
        // A picture is transparent when all four corners share the top-left colour; pixels of that
        // colour are then left out of both counts.
        bool transparent = at(pic.width - 1, 0) == key && at(0, pic.height - 1) == key &&
                           at(pic.width - 1, pic.height - 1) == key;
        bool allKey = true;
        for (uint32_t p : pic.pixels) allKey = allKey && (p & 0xFFFFFF) == key;
        // A picture of one colour throughout is not treated as transparent, so it still compares
        // every pixel instead of none.
        if (allKey) transparent = false;
        for (reference::Position p : reference::ScanOrder(corners, direction)) {
            int compared = 0, matched = 0;
            for (int y = 0; y < pic.height; ++y) {
                for (int x = 0; x < pic.width; ++x) {
                    if (transparent && at(x, y) == key) continue;
                    ++compared;
                    matched += ColourMatches(view.pixels[size_t(p.y + y) * view.stride + p.x + x], at(x, y),
                                             allowance);
                }
            }
            // A position counts once matched reaches RequiredMatches for the compared count. Both
            // counts are kept so the engine's scores can be checked against them.
            if (matched >= RequiredMatches(similarity, compared)) {
                found.push_back({static_cast<int>(i), p.x, p.y, matched, compared});
            }
        }
    }
    return found;
}

// The unique interval by trying every step.
SimilarityInterval BruteInterval(const std::function<size_t(int)>& countAtStep) {
    SimilarityInterval interval;
    for (int step = kLowestSimilarityStep; step <= kHighestSimilarityStep; ++step) {
        // Only steps whose brute search finds exactly one position join the interval; steps with
        // zero or several finds are skipped.
        if (countAtStep(step) != 1) continue;
        if (!interval.any) interval = {true, step, step};
        // This fails when a step with one find follows a gap, for example single finds at 60 and
        // 62 but two at 61: then high + 1 is 61, which is below 62.
        EXPECT_EQ(interval.high + 1 >= step, true) << "steps with one find are not one interval";
        interval.high = step;
    }
    return interval;
}

std::string Describe(const SimilarityInterval& i) {
    // Intervals are compared as text, so two empty intervals are equal whatever their low and high
    // fields hold.
    return i.any ? std::to_string(i.low) + "–" + std::to_string(i.high) : "none";
}

// Random frames (tests/support/test_frames.h) with jitter of every size, so
// that positions need every kind of widening.
struct Random : RandomFrames {
    using RandomFrames::RandomFrames;

    Frame Make(int w, int h) { return RandomFrames::Make(w, h, {4, 30, 127, true}); }

    SearchRect Rect(const Frame& f) {
        // The other rectangles may start at -3 and end 3 past the frame, so every search has to
        // clip them.
        if (Chance(40)) return f.All();
        return {Int(-3, f.width / 2), Int(-3, f.height / 2), Int(f.width / 2, f.width + 3),
                Int(f.height / 2, f.height + 3)};
    }

    std::string Choice(Frame& f, int x, int y) {
        // Inside the frame the colour is usually the frame's own pixel at that point, so schemes
        // built around an anchor tend to match there; otherwise it is a random colour.
        uint32_t base = (x >= 0 && x < f.width && y >= 0 && y < f.height && Chance(85))
                            ? f.At(x, y) & 0xFFFFFF
                            : static_cast<uint32_t>(Int(0, 0xFFFFFF));
        std::string text = Hex6(base);
        // Sometimes a grey allowance of 0..20 per channel follows a dash, and sometimes a random
        // alternative comes before a bar, giving forms such as A|B-D.
        if (Chance(30)) text += "-" + Hex6(static_cast<uint32_t>(Int(0, 20) * 0x010101));
        if (Chance(20)) text = Hex6(static_cast<uint32_t>(Int(0, 0xFFFFFF))) + "|" + text;
        return text;
    }
};

TEST(MatchAnalysis, SchemeMatchesAgreeWithTheReference) {
    Random random(4242);
    const double similarities[] = {1.0, 0.95, 0.9, 0.8, 0.6, 0.5};
    size_t total = 0;
    int intervals = 0;  // unique intervals that start above the lowest step
    // Each trial builds a scheme around an anchor (ax, ay) whose colours mostly come from the
    // frame, so the scheme usually matches at least there.
    for (int trial = 0; trial < 300; ++trial) {
        Frame frame = random.Make(random.Int(1, 30), random.Int(1, 20));
        int ax = random.Int(0, frame.width - 1), ay = random.Int(0, frame.height - 1);
        std::string first = random.Choice(frame, ax, ay);
        std::string offsets;
        for (int i = random.Int(0, 7); i > 0; --i) {
            int dx = random.Int(-4, 4), dy = random.Int(-4, 4);
            if (!offsets.empty()) offsets += ",";
            offsets +=
                std::to_string(dx) + "|" + std::to_string(dy) + "|" + random.Choice(frame, ax + dx, ay + dy);
        }
        const std::string what = "trial " + std::to_string(trial) + " " + first + " / " + offsets;
        SearchRect rect = random.Rect(frame);
        double similarity = similarities[random.Int(0, 5)];
        auto scheme = ParseMultiColour(first, offsets, similarity);
        ASSERT_TRUE(scheme) << what;
        // Every direction from -1 through kDirectionCount is tried, both ends included.
        for (int direction = -1; direction <= kDirectionCount; ++direction) {
            auto matches = EnumerateSchemeMatches(frame.View(), rect, *scheme, direction);
            auto expected = BruteScheme(frame.View(), rect, *scheme, direction);
            ASSERT_EQ(matches.size(), expected.size()) << what << " direction " << direction;
            for (size_t i = 0; i < matches.size(); ++i) {
                EXPECT_TRUE(matches[i].x == expected[i].x && matches[i].y == expected[i].y)
                    << what << " match " << i;
                // A scheme match requires every point to match, so matched equals compared, which
                // counts the first colour plus each offset.
                EXPECT_EQ(matches[i].matched, matches[i].compared);
                EXPECT_EQ(matches[i].compared, 1 + int(scheme->offsets.size()));
            }
            FoundPoint engine = FindMultiColour(frame.View(), rect, *scheme, direction);
            ASSERT_EQ(engine.found, !matches.empty()) << what;
            if (engine.found) {
                EXPECT_TRUE(engine.x == matches[0].x && engine.y == matches[0].y) << what;
            }
            // A limit of 1 keeps at most the first match.
            auto limited = EnumerateSchemeMatches(frame.View(), rect, *scheme, direction, 1);
            EXPECT_EQ(limited.size(), std::min<size_t>(1, matches.size()));
            total += matches.size();
        }
        // The analysis starts from the scheme at similarity 1.0, while the reference reparses it
        // at each step's similarity and searches only in direction 0.
        auto base = ParseMultiColour(first, offsets, 1.0);
        UniqueAnalysis analysis = SchemeUniqueInterval(frame.View(), rect, *base);
        SimilarityInterval expected = BruteInterval([&](int step) {
            return BruteScheme(frame.View(), rect, *ParseMultiColour(first, offsets, SimilarityOfStep(step)),
                               0)
                .size();
        });
        EXPECT_EQ(Describe(analysis.unique), Describe(expected)) << what;
        // This counts trials whose interval starts above the lowest step, so the check covers real
        // widening and not only cases that are unique everywhere.
        intervals += expected.any && expected.low > kLowestSimilarityStep;
    }
    EXPECT_GT(total, 1000u);  // the frames are built so that many positions match
    EXPECT_GT(intervals, 20);
}

TEST(MatchAnalysis, PictureMatchesAgreeWithTheReference) {
    Random random(99);
    const double similarities[] = {1.0, 0.95, 0.9, 0.8, 0.6, 0.5};
    size_t total = 0;
    int intervals = 0;  // unique intervals that start above the lowest step
    for (int trial = 0; trial < 200; ++trial) {
        Frame frame = random.Make(random.Int(1, 24), random.Int(1, 16));
        std::vector<Picture> pictures;
        for (int n = random.Int(1, 3); n > 0; --n) {
            // Each picture is cut from the frame, at most 5 × 5 and never larger than the frame,
            // so before the changes below it matches where it was cut.
            int w = random.Int(1, std::min(5, frame.width)), h = random.Int(1, std::min(5, frame.height));
            int px = random.Int(0, frame.width - w), py = random.Int(0, frame.height - h);
            Picture picture{w, h, {}};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
            }
            const uint32_t key = 0xFF00FF;
            int shape = random.Int(0, 9);
            // Three of the ten shapes get key corners plus scattered key pixels and so become
            // transparent, one becomes all key, and the rest stay opaque. Afterwards a few pixels
            // are flipped by up to 60, so the similarity and allowance decide.
            if (shape < 3) {
                for (int i : {0, w - 1, (h - 1) * w, h * w - 1}) picture.pixels[i] = key;
                for (uint32_t& p : picture.pixels) p = random.Chance(20) ? key : p;
            } else if (shape == 3) {
                std::fill(picture.pixels.begin(), picture.pixels.end(), key);
            }
            for (uint32_t& p : picture.pixels) p ^= random.Chance(10) ? uint32_t(random.Int(1, 60)) : 0;
            pictures.push_back(std::move(picture));
        }
        std::vector<const Picture*> list;
        // Some list entries are null; both searches skip them while keeping the indexes of the
        // rest.
        for (const Picture& p : pictures) list.push_back(random.Chance(10) ? nullptr : &p);
        ColourAllowance allowance{};
        if (random.Chance(50)) allowance = {random.Int(0, 40), random.Int(0, 40), random.Int(0, 40)};
        SearchRect rect = random.Rect(frame);
        double similarity = similarities[random.Int(0, 5)];
        const std::string what = "trial " + std::to_string(trial);
        for (int direction = -1; direction <= kDirectionCount; ++direction) {
            auto matches =
                EnumeratePictureMatches(frame.View(), rect, list, allowance, similarity, direction);
            auto expected = BrutePictures(frame.View(), rect, list, allowance, similarity, direction);
            ASSERT_EQ(matches.size(), expected.size()) << what << " direction " << direction;
            for (size_t i = 0; i < matches.size(); ++i) {
                const PictureFind& e = expected[i];
                EXPECT_TRUE(matches[i].index == e.index && matches[i].x == e.x && matches[i].y == e.y &&
                            matches[i].matched == e.matched && matches[i].compared == e.compared)
                    << what << " match " << i;
                // The worst difference of an accepted match never exceeds the largest of the three
                // channel allowances.
                EXPECT_LE(matches[i].worstDifference,
                          std::max({allowance.red, allowance.green, allowance.blue}));
            }
            FoundPicture engine = FindAnyPicture(frame.View(), rect, list, allowance, similarity, direction);
            // A negative index from FindAnyPicture means nothing was found.
            ASSERT_EQ(engine.index >= 0, !matches.empty()) << what;
            if (engine.index >= 0) {
                EXPECT_TRUE(engine.index == matches[0].index && engine.x == matches[0].x &&
                            engine.y == matches[0].y)
                    << what;
            }
            total += matches.size();
        }
        UniqueAnalysis analysis = PictureUniqueInterval(frame.View(), rect, list, allowance);
        SimilarityInterval expected = BruteInterval([&](int step) {
            return BrutePictures(frame.View(), rect, list, allowance, SimilarityOfStep(step), 0).size();
        });
        EXPECT_EQ(Describe(analysis.unique), Describe(expected)) << what;
        intervals += expected.any && expected.low > kLowestSimilarityStep;
    }
    EXPECT_GT(total, 500u);
    EXPECT_GT(intervals, 20);
}

// Light cards on a light frame with speckled lines: many positions nearly
// match, the walk's bar rises many times, and pictures of one-colour
// rectangles are counted by their rectangles (forced on for one round, as
// the frames are too small for it to pay).
TEST(MatchAnalysis, CardIntervalsAgreeWithTheReference) {
    std::mt19937 rng(31);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    // The first round leaves flat-area counting unforced and the second forces it on. The setting
    // that SetFlatAreasAlways returns is put back after each round.
    for (bool flat : {false, true}) {
        const bool before = SetFlatAreasAlways(flat);
        for (int trial = 0; trial < 12; ++trial) {
            Frame frame(pick(60, 90), pick(40, 60), 0xF4F4F4);
            for (int line = pick(3, 8); line > 0; --line) {
                const int y = pick(0, frame.height - 1);
                for (int x = pick(0, 5); x < frame.width; x += pick(1, 5))
                    frame.At(x, y) = 0x505050 + static_cast<uint32_t>(pick(0, 60)) * 0x010101;
            }
            const int w = pick(12, 30), h = pick(8, 20);
            // A white card with a 3 × 3 grey corner: its corners differ, so it has no transparent
            // colour, and it nearly matches the light frame almost everywhere.
            Picture card{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFF)};
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 3; ++x) card.pixels[static_cast<size_t>(y) * w + x] = 0x808080;
            }
            const Picture* list[] = {&card};
            const ColourAllowance allowance{pick(8, 16), pick(8, 16), pick(8, 16)};
            const UniqueAnalysis analysis = PictureUniqueInterval(frame.View(), frame.All(), list, allowance);
            const SimilarityInterval expected = BruteInterval([&](int step) {
                return BrutePictures(frame.View(), frame.All(), list, allowance, SimilarityOfStep(step), 0)
                    .size();
            });
            EXPECT_EQ(Describe(analysis.unique), Describe(expected))
                << "trial " << trial << (flat ? " flat" : "");
        }
        SetFlatAreasAlways(before);
    }
}

TEST(MatchAnalysis, ScoresAndVerdicts) {
    Frame frame(6, 3, 0x000000);
    frame.At(1, 1) = 0xFF0000;
    frame.At(2, 1) = 0x00F000;  // 15 away from 00FF00 in green
    frame.At(4, 1) = 0xFF0000;
    frame.At(5, 1) = 0x008000;
    // At 0.9 only (1,1) has a green neighbour within reach: (2,1) is 15 away from 00FF00, while
    // (5,1) is 127 away.
    auto scheme = ParseMultiColour("FF0000", "1|0|00FF00", 0.9);
    auto matches = EnumerateSchemeMatches(frame.View(), frame.All(), *scheme, 0);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].worstDifference, 15);
    // Both points count as matched even with a difference of 15, so the share is 1.0.
    EXPECT_DOUBLE_EQ(MatchShare(matches[0]), 1.0);
    // (1,1) needs 15 of widening: steps 95…94 (round(255 × 0.06) = 15);
    // (4,1) needs 127: step 50 (128) only. 0.94 still widens by 15.
    auto analysis =
        SchemeUniqueInterval(frame.View(), frame.All(), *ParseMultiColour("FF0000", "1|0|00FF00", 1.0));
    // At step 50 the widening of 128 admits (4,1) as well. From step 95 up the widening of 13 or
    // less misses (2,1). So exactly one match holds on 51..94, and the runner-up step is 50, where
    // the second one appears.
    EXPECT_EQ(Describe(analysis.unique), "51–94");
    EXPECT_EQ(analysis.bestStep, 94);
    EXPECT_EQ(analysis.runnerUpStep, 50);

    // The verdict depends only on the number of matches: none, exactly one, or more than one.
    EXPECT_EQ(VerdictOf(0), Verdict::NotFound);
    EXPECT_EQ(VerdictOf(1), Verdict::Unique);
    EXPECT_EQ(VerdictOf(2), Verdict::NotUnique);
}

}  // namespace
