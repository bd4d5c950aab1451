/*
 * Tests the picture and multi-colour searches in two ways. Small fixed cases pin down scan
 * directions, inclusive clipped rectangles, offset points, colour alternatives and tolerances,
 * required match counts, key-colour transparency, per-channel allowances and the order of picture
 * lists. Generators then build random, textured, ruled, periodic, dense and flat frames and check
 * that every engine result equals `reference::` on the same input. Three tests rerun those
 * generators with default switches, with vector paths off and with every search split. The global
 * switches for vectors, flat areas, split threshold and thread starter are saved and restored
 * around each use, so a later test does not silently run another path. The last tests check that
 * thread slicing returns the first position of the whole scan, even when helper threads fail to
 * start.
 */
#include "search/search_engine.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plugin/colour_pattern.h"
#include "plugin/match_texts.h"
#include "search/picture_flat_areas.h"
#include "search/search_reference.h"
#include "search/thread_split.h"
#include "tests/support/test_frames.h"

namespace {

using Frame = TestFrame;

// Parses through the same entry point the plugin uses. A parse failure becomes a non-fatal test
// failure that names both texts, and the test goes on with a default scheme.
MultiColourScheme Scheme(const char* first, const char* offsets, double similarity = 1.0) {
    auto scheme = ParseMultiColour(first, offsets, similarity);
    EXPECT_TRUE(scheme) << first << " / " << offsets;
    return scheme.value_or(MultiColourScheme{});
}

// Formats a result as "(x,y)" or "none" for failure messages. A position that was not found prints
// no coordinates.
std::string Describe(FoundPoint p) {
    return p.found ? "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")" : "none";
}

// Pixels are row-major with width w. The count is not checked here, so a test can build a picture
// that is short of pixels on purpose.
Picture MakePicture(int w, int h, std::vector<uint32_t> pixels) { return Picture{w, h, std::move(pixels)}; }

// The expected points show each direction's scan order on this frame. Direction 0 reads rows
// top-down, left to right, and finds (1,0). Direction 1 starts at the bottom row and finds (2,4).
// Direction 2 reads right to left from the top and finds (3,0). Direction 3 finds (4,4). Direction
// 4 finds (3,1), the only red in the ring next to the centre (2,2). Directions 5 to 8 read
// columns: (0,2) and (0,3) in column 0, (4,3) and (4,4) in column 4. Directions 9, -1 and 1000 all
// give direction 0's answer.
TEST(SearchEngine, MultiColourFirstFindInEachDirection) {
    Frame frame(5, 5, 0x000000, 2, 0xFF0000);
    const std::pair<int, int> reds[] = {{1, 0}, {3, 0}, {3, 1}, {0, 2}, {0, 3}, {4, 3}, {2, 4}, {4, 4}};
    for (auto [x, y] : reds) frame.At(x, y) = 0xFF0000;
    struct Case {
        int direction;
        int x, y;
    } cases[] = {{0, 1, 0}, {1, 2, 4}, {2, 3, 0}, {3, 4, 4}, {4, 3, 1},  {5, 0, 2},
                 {6, 0, 3}, {7, 4, 3}, {8, 4, 4}, {9, 1, 0}, {-1, 1, 0}, {1000, 1, 0}};
    // Has no offsets, so each red pixel inside the frame is a candidate and only the scan order
    // decides.
    const MultiColourScheme red = Scheme("FF0000", "");
    for (const Case& c : cases) {
        FoundPoint p = FindMultiColour(frame.View(), frame.All(), red, c.direction);
        EXPECT_TRUE(p.found && p.x == c.x && p.y == c.y)
            << "direction " << c.direction << " found " << Describe(p);
    }
}

// The only matching pixel sits at the frame's bottom-right corner, (5,3). A rectangle finds it
// only if its inclusive right and bottom reach 5 and 3. An inverted rectangle ({5,3,4,3}) or one
// wholly outside finds nothing. The INT_MIN..INT_MAX case has to be clipped without overflow.
TEST(SearchEngine, RectanglesAreInclusiveAndClipped) {
    Frame frame(6, 4, 0x000000, 1, 0x123456);
    frame.At(5, 3) = 0x123456;
    const MultiColourScheme wanted = Scheme("123456", "");
    struct Case {
        SearchRect rect;
        bool found;
    } cases[] = {
        {{0, 0, 5, 3}, true},
        {{5, 3, 5, 3}, true},
        {{0, 0, 4, 3}, false},
        {{0, 0, 5, 2}, false},
        {{-100, -100, 100, 100}, true},
        {{5, 3, 4, 3}, false},
        {{6, 0, 9, 3}, false},
        {{0, 4, 5, 9}, false},
        {{-5, -5, -1, -1}, false},
        {{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
          std::numeric_limits<int>::max()},
         true},
    };
    // Every direction must agree, because the rectangle alone decides whether the single pixel is
    // reachable.
    for (const Case& c : cases) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            FoundPoint p = FindMultiColour(frame.View(), c.rect, wanted, direction);
            EXPECT_EQ(p.found, c.found) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom << " direction " << direction;
            // A miss must report -1,-1 and not stale coordinates.
            if (p.found)
                EXPECT_TRUE(p.x == 5 && p.y == 3);
            else
                EXPECT_TRUE(p.x == -1 && p.y == -1);
        }
    }
    // A default-constructed view must find nothing, even with a rectangle that would be valid for
    // a real frame.
    EXPECT_FALSE(FindMultiColour(PixelView{}, {0, 0, 10, 10}, wanted, 0).found);
}

// An offset point must fall inside the search rectangle, not just inside the frame. With top = 1,
// the green at (1,0) above the first red is excluded, so (5,2) wins. Over the whole frame, (1,1)
// comes first in row order.
TEST(SearchEngine, OffsetPointsMustLieInsideTheRectangle) {
    // Two red-green pairs; the first one's green lies just outside the
    // rectangle, so only the second counts.
    Frame frame(8, 3, 0x000000);
    frame.At(1, 1) = 0xFF0000;
    frame.At(1, 0) = 0x00FF00;
    frame.At(5, 2) = 0xFF0000;
    frame.At(5, 1) = 0x00FF00;
    const MultiColourScheme pair = Scheme("FF0000", "0|-1|00FF00");
    // Direction 0 scans row-major, so over the whole frame the earlier pair at (1,1) wins whenever
    // it is allowed.
    FoundPoint inside = FindMultiColour(frame.View(), {0, 1, 7, 2}, pair, 0);
    EXPECT_TRUE(inside.found && inside.x == 5 && inside.y == 2) << Describe(inside);
    FoundPoint whole = FindMultiColour(frame.View(), frame.All(), pair, 0);
    EXPECT_TRUE(whole.found && whole.x == 1 && whole.y == 1) << Describe(whole);
    // An offset wider than the rectangle leaves no candidate at all.
    EXPECT_FALSE(FindMultiColour(frame.View(), frame.All(), Scheme("FF0000", "9|0|000000"), 0).found);
}

// Each case names the first x that should match in a one-row frame, 102030 405060 708090 000000.
// "708091" needs the tolerance suffix "-000001" to reach 708090. Similarity 0.996 widens tolerance
// enough for 71 against 70 in red but not for 72. An offset may list alternatives
// ("405061|405060"). "000000" with offset -1|0|708090 finds x=3, whose left neighbour is 708090.
TEST(SearchEngine, AlternativesAndTolerances) {
    Frame frame(4, 1, 0x000000);
    frame.At(0, 0) = 0x102030;
    frame.At(1, 0) = 0x405060;
    frame.At(2, 0) = 0x708090;
    struct Case {
        const char* first;
        const char* offsets;
        double similarity;
        int x;  // −1: none
    } cases[] = {
        {"405060", "", 1.0, 1},
        {"708090|405060", "", 1.0, 1},
        {"708091", "", 1.0, -1},
        {"708091-000001", "", 1.0, 2},
        {"718090", "", 0.996, 2},  // widened by 1
        {"728090", "", 0.996, -1},
        {"102030", "1|0|405061|405060", 1.0, 0},
        {"102030", "1|0|405061", 1.0, -1},
        {"102030", "1|0|405061,2|0|708090", 0.998, 0},
        {"000000", "-1|0|708090", 1.0, 3},
        {"", "", 1.0, -1},
    };
    for (const Case& c : cases) {
        auto scheme = ParseMultiColour(c.first, c.offsets, c.similarity);
        // An unparsable scheme, such as an empty first colour, is scored as not found rather than
        // searched.
        FoundPoint p = scheme ? FindMultiColour(frame.View(), frame.All(), *scheme, 0) : FoundPoint{};
        EXPECT_EQ(p.found ? p.x : -1, c.x) << c.first << " / " << c.offsets;
    }
}

// The first colour lists count-1 red-only alternatives, then blue (0000FF) or near-blue (0000FE)
// last. The counts straddle 32, so both the many-alternatives path and the other path must reach
// the final alternative. The only blue pixel is at (2,0), and only that last alternative can match
// it.
TEST(SearchEngine, LongListsOfAlternatives) {
    // Past 32 alternatives a colour is tested alternative by alternative.
    Frame frame(3, 1, 0x000000);
    frame.At(2, 0) = 0x0000FF;
    for (int count : {31, 32, 33, 40}) {
        std::string first;
        // Each alternative has a different red level (0x010000 * i) and zero blue, so none of them
        // matches the blue pixel at x=2.
        for (int i = 1; i < count; ++i) first += Hex6(0x010000u * i) + "|";
        for (bool withBlue : {false, true}) {
            std::string text = first + (withBlue ? "0000FF" : "0000FE");
            auto scheme = ParseMultiColour(text, "", 1.0);
            ASSERT_TRUE(scheme);
            FoundPoint p = FindMultiColour(frame.View(), frame.All(), *scheme, 0);
            EXPECT_EQ(p.found, withBlue) << count;
            EXPECT_EQ(p.x, withBlue ? 2 : -1) << count;
        }
    }
}

// The cases show the rule: the similarity times the count, rounded up and clamped to 0..compared.
// Worked: 0.9 of 11 is 9.9, so 10. 0.5 of 5000001 is 2500000.5, so 2500001. 0.999999 of 5000000
// gives exactly 4999995. 0.9f and 0.8f must give 9 and 80, not one more from float error. NaN asks
// for compared+1, a count that can never be met.
TEST(SearchEngine, RequiredMatches) {
    struct Case {
        double similarity;
        int64_t compared;
        int64_t required;
    } cases[] = {
        {0.9, 10, 9},
        {0.9, 11, 10},
        {1.0, 10, 10},
        {0.0, 10, 0},
        {-1.0, 10, 0},
        {2.0, 10, 10},
        {0.5, 3, 2},
        {5.0 / 9.0, 9, 5},
        {0.7, 10, 7},
        {0.3, 10, 3},
        {1.0, 0, 0},
        {0.5, 0, 0},
        {static_cast<double>(0.9f), 10, 9},
        {static_cast<double>(0.8f), 100, 80},
        {1.0, 5000000, 5000000},
        {0.999999, 5000000, 4999995},
        {0.5, 5000001, 2500001},
        {std::numeric_limits<double>::quiet_NaN(), 10, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequiredMatches(c.similarity, c.compared), c.required)
            << c.similarity << " of " << c.compared;
    }
}

// The four corners are all the key colour, so they are left out of the comparison. The plus sign's
// top-left is at (4,1). The frame's corner pixels under it (010101, 777777, ABCDEF) differ from
// each other and from the key, so they would fail if they were compared.
TEST(SearchEngine, PictureTransparency) {
    const uint32_t k = 0xFF00FF;  // key colour in the corners
    const uint32_t a = 0x112233;
    const Picture keyed = MakePicture(3, 3, {k, a, k, a, a, a, k, a, k});  // a plus sign
    Frame frame(8, 5, 0x777777);
    // A plus sign at (4, 1) over a busy background: the corners under it differ.
    for (auto [x, y] : {std::pair{5, 1}, {4, 2}, {5, 2}, {6, 2}, {5, 3}}) frame.At(x, y) = a;
    // Makes the frame pixel under the picture's top-left corner a colour that appears nowhere in
    // the picture.
    frame.At(4, 1) = 0x010101;
    frame.At(6, 3) = 0xABCDEF;
    FoundPoint p = FindPicture(frame.View(), frame.All(), keyed, {}, 1.0, 0);
    EXPECT_TRUE(p.found && p.x == 4 && p.y == 1) << Describe(p);

    // Corners that differ: nothing is transparent, so the same plus sign with
    // a different corner colour is not found.
    const Picture opaque = MakePicture(3, 3, {k, a, k, a, a, a, k, a, 0xFF00FE});
    // One corner changed to FF00FE leaves the four corners unequal, so all 9 pixels count. The 4
    // corners fail and the 5 plus pixels match.
    EXPECT_FALSE(FindPicture(frame.View(), frame.All(), opaque, {}, 1.0, 0).found);
    // …unless the similarity forgives the four corners (5 of 9 match).
    EXPECT_TRUE(FindPicture(frame.View(), frame.All(), opaque, {}, 5.0 / 9.0, 0).found);
    // At 6/9 the required count is 6, one more than the 5 matching pixels.
    EXPECT_FALSE(FindPicture(frame.View(), frame.All(), opaque, {}, 6.0 / 9.0, 0).found);
}

// A picture made only of the key colour has equal corners everywhere. Its pixels are still
// compared, so it must find the real 2x2 block of k at (3,2) in every direction. A 1x1 picture of
// k matches the first k in row order, also (3,2).
TEST(SearchEngine, PictureOfOnlyTheKeyColourComparesEveryPixel) {
    const uint32_t k = 0x445566;
    const Picture flat = MakePicture(2, 2, {k, k, k, k});
    const Picture dot = MakePicture(1, 1, {k});
    Frame frame(6, 4, 0x000000);
    frame.At(3, 2) = k;
    frame.At(4, 2) = k;
    frame.At(3, 3) = k;
    frame.At(4, 3) = k;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        FoundPoint p = FindPicture(frame.View(), frame.All(), flat, {}, 1.0, direction);
        EXPECT_TRUE(p.found && p.x == 3 && p.y == 2) << direction << " " << Describe(p);
    }
    FoundPoint d = FindPicture(frame.View(), frame.All(), dot, {}, 1.0, 0);
    EXPECT_TRUE(d.found && d.x == 3 && d.y == 2) << Describe(d);
    // In {0,0,3,3} the 2x2 block at (3,2) would reach x=4, outside the rectangle, so it does not
    // fit.
    EXPECT_FALSE(FindPicture(frame.View(), {0, 0, 3, 3}, flat, {}, 1.0, 0).found);
}

// The 2x2 picture matches only with its top-left at (4,4). The rectangle must hold all four
// pixels: {5,4,9,9} cuts off column 4, {0,0,5,4} cuts off row 5, and {4,4,4,4} is one pixel.
// Direction 4 is used so that the ring scan is covered too.
TEST(SearchEngine, PictureFitsInsideTheRectangle) {
    Frame frame(6, 6, 0x000000, 3, 0xFFFFFF);
    const Picture white = MakePicture(2, 2, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFE});
    frame.At(4, 4) = frame.At(5, 4) = frame.At(4, 5) = 0xFFFFFF;
    frame.At(5, 5) = 0xFFFFFE;
    struct Case {
        SearchRect rect;
        bool found;
    } cases[] = {{{0, 0, 5, 5}, true},  {{4, 4, 5, 5}, true},  {{4, 4, 9, 9}, true},
                 {{5, 4, 9, 9}, false}, {{0, 0, 5, 4}, false}, {{4, 4, 4, 4}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FindPicture(frame.View(), c.rect, white, {}, 1.0, 4).found, c.found) << c.rect.left;
    }
    // Seven columns in a six-wide frame leave no position, even at similarity 0, where every pixel
    // is forgiven.
    const Picture tooBig = MakePicture(7, 1, std::vector<uint32_t>(7, 0));
    EXPECT_FALSE(FindPicture(frame.View(), frame.All(), tooBig, {}, 0.0, 0).found);
    // Three pixels for a 2x2 picture: the search must refuse this picture, not read past its
    // pixels.
    const Picture shortOfPixels = MakePicture(2, 2, {0, 0, 0});
    EXPECT_FALSE(FindPicture(frame.View(), frame.All(), shortOfPixels, {}, 0.0, 0).found);
}

// The frame pixel is 203040 and the picture 302010, so the channel differences are 0x10, 0x10 and
// 0x30. An allowance passes only if every channel reaches its difference: one less in any single
// channel fails. 255 in each channel passes.
TEST(SearchEngine, PictureAllowancePerChannel) {
    Frame frame(3, 1, 0x000000);
    frame.At(1, 0) = 0x203040;
    const Picture one = MakePicture(1, 1, {0x302010});
    struct Case {
        ColourAllowance allowance;
        bool found;
    } cases[] = {{{0x10, 0x10, 0x30}, true},
                 {{0x0F, 0x10, 0x30}, false},
                 {{0x10, 0x0F, 0x30}, false},
                 {{0x10, 0x10, 0x2F}, false},
                 {{255, 255, 255}, true}};
    for (const Case& c : cases) {
        // The rectangle {1,0,2,0} is used so that the black pixels at x=0 and x=2 are also
        // candidates and must fail.
        FoundPoint p = FindPicture(frame.View(), {1, 0, 2, 0}, one, c.allowance, 1.0, 0);
        EXPECT_EQ(p.found, c.found) << c.allowance.red << " " << c.allowance.green << " " << c.allowance.blue;
    }
}

// Pictures are tried in list order and the first one found wins, whatever its position. b (index
// 2) at (4,0) beats a (index 3) at (0,0), which lies earlier in the scan. Null entries are skipped
// but still take up an index.
TEST(SearchEngine, PicturesAreTriedInOrder) {
    Frame frame(5, 1, 0x000000);
    frame.At(0, 0) = 0x0000AA;
    frame.At(4, 0) = 0x0000BB;
    const Picture a = MakePicture(1, 1, {0x0000AA});
    const Picture b = MakePicture(1, 1, {0x0000BB});
    const Picture c = MakePicture(1, 1, {0x0000CC});
    const Picture* list1[] = {nullptr, &c, &b, &a};
    FoundPicture f = FindAnyPicture(frame.View(), frame.All(), list1, {}, 1.0, 0);
    EXPECT_TRUE(f.index == 2 && f.x == 4 && f.y == 0);
    // The result text is "index|x|y". A miss gives -1 in all three fields.
    EXPECT_EQ(FoundPictureText(f), "2|4|0");
    const Picture* list2[] = {nullptr, &c};
    f = FindAnyPicture(frame.View(), frame.All(), list2, {}, 1.0, 0);
    EXPECT_TRUE(f.index == -1 && f.x == -1 && f.y == -1);
    EXPECT_EQ(FoundPictureText(f), "-1|-1|-1");
}

// --- against the reference ---------------------------------------------

// Random frames (tests/support/test_frames.h) with the rectangles and
// colour texts these tests search them with.
struct SearchRandom : RandomFrames {
    using RandomFrames::RandomFrames;

    // 30% of the time this returns the whole frame. Otherwise each edge may lie up to three pixels
    // outside the frame, and left may exceed right or top exceed bottom, which gives clipped or
    // empty rectangles.
    SearchRect Rect(const Frame& f) {
        if (Chance(30)) return f.All();
        return {Int(-3, f.width), Int(-3, f.height), Int(-1, f.width + 3), Int(-1, f.height + 3)};
    }

    // 30% of terms get a tolerance suffix equal in all channels, 0 to 3 levels.
    std::string Term(uint32_t colour) {
        std::string text = Hex6(colour);
        if (Chance(30)) text += "-" + Hex6(static_cast<uint32_t>(Int(0, 3) * 0x010101));
        return text;
    }

    // 85% of the time, for a point inside the frame, this takes the colour actually there, so
    // random schemes often match. The rest are random colours that almost never match. 20% of
    // choices get a random alternative in front, so the matching colour is not always first.
    std::string Choice(const Frame& f, int x, int y) {
        uint32_t base = (x >= 0 && x < f.width && y >= 0 && y < f.height && Chance(85))
                            ? f.pixels[static_cast<size_t>(y) * f.stride + x]
                            : static_cast<uint32_t>(Int(0, 0xFFFFFF));
        std::string text = Term(base);
        if (Chance(20)) text = Term(static_cast<uint32_t>(Int(0, 0xFFFFFF))) + "|" + text;
        return text;
    }
};

// The found flag and both coordinates must be equal, so the first position is checked and not only
// whether there was a match.
void ExpectSame(FoundPoint engine, FoundPoint ref, const std::string& what) {
    EXPECT_TRUE(engine.found == ref.found && engine.x == ref.x && engine.y == ref.y)
        << what << ": engine " << Describe(engine) << ", reference " << Describe(ref);
}

// Switches the vector paths off for its lifetime: the plain paths are what
// a build without vector instructions runs.
struct ScalarOnly {
    // Turning vectors off changes a global switch. The destructor sets it back to true, not to its
    // previous value.
    ScalarOnly() { SetSearchVectorsEnabled(false); }
    ~ScalarOnly() { SetSearchVectorsEnabled(true); }
};

// Repetitive textures, where every colour is common and a picture cut from
// the texture matches almost everywhere it lines up: exact searches take
// the rolling hashes there, searches below 1.0 count in scattered order.
// The picture differs from the texture near its end, as a picture of a
// screen that changed in one corner would.
Frame Texture(int kind, int w, int h, uint32_t seed) {
    // The generator is seeded from `seed`, so each trial's texture is the same on every run.
    std::mt19937 rng(seed);
    // Colour a has every channel at or below 0x3F and b at or above 0xC0, so the two texture
    // colours always differ.
    const uint32_t a = 0x000000 + (rng() & 0x3F3F3F);
    const uint32_t b = 0xC0C0C0 | (rng() & 0x3F3F3F);
    // The frame is built with b and a random small count from `rng` as its extra arguments, so the
    // generator keeps the same sequence.
    Frame frame(w, h, a, static_cast<int>(rng() % 3), b);
    // The cell size of 1 to 3 pixels sets the period of the checkerboard and the stripes.
    const int cell = 1 + static_cast<int>(rng() % 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = a;
            switch (kind) {
                case 0:
                    c = ((x / cell + y / cell) % 2) ? b : a;
                    break;  // checkerboard
                case 1:
                    c = ((x / cell) % 2) ? b : a;
                    break;  // stripes
                case 2:
                    c = ((x * 5 + y * 3) % 7 < 3) ? b : a;
                    break;  // dithered
                default:
                    // The gradient repeats every 16 columns and 4 rows, so a cut-out picture also
                    // lines up with many places in the frame.
                    c = 0x102030 + static_cast<uint32_t>((x % 16) * 0x10 + (y % 4) * 0x100000);
                    break;  // gradient
            }
            // Each pixel gets a random top byte, so the searches must compare only the low 24
            // bits. This is why the pictures are cut with & 0xFFFFFF.
            frame.At(x, y) = c | (rng() & 0xFF000000u);
        }
    }
    return frame;
}

// A picture searched in every direction on one and two threads, each held
// against the reference; direction 4 over `centred` (an off-centre
// rectangle moves the rings), the others over the whole frame. Returns how
// many directions found it.
int ExpectEveryDirectionAsReference(const Frame& frame, const Picture& picture, ColourAllowance allowance,
                                    double similarity, const SearchRect& centred, const std::string& what) {
    // Counts the directions in which the reference found the picture, so the caller can check that
    // successes were common enough.
    int found = 0;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        // Only direction 4 scans in rings around the rectangle's centre. The off-centre rectangle
        // moves that centre, while the other directions get the whole frame.
        const SearchRect rect = direction == 4 ? centred : frame.All();
        const FoundPoint ref =
            reference::FindPicture(frame.View(), rect, picture, allowance, similarity, direction);
        // The same search on one thread and on two must both equal the single reference result.
        for (int threads : {1, 2}) {
            ExpectSame(
                FindPictureOnThreads(frame.View(), rect, picture, allowance, similarity, direction, threads),
                ref,
                what + " similarity " + std::to_string(similarity) + " direction " +
                    std::to_string(direction) + " threads " + std::to_string(threads));
        }
        found += ref.found;
    }
    return found;
}

// Runs 24 trials cycling through the four texture kinds, each with a 5..14 square-ish picture cut
// from a random place. It checks every direction at similarity 1.0 and 0.9.
void TexturesAgreeWithReference() {
    std::mt19937 rng(4242);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 24; ++trial) {
        Frame frame = Texture(trial % 4, pick(60, 130), pick(40, 70), static_cast<uint32_t>(trial));
        const int w = pick(5, 14);
        const int h = pick(5, 14);
        const int px = pick(0, frame.width - w);
        const int py = pick(0, frame.height - h);
        Picture picture{w, h, {}};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
        }
        // The defect, in colours common in the texture (a rare one would be
        // an easy anchor): a pixel of the last row, or the whole last row.
        auto otherColour = [&](uint32_t colour) {
            // Draws up to 1000 random pixels to find a colour of the texture different from
            // `colour`.
            for (int tries = 0; tries < 1000; ++tries) {
                const uint32_t c = frame.At(pick(0, frame.width - 1), pick(0, frame.height - 1)) & 0xFFFFFF;
                if (c != colour) return c;
            }
            // Used only if every draw hit the same colour; flips the low bit of each channel.
            return colour ^ 0x010101;
        };
        for (int x = 0; x < w; ++x) {
            uint32_t& p = picture.pixels[static_cast<size_t>(h - 1) * w + x];
            // Every third trial replaces the whole last row. The others change only its middle
            // pixel.
            if (trial % 3 == 0 || x == w / 2) p = otherColour(p);
        }
        // Found only where the texture carries the defect too, once or twice.
        if (trial % 2 == 0) {
            for (int k = 0; k < 2; ++k) {
                const int qx = pick(0, frame.width - w);
                const int qy = pick(0, frame.height - h);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x)
                        frame.At(qx + x, qy + y) = picture.pixels[static_cast<size_t>(y) * w + x];
                }
            }
        }
        // Keying the corners comes after planting. Planted copies keep their real corner colours,
        // which the transparent corners must ignore.
        if (trial % 5 == 1) {  // transparent corners
            for (int i : {0, w - 1, (h - 1) * w, h * w - 1})
                picture.pixels[static_cast<size_t>(i)] = 0xFF00FF;
        }
        for (double similarity : {1.0, 0.9}) {
            // Every fourth trial allows 2 levels per channel, so the texture's near colours are
            // also tested under an allowance.
            const ColourAllowance allowance = trial % 4 == 3 ? ColourAllowance{2, 2, 2} : ColourAllowance{};
            found += ExpectEveryDirectionAsReference(frame, picture, allowance, similarity,
                                                     {3, 2, frame.width - 5, frame.height - 1},
                                                     "texture trial " + std::to_string(trial));
            searches += kDirectionCount;
        }
    }
    // Requires more than a quarter of all searches to succeed, so that agreement is not only
    // agreement on "none".
    EXPECT_GT(found, searches / 4);
}

// Ruled frames (lines every few pixels in two colours, sometimes darker
// lines farther apart) and pictures of their lines on the key colour: every
// line pixel, dashed lines or the dots where lines cross, so the largest
// opaque block is a line or a pixel or two. The picture lines up with the
// rules at every period, and one line pixel of another line colour decides.
void RuledGridsAgreeWithReference() {
    // Each trial uses a period of 3 to 5 pixels for the minor lines. Every third trial adds darker
    // major lines at a multiple of that period.
    std::mt19937 rng(5150);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const uint32_t key = 0xFF00FF;
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 18; ++trial) {
        const int period = pick(3, 5);
        const int major = trial % 3 == 0 ? period * pick(3, 5) : 0;
        const uint32_t horizontal = 0xC0C8D0 + static_cast<uint32_t>(pick(0, 15));
        // On odd trials vertical and horizontal lines share one colour, so the odd pixel must come
        // from the major colour.
        const uint32_t vertical = trial % 2 ? horizontal : 0x90A0B0;
        const uint32_t majorColour = 0x506070;
        // A coordinate is on a line at every multiple of the period, or of `major` when major
        // lines exist.
        auto line = [&](int v) { return v % period == 0 || (major > 0 && v % major == 0); };
        auto colour = [&](int x, int y) -> uint32_t {
            // Major lines take priority over minor ones, and vertical lines over horizontal ones,
            // where lines cross.
            if (major > 0 && (x % major == 0 || y % major == 0)) return majorColour;
            if (x % period == 0) return vertical;
            if (y % period == 0) return horizontal;
            return 0xFFFFFF;
        };
        Frame frame(pick(60, 120), pick(36, 60), 0);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) frame.At(x, y) = colour(x, y);
        }
        // Twelve specks of a colour used nowhere else break up the regular grid.
        for (int k = 0; k < 12; ++k) frame.At(pick(0, frame.width - 1), pick(0, frame.height - 1)) = 0x203040;
        // A piece with no line on its edges, so that its corners are key.
        const int size = pick(8, 22);
        int x0 = pick(0, frame.width - size - period - 1);
        while (line(x0) || line(x0 + size - 1)) ++x0;
        int y0 = pick(0, frame.height - size - period - 1);
        while (line(y0) || line(y0 + size - 1)) ++y0;
        // The moves above may push the piece past the frame; such a trial is skipped.
        if (x0 + size > frame.width || y0 + size > frame.height) continue;
        const int kind = trial % 3;  // every line pixel, dashed lines, the crossings
        Picture picture{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, key)};
        std::vector<size_t> opaque;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool v = line(x0 + x);
                const bool h = line(y0 + y);
                bool keep = v || h;
                // Dashed lines drop every third pixel along each line, counted in frame
                // coordinates.
                if (kind == 1) keep = (v && (y0 + y) % 3 != 2) || (h && (x0 + x) % 3 != 2);
                if (kind == 2) keep = v && h;
                if (!keep) continue;
                // Pixels that are not kept stay key and are transparent. Only kept pixels are
                // recorded in `opaque`, which is used to plant and to pick the odd pixel.
                picture.pixels[static_cast<size_t>(y) * size + x] = colour(x0 + x, y0 + y);
                opaque.push_back(static_cast<size_t>(y) * size + x);
            }
        }
        // The crossings kind can leave no opaque pixel in a small piece; such a trial is skipped.
        if (opaque.empty()) continue;
        // The odd pixel, far into the picture; found where it is planted.
        if (trial % 4 != 3) {
            // Takes the opaque pixel three quarters of the way through, in row order, so that it
            // is reached late.
            uint32_t& odd = picture.pixels[opaque[opaque.size() * 3 / 4]];
            // Swaps to another line colour. If horizontal and vertical are the same, the major
            // colour is used so that the pixel really differs.
            odd = odd == vertical ? (horizontal != vertical ? horizontal : majorColour) : vertical;
            // Plants 0 to 2 copies, writing only opaque pixels. The grid shows through the
            // transparent parts, as it would on screen.
            for (int k = 0, plants = pick(0, 2); k < plants; ++k) {
                const int qx = pick(0, frame.width - size);
                const int qy = pick(0, frame.height - size);
                for (size_t i : opaque)
                    frame.At(qx + static_cast<int>(i) % size, qy + static_cast<int>(i) / size) =
                        picture.pixels[i];
            }
        }
        for (double similarity : {1.0, 0.9}) {
            const ColourAllowance allowance =
                similarity < 1 && trial % 2 ? ColourAllowance{16, 16, 16} : ColourAllowance{};
            found += ExpectEveryDirectionAsReference(frame, picture, allowance, similarity,
                                                     {2, 3, frame.width - 4, frame.height - 1},
                                                     "ruled trial " + std::to_string(trial));
            searches += kDirectionCount;
        }
    }
    EXPECT_GT(found, searches / 4);
}

// Pictures cut from a texture with key-coloured corners, so that the block
// the exact search hashes leaves out the corners' neighbours, and odd pixels
// only there: the hash matches at every period and the pixels outside the
// block decide.
void PeriodicPicturesAgreeWithReference() {
    // Cuts a 10..24 square from a texture and keys a triangle of six pixels at each corner. It
    // changes a pixel beside one or two corners, plants 0 to 2 copies, and runs exact searches
    // only.
    std::mt19937 rng(6262);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 16; ++trial) {
        Frame frame = Texture(trial % 4, pick(60, 120), pick(40, 64), static_cast<uint32_t>(100 + trial));
        const int size = pick(10, 24);
        // Leaves 8 spare columns to the right, because `odd` looks up to 8 pixels right of the
        // cut.
        const int px = pick(0, frame.width - size - 8);
        const int py = pick(0, frame.height - size);
        Picture picture{size, size, {}};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
        }
        auto at = [&](int x, int y) -> uint32_t& {
            return picture.pixels[static_cast<size_t>(y) * size + x];
        };
        // The three pixels with x+y < 3 in each corner become key, mirrored to all four corners,
        // which gives a triangle of six pixels per corner.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x + y < 3; ++x)
                at(x, y) = at(size - 1 - x, y) = at(x, size - 1 - y) = at(size - 1 - x, size - 1 - y) =
                    0xFF00FF;
        }
        // Odd pixels in the texture's own colours (the nearest different
        // pixel of the row), beside one or two corners.
        auto odd = [&](int x, int y) {
            // Walks right along the frame row until the colour differs from the picture's pixel.
            // With no difference within 7 steps, it takes the pixel 8 to the right.
            int k = 1;
            while (k < 8 && (frame.At(px + x + k, py + y) & 0xFFFFFF) == at(x, y)) ++k;
            at(x, y) = frame.At(px + x + k, py + y) & 0xFFFFFF;
        };
        // (2,1) touches the top-left key triangle at (2,0) and (1,1). (size-2,size-3) likewise
        // touches the bottom-right triangle.
        odd(2, 1);
        if (trial % 2) odd(size - 2, size - 3);
        // trial % 3 copies are planted, so every third trial has the altered picture nowhere in
        // the frame.
        for (int k = 0, plants = trial % 3; k < plants; ++k) {
            const int qx = pick(0, frame.width - size);
            const int qy = pick(0, frame.height - size);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // Key pixels are skipped when planting, so the texture stays under the
                    // transparent corners.
                    if (at(x, y) != 0xFF00FF) frame.At(qx + x, qy + y) = at(x, y);
                }
            }
        }
        found += ExpectEveryDirectionAsReference(frame, picture, {}, 1.0,
                                                 {3, 2, frame.width - 5, frame.height - 1},
                                                 "periodic trial " + std::to_string(trial));
        searches += kDirectionCount;
    }
    EXPECT_GT(found, searches / 4);
}

// Runs 400 small random frames with schemes of 0 to 3 offsets and compares every direction,
// including out-of-range ones, with the reference.
void MultiColourAgreesWithReference() {
    SearchRandom random(20240611);
    // 1.0 appears twice, so a third of trials are exact. 0.5 is far enough below 1.0 that any
    // single point may fail.
    const double similarities[] = {1.0, 1.0, 0.99, 0.95, 0.9, 0.5};
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Frame frame = random.Make(random.Int(1, 24), random.Int(1, 18));
        // The anchor is where the scheme is built from. Offsets of -4..4 around it take their
        // colours from the frame when inside, so the anchor itself usually matches.
        int ax = random.Int(0, frame.width - 1);
        int ay = random.Int(0, frame.height - 1);
        std::string first = random.Choice(frame, ax, ay);
        std::string offsets;
        int items = random.Int(0, 3);
        for (int i = 0; i < items; ++i) {
            int dx = random.Int(-4, 4);
            int dy = random.Int(-4, 4);
            if (!offsets.empty()) offsets += ",";
            offsets +=
                std::to_string(dx) + "|" + std::to_string(dy) + "|" + random.Choice(frame, ax + dx, ay + dy);
        }
        double similarity = similarities[random.Int(0, 5)];
        auto scheme = ParseMultiColour(first, offsets, similarity);
        ASSERT_TRUE(scheme) << first << " / " << offsets;
        SearchRect rect = random.Rect(frame);
        // Goes from -1 to kDirectionCount inclusive, so one direction below and one above the
        // valid range are also compared with the reference.
        for (int direction = -1; direction <= kDirectionCount; ++direction) {
            FoundPoint engine = FindMultiColour(frame.View(), rect, *scheme, direction);
            FoundPoint ref = reference::FindMultiColour(frame.View(), rect, *scheme, direction);
            ExpectSame(engine, ref,
                       "trial " + std::to_string(trial) + " " + first + " / " + offsets + " direction " +
                           std::to_string(direction));
            found += engine.found;
            ++searches;
        }
    }
    // The frames are built so that a good share of searches succeed.
    EXPECT_GT(found, searches / 8);
}

// Runs 300 small random frames with pictures of up to 6x6 cut from them. These are keyed, fully
// keyed or perturbed, with random allowances and similarities down to 0.
void PictureAgreesWithReference() {
    SearchRandom random(777);
    const double similarities[] = {1.0, 1.0, 0.95, 0.9, 0.8, 0.6, 0.0};
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Frame frame = random.Make(random.Int(1, 22), random.Int(1, 16));
        int w = random.Int(1, std::min(6, frame.width));
        int h = random.Int(1, std::min(6, frame.height));
        int px = random.Int(0, frame.width - w);
        int py = random.Int(0, frame.height - h);
        Picture picture{w, h, {}};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
        }
        const uint32_t key = 0xFF00FF;
        int shape = random.Int(0, 9);
        // Shapes 0..2 (30%) key the four corners and about a fifth of the other pixels. Shape 3
        // (10%) keys everything. The rest stay opaque.
        if (shape < 3) {  // transparent corners and a few transparent pixels
            for (int i : {0, w - 1, (h - 1) * w, h * w - 1}) picture.pixels[i] = key;
            for (uint32_t& p : picture.pixels) {
                if (random.Chance(20)) p = key;
            }
        } else if (shape == 3) {  // nothing but the key colour
            std::fill(picture.pixels.begin(), picture.pixels.end(), key);
        }
        for (uint32_t& p : picture.pixels) {
            // XOR with 1..40 changes only the low byte of about 8% of pixels. An allowance or a
            // lower similarity may then still accept them.
            if (random.Chance(8)) p ^= static_cast<uint32_t>(random.Int(1, 40));
        }
        ColourAllowance allowance{};
        if (random.Chance(50)) allowance = {random.Int(0, 40), random.Int(0, 40), random.Int(0, 40)};
        // Includes 0.0, where RequiredMatches is 0 and any position where the picture fits should
        // be found.
        double similarity = similarities[random.Int(0, 6)];
        SearchRect rect = random.Rect(frame);
        for (int direction = -1; direction <= kDirectionCount; ++direction) {
            FoundPoint engine = FindPicture(frame.View(), rect, picture, allowance, similarity, direction);
            FoundPoint ref =
                reference::FindPicture(frame.View(), rect, picture, allowance, similarity, direction);
            ExpectSame(engine, ref,
                       "trial " + std::to_string(trial) + " direction " + std::to_string(direction));
            found += engine.found;
            ++searches;
        }
    }
    EXPECT_GT(found, searches / 4);
}

// Flat frames where every position passes the first colour and only the last
// one in scan order passes the rest: the whole region is walked.
TEST(SearchEngine, MatchAtTheLastPosition) {
    // The sizes are odd (37 by 23) and the rectangle {2,1,34,21} is inset from every edge.
    const int w = 37;
    const int h = 23;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        Frame frame(w, h, 0x202020, 1, 0x00FF00);
        const SearchRect rect{2, 1, 34, 21};
        // Multi-colour: the first colour everywhere, its right neighbour
        // green only at the last position whose neighbour is inside.
        auto all = reference::ScanOrder(rect, direction);
        reference::Position last{-1, -1};
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->x + 1 <= rect.right) {
                last = *it;
                break;
            }
        }
        // The one green right neighbour makes that position the only full match. Every earlier
        // position in the scan passes the first colour and fails the offset.
        frame.At(last.x + 1, last.y) = 0x00FF00;
        // Green is also a first-colour alternative. The planted pixel itself passes the first
        // colour, but its own right neighbour is 202020 and fails.
        const MultiColourScheme scheme = Scheme("202020|00FF00", "1|0|00FF00");
        FoundPoint engine = FindMultiColour(frame.View(), rect, scheme, direction);
        FoundPoint ref = reference::FindMultiColour(frame.View(), rect, scheme, direction);
        ExpectSame(engine, ref, "multi-colour direction " + std::to_string(direction));
        EXPECT_TRUE(engine.found && engine.x == last.x && engine.y == last.y)
            << direction << " " << Describe(engine);

        // Picture: a flat patch with one odd pixel, present only at the last
        // top-left corner of the scan.
        Frame flat(w, h, 0x202020, 2, 0x999999);
        // The odd pixel is at index 6, row 1 column 2, so the frame needs 999999 at (end.x+2,
        // end.y+1).
        const Picture patch = MakePicture(4, 3,
                                          {0x202020, 0x202020, 0x202020, 0x202020, 0x202020, 0x202020,
                                           0x999999, 0x202020, 0x202020, 0x202020, 0x202020, 0x202020});
        // The rectangle of top-left corners at which a 4x3 patch fits inside `rect`. Its last scan
        // position is the last place the patch can start.
        SearchRect corners{rect.left, rect.top, rect.right - 3, rect.bottom - 2};
        reference::Position end = reference::ScanOrder(corners, direction).back();
        flat.At(end.x + 2, end.y + 1) = 0x999999;
        FoundPoint pe = FindPicture(flat.View(), rect, patch, {}, 1.0, direction);
        FoundPoint pr = reference::FindPicture(flat.View(), rect, patch, {}, 1.0, direction);
        ExpectSame(pe, pr, "picture direction " + std::to_string(direction));
        EXPECT_TRUE(pe.found && pe.x == end.x && pe.y == end.y) << direction << " " << Describe(pe);
    }
}

// The frame repeats a 3x2 tile, so any picture or scheme that matches once lines up again every
// period. Only scan order separates the candidates.
TEST(SearchEngine, RepeatedPatternsAgreeWithReference) {
    const uint32_t tile[2][3] = {{0x101010, 0x202020, 0x303030}, {0x404040, 0x101010, 0x505050}};
    Frame frame(31, 19, 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) frame.At(x, y) = tile[y % 2][x % 3];
    }
    // The tile shifted one column left in both rows. It therefore fits at x % 3 == 1 on even rows.
    const Picture shifted = MakePicture(3, 2, {0x202020, 0x303030, 0x101010, 0x101010, 0x505050, 0x404040});
    const MultiColourScheme diagonal = Scheme("101010", "1|1|101010,-1|-1|101010,3|0|101010");
    // The rectangles cover the whole frame, an inner region, a 2x2 region too small for the 3x2
    // picture, and a corner region that reaches outside the frame.
    const SearchRect rects[] = {frame.All(), {3, 2, 20, 11}, {1, 1, 2, 2}, {29, 17, 40, 40}};
    for (const SearchRect& rect : rects) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            ExpectSame(FindPicture(frame.View(), rect, shifted, {}, 1.0, direction),
                       reference::FindPicture(frame.View(), rect, shifted, {}, 1.0, direction),
                       "picture " + std::to_string(direction));
            ExpectSame(FindMultiColour(frame.View(), rect, diagonal, direction),
                       reference::FindMultiColour(frame.View(), rect, diagonal, direction),
                       "multi-colour " + std::to_string(direction));
        }
    }
}

// Frames wide enough for the vector loops (runs of 16 pixels), the blocks
// of 64 positions that pictures below full similarity count together, and
// the bands of rings of direction 4.
void LargerFramesAgreeWithReference() {
    // Runs 40 frames of 60 to 150 columns, wide enough for 16-pixel vector runs and 64-position
    // blocks.
    SearchRandom random(31337);
    const double similarities[] = {1.0, 0.95, 0.9, 0.8, 0.5};
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 40; ++trial) {
        Frame frame = random.Make(random.Int(60, 150), random.Int(20, 60));
        // Stretches of one colour, as on a real screen, so that anchors
        // match in long runs and block counts straddle their edges.
        for (int y = 0; y < frame.height; ++y) {
            // Only 40% of rows get a run. It copies the run's first pixel up to 90 columns to the
            // right, clipped at the frame edge.
            if (!random.Chance(40)) continue;
            const int x0 = random.Int(0, frame.width - 1);
            const int x1 = std::min(frame.width - 1, x0 + random.Int(5, 90));
            for (int x = x0; x <= x1; ++x) frame.At(x, y) = frame.At(x0, y);
        }
        const int w = random.Int(1, 12);
        // The width can be up to 12 because every frame is at least 60 wide. The height is capped
        // by the frame height, which may be as low as 20.
        const int h = random.Int(1, std::min(10, frame.height));
        const int px = random.Int(0, frame.width - w);
        const int py = random.Int(0, frame.height - h);
        Picture picture{w, h, {}};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
        }
        // Corners are keyed only if the picture has width and height above 1. In a one-row or
        // one-column picture the corners overlap its own pixels.
        if (random.Chance(30) && w > 1 && h > 1) {
            for (int i : {0, w - 1, (h - 1) * w, h * w - 1})
                picture.pixels[static_cast<size_t>(i)] = 0xFF00FF;
        }
        for (uint32_t& p : picture.pixels) {
            // About 5% of pixels get XOR 1..60, which changes only the low byte.
            if (random.Chance(5)) p ^= static_cast<uint32_t>(random.Int(1, 60));
        }
        ColourAllowance allowance{};
        if (random.Chance(50)) allowance = {random.Int(0, 20), random.Int(0, 20), random.Int(0, 20)};
        const double similarity = similarities[random.Int(0, 4)];
        // The scheme is anchored at the picture's top-left, so it usually matches where the
        // picture was cut from.
        const std::string first = random.Choice(frame, px, py);
        std::string offsets;
        for (int i = 0, items = random.Int(1, 7); i < items; ++i) {
            const int dx = random.Int(-6, 6);
            const int dy = random.Int(-6, 6);
            if (!offsets.empty()) offsets += ",";
            offsets +=
                std::to_string(dx) + "|" + std::to_string(dy) + "|" + random.Choice(frame, px + dx, py + dy);
        }
        // 70% of schemes are exact and the rest use 0.95.
        auto scheme = ParseMultiColour(first, offsets, random.Chance(70) ? 1.0 : 0.95);
        ASSERT_TRUE(scheme);
        const SearchRect rect = random.Rect(frame);
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const std::string what =
                "trial " + std::to_string(trial) + " direction " + std::to_string(direction);
            FoundPoint engine = FindPicture(frame.View(), rect, picture, allowance, similarity, direction);
            ExpectSame(engine,
                       reference::FindPicture(frame.View(), rect, picture, allowance, similarity, direction),
                       "picture " + what);
            found += engine.found;
            engine = FindMultiColour(frame.View(), rect, *scheme, direction);
            ExpectSame(engine, reference::FindMultiColour(frame.View(), rect, *scheme, direction),
                       "multi-colour " + what);
            found += engine.found;
            searches += 2;
        }
    }
    EXPECT_GT(found, searches / 8);
}

// Schemes of 20 to 30 points whose every point matches on most of the frame
// (a main colour with noise, with columns, rows, diagonals or a dither of
// another colour), with colour offsets, found at a planted position or
// nowhere: the searches that run on match bits, blocks of 64 positions
// straddling the frame's and the rectangle's edges, on one thread and two.
void DenseMultiColourAgreesWithReference() {
    // Runs 30 frames in which most pixels pass every point's colour. Schemes of 20 to 30 points
    // match together at a planted position, or nowhere on every third trial.
    std::mt19937 rng(2027);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const uint32_t main = 0x5078A0;
    const uint32_t other = 0xD0A060;
    // Moves each channel of main by up to 16 levels. Main's channels (0x50, 0x78, 0xA0) stay
    // within 0..255, so no channel carries into the next. Every result is within the scheme's
    // -101010 tolerance.
    auto nearMain = [&] {
        uint32_t c = 0;
        for (int shift = 0; shift < 24; shift += 8)
            c |= static_cast<uint32_t>(static_cast<int>((main >> shift) & 0xFF) + pick(-16, 16)) << shift;
        return c;
    };
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 30; ++trial) {
        // The frame starts black. The extra arguments are a random 0..2 and 0x123456.
        Frame frame(pick(40, 200), pick(20, 50), 0, pick(0, 2), 0x123456);
        // Kinds 0 to 4 give noise, columns, rows, diagonals, or a dither at odd x and odd y, all
        // of the other colour.
        const int kind = trial % 5;
        const int period = pick(2, 9);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                bool odd = false;
                switch (kind) {
                    case 0:
                        odd = pick(0, 3) == 0;  // noise
                        break;
                    case 1:
                        odd = x % period == 0;
                        break;
                    case 2:
                        odd = y % period == 0;
                        break;
                    case 3:
                        odd = (x + 3 * y) % period == 0;
                        break;
                    default:
                        odd = (x % 2) & (y % 2);
                        break;
                }
                frame.At(x, y) = odd ? other : nearMain();
            }
        }
        // 20 to 30 points, offsets on either side; some ask for a colour
        // among alternatives (more than the vector loops take, at times).
        struct Point {
            int dx, dy;
            std::string colour;
        };
        // The anchor point has offset 0,0 and the same colour text as most other points.
        std::vector<Point> points{{0, 0, Hex6(main) + "-101010"}};
        const int count = pick(20, 30);
        const int reach = pick(2, 9);
        while (static_cast<int>(points.size()) < count) {
            std::string colour = Hex6(main) + "-101010";
            if (pick(0, 9) == 0) colour = Hex6(other) + "|" + colour;
            // About 1 in 20 colours gets four more dark alternatives in front, which makes the
            // list longer.
            if (pick(0, 19) == 0) colour = "010101|020202|030303|040404|" + colour;
            // Every seventh trial stretches vertical offsets threefold, so points span more rows.
            points.push_back({pick(-reach, reach), pick(-reach, reach) * (trial % 7 == 6 ? 3 : 1), colour});
        }
        // The planted position is in the lower-right quarter, so the scan runs over most of the
        // frame first. Exact main is written at every point inside the frame.
        if (trial % 3 != 2) {  // planted somewhere, often near the end
            const int x = pick(frame.width / 2, frame.width - 1);
            const int y = pick(frame.height / 2, frame.height - 1);
            for (const Point& p : points) {
                if (x + p.dx >= 0 && x + p.dx < frame.width && y + p.dy >= 0 && y + p.dy < frame.height)
                    frame.At(x + p.dx, y + p.dy) = main;
            }
        }
        std::string offsets;
        for (size_t i = 1; i < points.size(); ++i) {
            if (!offsets.empty()) offsets += ",";
            offsets +=
                std::to_string(points[i].dx) + "|" + std::to_string(points[i].dy) + "|" + points[i].colour;
        }
        const MultiColourScheme scheme = Scheme(points[0].colour.c_str(), offsets.c_str());
        // Every fourth trial uses a random rectangle that may start above or left of the frame and
        // end past it.
        const SearchRect rect =
            trial % 4 == 3
                ? SearchRect{pick(-2, 10), pick(-2, 5), pick(20, frame.width + 2), pick(10, frame.height + 2)}
                : frame.All();
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const FoundPoint ref = reference::FindMultiColour(frame.View(), rect, scheme, direction);
            for (int threads : {1, 2}) {
                ExpectSame(FindMultiColourOnThreads(frame.View(), rect, scheme, direction, threads), ref,
                           "dense trial " + std::to_string(trial) + " direction " +
                               std::to_string(direction) + " threads " + std::to_string(threads));
            }
            found += ref.found;
            ++searches;
        }
    }
    // Requires more than a third of searches to succeed, since two thirds of trials plant a match.
    EXPECT_GT(found, searches / 3);
}

// Light frames of flat panels with speckled lines, and pictures cut from
// them that are mostly one-colour rectangles (cards, buttons): below 1.0
// they are counted by rectangles from tables of running sums (always, with
// `flatAlways`, however small the frame), and the count must be exactly the
// reference's, near the bar on either side.
void FlatPicturesAgreeWithReference(bool flatAlways) {
    // Saves the flat-areas switch and restores it at the end. When flatAlways is true, even these
    // small frames take the running-sum path.
    const bool before = SetFlatAreasAlways(flatAlways);
    // Uses a different seed for each setting, so the two runs test different frames.
    std::mt19937 rng(flatAlways ? 778 : 777);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const double similarities[] = {0.97, 0.95, 0.9, 0.8, 0.6};
    int found = 0;
    int searches = 0;
    for (int trial = 0; trial < 16; ++trial) {
        // Light grey background with four panels, each white or a grey within 7 levels of E8E8E8.
        Frame frame(pick(90, 160), pick(50, 90), 0xF0F0F0);
        for (int panel = 0; panel < 4; ++panel) {
            const int x0 = pick(0, frame.width - 20), y0 = pick(0, frame.height - 20);
            const uint32_t colour = panel % 2 ? 0xFFFFFF : 0xE8E8E8 + static_cast<uint32_t>(pick(0, 7));
            for (int y = y0; y < std::min(frame.height, y0 + pick(15, 50)); ++y) {
                for (int x = x0; x < std::min(frame.width, x0 + pick(30, 80)); ++x) frame.At(x, y) = colour;
            }
        }
        // Adds 2 to 6 rows of dark speckles with random gaps of 1 to 4 pixels. These are the
        // detail that a flat picture has to be told apart from.
        for (int line = pick(2, 6); line > 0; --line) {
            const int y = pick(0, frame.height - 1);
            for (int x = pick(0, 20); x < frame.width; x += pick(1, 4))
                frame.At(x, y) = 0x404040 + static_cast<uint32_t>(pick(0, 40)) * 0x010101;
        }
        const int w = pick(10, 40);
        const int h = pick(8, 30);
        const int px = pick(0, frame.width - w);
        const int py = pick(0, frame.height - h);
        Picture picture{w, h, {}};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) picture.pixels.push_back(frame.At(px + x, py + y) & 0xFFFFFF);
        }
        // A flat card of the picture's first colour over most of it, with a
        // small detail, and sometimes transparent corners.
        const uint32_t card = picture.pixels[static_cast<size_t>(w / 2)];
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                // Fills the interior with the card colour and keeps the border as cut. On every
                // fourth trial, pixels where (x+y) % 9 == 0 also keep their cut colour.
                if (trial % 4 != 3 || (x + y) % 9 != 0) picture.pixels[static_cast<size_t>(y) * w + x] = card;
            }
        }
        // One centre pixel of a colour used nowhere in the frame, so an exact match is possible
        // only where a similarity below 1.0 forgives it.
        picture.pixels[static_cast<size_t>(h / 2) * w + w / 2] = 0x2040C0;
        if (trial % 5 == 1) {
            for (int i : {0, w - 1, (h - 1) * w, h * w - 1})
                picture.pixels[static_cast<size_t>(i)] = 0xFF00FF;
        }
        ColourAllowance allowance{};
        if (trial % 2 == 0) allowance = {pick(0, 20), pick(0, 20), pick(0, 20)};
        const double similarity = similarities[trial % 5];
        SearchRect rect = frame.All();
        // Every third trial cuts the rectangle to start at -3..10 and end up to 10 columns short
        // and two rows past the bottom.
        if (trial % 3 == 1) rect = {pick(-3, 10), pick(-3, 10), frame.width - pick(0, 10), frame.height + 2};
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const FoundPoint engine =
                FindPicture(frame.View(), rect, picture, allowance, similarity, direction);
            ExpectSame(engine,
                       reference::FindPicture(frame.View(), rect, picture, allowance, similarity, direction),
                       "flat trial " + std::to_string(trial) + " direction " + std::to_string(direction));
            found += engine.found;
            ++searches;
        }
    }
    EXPECT_GT(found, searches / 4);
    // Also requires some searches to fail, so that the count is checked on both sides of the
    // required number.
    EXPECT_LT(found, searches);
    SetFlatAreasAlways(before);
}

// Runs the flat cases with the automatic choice first and then with the running-sum path forced
// on.
void FlatPicturesAgreeWithReference() {
    FlatPicturesAgreeWithReference(false);
    FlatPicturesAgreeWithReference(true);
}

// All generators with the switches at their defaults.
TEST(SearchEngine, AgreesWithReference) {
    MultiColourAgreesWithReference();
    PictureAgreesWithReference();
    LargerFramesAgreeWithReference();
    TexturesAgreeWithReference();
    DenseMultiColourAgreesWithReference();
    FlatPicturesAgreeWithReference();
    RuledGridsAgreeWithReference();
    PeriodicPicturesAgreeWithReference();
}

// The ScalarOnly object keeps vectors off for the whole test body and turns them back on at its
// end.
TEST(SearchEngine, PlainPathsAgreeWithReference) {
    const ScalarOnly scalar;
    MultiColourAgreesWithReference();
    PictureAgreesWithReference();
    LargerFramesAgreeWithReference();
    TexturesAgreeWithReference();
    DenseMultiColourAgreesWithReference();
    FlatPicturesAgreeWithReference();
    RuledGridsAgreeWithReference();
    PeriodicPicturesAgreeWithReference();
}

// Every search split, however small: each split path (slices for rows,
// bands of rows for the rings and for the column directions, hashed bands)
// must find what the reference finds.
TEST(SearchEngine, SplitPathsAgreeWithReference) {
    // Sets the split threshold to 0 and keeps the old value. The destructor restores it even if an
    // assertion returns early from the test.
    struct SplitEverything {
        double before = SetSearchSplitThreshold(0);
        ~SplitEverything() { SetSearchSplitThreshold(before); }
    } split;
    MultiColourAgreesWithReference();
    PictureAgreesWithReference();
    LargerFramesAgreeWithReference();
    TexturesAgreeWithReference();
    DenseMultiColourAgreesWithReference();
    FlatPicturesAgreeWithReference();
    RuledGridsAgreeWithReference();
    PeriodicPicturesAgreeWithReference();
}

// Slices taken by several threads must give the first position of the whole
// scan, wherever the matching positions lie and however the work interleaves.
TEST(SearchEngine, SlicesFindTheFirstPositionOfTheWholeScan) {
    // Checks ScanInSlices alone with a hand-made scanner over marked cells, so a thread split that
    // returned a later match would show up directly.
    std::mt19937 rng(99);
    // The regions include single columns ({10,2,10,60}), a wide band three rows high, and a 2x2
    // square, so some runs have more threads than rows.
    const SearchRect regions[] = {
        {0, 0, 40, 30}, {3, 5, 9, 7}, {10, 2, 10, 60}, {0, 0, 200, 3}, {5, 5, 6, 6}};
    for (const SearchRect& region : regions) {
        // A density is marks per 1000 cells. 0 marks nothing, so every split must report not
        // found; 1000 marks everything, so the region's first scan position wins.
        for (int density : {0, 1, 20, 1000}) {
            // The marks grid covers the region's bounding box from the origin, so it is indexed by
            // absolute coordinates.
            std::vector<std::vector<bool>> marked(static_cast<size_t>(region.bottom + 1),
                                                  std::vector<bool>(static_cast<size_t>(region.right + 1)));
            for (auto& row : marked) {
                for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<int>(rng() % 1000) < density;
            }
            // Every direction except 4, the ring scan, is checked.
            for (int direction : {0, 1, 2, 3, 5, 6, 7, 8}) {
                FoundPoint expected;
                // The expected point is the first marked cell of the whole region, found by one
                // full scan.
                for (reference::Position p : reference::ScanOrder(region, direction)) {
                    if (marked[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)]) {
                        expected = {true, p.x, p.y};
                        break;
                    }
                }
                // Each slice must lie inside the region and is scanned in the same direction. It
                // returns its own first mark, and ScanInSlices must choose between the slices'
                // answers.
                auto scanSlice = [&](const SearchRect& slice) {
                    EXPECT_TRUE(slice.left >= region.left && slice.right <= region.right &&
                                slice.top >= region.top && slice.bottom <= region.bottom);
                    for (reference::Position p : reference::ScanOrder(slice, direction)) {
                        if (marked[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)])
                            return FoundPoint{true, p.x, p.y};
                    }
                    return FoundPoint{};
                };
                for (int threads : {1, 2, 3, 8}) {
                    ExpectSame(ScanInSlices(region, direction, threads, scanSlice), expected,
                               "density " + std::to_string(density) + " direction " +
                                   std::to_string(direction) + " threads " + std::to_string(threads));
                }
            }
        }
    }
}

// A helper thread that cannot start leaves its share to the others: the
// search still finds the first position of the whole scan.
bool NeverStarts(std::thread&, std::function<void()>) { return false; }
// The counter is static, so across every call in the test run, every second request is refused.
bool StartsOne(std::thread& thread, std::function<void()> work) {
    static std::atomic<int> started{0};
    if (started++ % 2 == 1) return false;
    thread = std::thread(std::move(work));
    return true;
}

TEST(SearchEngine, HelpersThatCannotStartLeaveTheWorkToTheOthers) {
    const SearchRect region{0, 0, 99, 79};
    auto scanSlice = [&](const SearchRect& slice) {
        for (reference::Position p : reference::ScanOrder(slice, 0)) {
            if (p.x == 70 && p.y == 60) return FoundPoint{true, p.x, p.y};
        }
        return FoundPoint{};
    };
    // NeverStarts refuses every helper. StartsOne refuses every second one, so both "no helpers"
    // and "some helpers" are covered.
    for (ThreadStarter starter : {&NeverStarts, &StartsOne}) {
        // The starter is a global switch. The previous one is restored after each loop pass.
        const ThreadStarter before = SetSearchThreadStarter(starter);
        ExpectSame(ScanInSlices(region, 0, 4, scanSlice), FoundPoint{true, 70, 60}, "slices");
        std::vector<int> ran(5, 0);
        // Each of the 5 parts must run exactly once, even when helpers refuse. None may be dropped
        // or run twice.
        RunParts(5, [&](int part) { ran[static_cast<size_t>(part)]++; });
        EXPECT_EQ(ran, std::vector<int>(5, 1));
        SetSearchThreadStarter(before);
    }
}

// Searches long enough to be split across threads find what one thread
// finds (which the comparisons above hold against the reference).
TEST(SearchEngine, SplitSearchesFindWhatOneThreadFinds) {
    // A large frame with about a quarter of pixels lighter by 404040, so one thread and two
    // threads give different splits.
    Frame frame(1300, 950, 0x202020);
    std::mt19937 rng(5);
    for (uint32_t& p : frame.pixels) p = 0x202020 + (rng() % 4 == 0 ? 0x404040u : 0u);
    // The picture: a 24 × 24 piece of the frame, put again near the end with
    // a few pixels changed, so that similarity 0.9 finds it there.
    constexpr int kSize = 24;
    Picture picture{kSize, kSize, {}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) picture.pixels.push_back(frame.At(400 + x, 300 + y) & 0xFFFFFF);
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            frame.At(1250 + x, 900 + y) = picture.pixels[static_cast<size_t>(y) * kSize + x];
    }
    // Twenty green pixels on the diagonal of the copy leave 556 of 576 pixels equal, about 0.965.
    // The 0.9 search can find the copy, while exact searches only find the original at (400,300).
    for (int i = 0; i < 20; ++i) frame.At(1251 + i, 901 + i) = 0x00FF00;
    const ColourAllowance allowance{8, 8, 8};
    for (double similarity : {1.0, 0.9}) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const FoundPoint one =
                FindPictureOnThreads(frame.View(), frame.All(), picture, allowance, similarity, direction, 1);
            const FoundPoint two =
                FindPictureOnThreads(frame.View(), frame.All(), picture, allowance, similarity, direction, 2);
            ExpectSame(
                two, one,
                "similarity " + std::to_string(similarity) + " direction " + std::to_string(direction));
            // The picture was cut from the frame, so every direction at both similarities must
            // find something.
            EXPECT_TRUE(one.found);
        }
    }
    // A checkerboard large enough for the exact search to hash bands of rows
    // on two threads; the picture is there twice.
    Frame board = Texture(0, 1900, 1400, 7);
    Picture cut{30, 30, {}};
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) cut.pixels.push_back(board.At(500 + x, 400 + y) & 0xFFFFFF);
    }
    // A corner unlike the board there, in the board's other colour (which
    // also keeps the four corners from being equal, i.e. transparent).
    for (uint32_t c : cut.pixels) {
        // Replaces the first pixel with the first different colour in the cut, so the picture no
        // longer fits where it was cut.
        if (c != cut.pixels.front()) {
            cut.pixels.front() = c;
            break;
        }
    }
    // The two copies are far apart, near the bottom-left and the top-right. Directions that scan
    // differently reach different copies first, and each must agree across thread counts.
    for (auto [x0, y0] : {std::pair{100, 1300}, std::pair{1800, 200}}) {
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x)
                board.At(x0 + x, y0 + y) = cut.pixels[static_cast<size_t>(y) * 30 + x];
        }
    }
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const FoundPoint one = FindPictureOnThreads(board.View(), board.All(), cut, {}, 1.0, direction, 1);
        ExpectSame(FindPictureOnThreads(board.View(), board.All(), cut, {}, 1.0, direction, 2), one,
                   "checkerboard direction " + std::to_string(direction));
        EXPECT_TRUE(one.found);
    }
}

}  // namespace
