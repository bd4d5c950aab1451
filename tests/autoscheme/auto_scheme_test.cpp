/*
 * Tests ChooseAutoScheme on drawn frames of 0xRRGGBB pixels. Each Scene paints flat shapes into a
 * Frame and supplies a search range plus a box around the target. A result passes only when its
 * colour list, parsed as a multi-colour scheme, makes the reference search stop at the first point
 * from both scan directions. The same list must also come out of adding the points one by one to a
 * scheme table row, and the row's similarity must lie inside the scheme's unique interval. Further
 * tests cover flat pixels winning over blended edges, a flat target, inputs with no usable pixel
 * and the similarity-to-allowance table.
 */
#include "autoscheme/auto_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/match_analysis.h"
#include "colour/colour_table.h"
#include "plugin/colour_pattern.h"
#include "search/search_reference.h"

namespace {

// Row-major pixels with rows packed one after another. Fill and Set do not check bounds, so each
// scene keeps its shapes inside the frame.
struct Frame {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    // The cast to size_t comes before the multiply, so w * h is computed without int overflow.
    Frame(int w, int h, uint32_t colour) : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
    // The view points into the vector, so it is valid only while this Frame lives and its pixels
    // are not resized.
    PixelView View() const { return {pixels.data(), width, height, width}; }
    // Covers columns left to left + w - 1 and rows top to top + h - 1.
    void Fill(int left, int top, int w, int h, uint32_t colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    void Set(int x, int y, uint32_t colour) { pixels[static_cast<size_t>(y) * width + x] = colour; }
};

// A button: border, face and a white "label" bar, all alike.
void DrawButton(Frame& f, int left, int top) {
    // A 100 by 40 border, a face inset by one pixel, and a 60 by 8 bar at offset (20, 16). Every
    // button drawn this way is identical, so only an extra mark sets one apart.
    f.Fill(left, top, 100, 40, 0x204080);
    f.Fill(left + 1, top + 1, 98, 38, 0x3070C0);
    f.Fill(left + 20, top + 16, 60, 8, 0xFFFFFF);
}

std::string ColourText(uint32_t colour) {
    char text[7];
    // The low 24 bits are printed as six hex digits, and the buffer holds those six plus the
    // terminator: 0x3070C0 becomes "3070C0".
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
    return text;
}

// The scheme as the search reads it: first colour, then the offset items.
std::optional<MultiColourScheme> SchemeOf(const std::string& colourList, double similarity) {
    // With no comma, substr(0, npos) keeps the whole text and the offsets stay empty, so "3070C0"
    // is one colour with no offset items.
    const size_t comma = colourList.find(',');
    const std::string first = colourList.substr(0, comma);
    const std::string offsets = comma == std::string::npos ? "" : colourList.substr(comma + 1);
    return ParseMultiColour(first, offsets, similarity);
}

// Found exactly once at the first point: scanning from the top-left and from
// the bottom-right (two exactly reversed orders) both stop there.
void ExpectMatchesOnlyAtFirstPoint(const Frame& f, SearchRect range, const AutoSchemeResult& r,
                                   double similarity) {
    // An ASSERT here returns only from this helper, and the calling loop goes on to the next case.
    ASSERT_EQ(r.outcome, AutoSchemeOutcome::Unique) << r.colourList;
    ASSERT_FALSE(r.points.empty());
    EXPECT_LE(r.points.size(), static_cast<size_t>(kMaxAutoSchemePoints));
    const std::optional<MultiColourScheme> scheme = SchemeOf(r.colourList, similarity);
    ASSERT_TRUE(scheme) << r.colourList;
    // If the scheme matched at two places, the two opposite scan orders would stop at different
    // ones, so equal answers from both show a single match.
    for (int direction : {0, 3}) {
        const FoundPoint found = reference::FindMultiColour(f.View(), range, *scheme, direction);
        EXPECT_TRUE(found.found) << r.colourList;
        EXPECT_EQ(found.x, r.points.front().x) << r.colourList << " direction " << direction;
        EXPECT_EQ(found.y, r.points.front().y) << r.colourList << " direction " << direction;
    }
    EXPECT_EQ(r.otherMatches, 0);
    // The nearest non-matching position must differ by more than this similarity's allowance, or
    // it would have counted as a match.
    EXPECT_GT(r.nearestOtherDifference, AllowanceOfSimilarity(similarity));
}

// The colour list is what picking the points one by one writes into a row.
void ExpectListAsPicked(const AutoSchemeResult& r) {
    ColourSchemeTable table;
    int32_t row = 0;
    ASSERT_TRUE(NewScheme(table, row));
    ColourPoint origin;
    for (const AutoSchemePoint& p : r.points) {
        const std::string rgb = ColourText(p.colour);
        // ColourText gives RRGGBB but the row is fed BGR, so the byte pairs are swapped: "3070C0"
        // becomes "C07030".
        std::string bgr = rgb.substr(4, 2) + rgb.substr(2, 2) + rgb.substr(0, 2);
        AddPointToCurrentRow(table, row, origin, {p.x, p.y}, bgr);
    }
    // This shows the result's list is exactly what picking the same points one by one builds in a
    // row.
    EXPECT_EQ(SchemeAt(table, row)->colourList, r.colourList);
}

// Range and box both include their right and bottom edges: {0, 0, 459, 119} covers all of a 460 by
// 120 frame.
struct Scene {
    const char* name;
    Frame frame;
    SearchRect range;
    SearchRect box;
};

Scene ButtonsWithBadge() {
    Frame f(460, 120, 0xF0F0F0);
    for (int left : {20, 170, 320}) DrawButton(f, left, 40);
    // The badge spans x 258 to 263 and y 44 to 49, at the top right of the middle button (x 170 to
    // 269). The box adds a two-pixel margin around that button.
    f.Fill(170 + 88, 44, 6, 6, 0xE02020);  // the badge on the middle one
    return {"buttons with a badge", f, {0, 0, 459, 119}, {168, 38, 271, 81}};
}

Scene TargetOnGradient() {
    // The background brightens one step per column, so two copies of the
    // target sit on different shades; the box takes in some of the shade.
    Frame f(600, 80, 0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 600; ++x) f.Set(x, y, static_cast<uint32_t>((x * 255 / 599) << 16 | 0x4040));
    for (int left : {100, 400}) {
        f.Fill(left, 30, 30, 20, 0x101010);
        f.Fill(left + 10, 36, 10, 8, 0xE0E0E0);
    }
    // The box holds the right copy (x 400 to 429, y 30 to 49) with five pixels of gradient on each
    // side.
    return {"target on a gradient", f, {0, 0, 599, 79}, {395, 25, 434, 54}};
}

Scene SinglePixelColumn() {
    // Five equal panels; the target's only difference is one column.
    Frame f(400, 60, 0xD0D0D0);
    for (int i = 0; i < 5; ++i) {
        f.Fill(10 + 75 * i, 10, 60, 40, 0x505050);
        f.Fill(12 + 75 * i, 12, 56, 36, 0x909090);
    }
    // A green column at x 265, y 12 to 47, inside the fourth panel (x 235 to 294). The box adds a
    // two-pixel margin around that panel.
    f.Fill(10 + 75 * 3 + 30, 12, 1, 36, 0x30A030);
    return {"single pixel column", f, {0, 0, 399, 59}, {10 + 75 * 3 - 2, 8, 10 + 75 * 3 + 61, 51}};
}

Scene BoxPartlyOutsideRange() {
    // The range ends inside the middle button: only its left part counts.
    Scene s = ButtonsWithBadge();
    // The mark covers x 190 to 193. The range's right edge at 230 cuts the middle button, so its
    // badge at x 258 lies outside the range and the mark must set the button apart.
    s.frame.Fill(190, 50, 4, 4, 0x20E020);  // a mark left of the badge
    s.range = {0, 0, 230, 119};
    s.name = "box partly outside the range";
    return s;
}

TEST(AutoScheme, FindsTheTargetOnceAtEverySimilarity) {
    const Scene scenes[] = {ButtonsWithBadge(), TargetOnGradient(), SinglePixelColumn(),
                            BoxPartlyOutsideRange()};
    for (const Scene& s : scenes) {
        for (double similarity : {1.0, 0.9, 0.8}) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(similarity));
            // The request fields are view, range, box and similarity, in that order.
            const AutoSchemeResult r = ChooseAutoScheme({s.frame.View(), s.range, s.box, similarity});
            ExpectMatchesOnlyAtFirstPoint(s.frame, s.range, r, similarity);
            ExpectListAsPicked(r);
            // The explorer's unique interval of the new scheme holds the row's similarity.
            const std::optional<MultiColourScheme> base = SchemeOf(r.colourList, 1.0);
            ASSERT_TRUE(base);
            const SimilarityInterval unique = SchemeUniqueInterval(s.frame.View(), s.range, *base).unique;
            // The interval is in hundredths. Adding 0.5 rounds to the nearest step, so 0.9 is step
            // 90 even if the product lands a hair below 90.
            const int step = static_cast<int>(similarity * 100 + 0.5);
            EXPECT_TRUE(unique.any && unique.low <= step && step <= unique.high)
                << unique.low << "-" << unique.high;
            for (const AutoSchemePoint& p : r.points) {
                // Points must lie in the overlap of box and range. In the partly-outside scene,
                // box right 271 and range right 230 allow x up to 230 only.
                EXPECT_TRUE(p.x >= std::max(s.box.left, s.range.left) &&
                            p.x <= std::min(s.box.right, s.range.right) &&
                            p.y >= std::max(s.box.top, s.range.top) &&
                            p.y <= std::min(s.box.bottom, s.range.bottom))
                    << p.x << "," << p.y;
            }
        }
    }
}

TEST(AutoScheme, UsesTheOnlyUniqueColumn) {
    const Scene s = SinglePixelColumn();
    const AutoSchemeResult r = ChooseAutoScheme({s.frame.View(), s.range, s.box, 0.9});
    ASSERT_EQ(r.outcome, AutoSchemeOutcome::Unique);
    // The column is the target's only difference, so its colour must appear in the list as picked.
    EXPECT_NE(r.colourList.find("30A030"), std::string::npos) << r.colourList;
}

TEST(AutoScheme, PrefersFlatPointsOverEdgesAndBlends) {
    // A soft (blended) border around a flat face: no point sits on the blend.
    Frame f(200, 60, 0xFFFFFF);
    // Two one-pixel rings, 0x808080 then 0x404040, blend the white background into the black face
    // that starts at (22, 12).
    f.Fill(20, 10, 60, 40, 0x808080);
    f.Fill(21, 11, 58, 38, 0x404040);
    f.Fill(22, 12, 56, 36, 0x000000);
    const AutoSchemeResult r = ChooseAutoScheme({f.View(), {0, 0, 199, 59}, {15, 5, 84, 54}, 1.0});
    ExpectMatchesOnlyAtFirstPoint(f, {0, 0, 199, 59}, r, 1.0);
    for (const AutoSchemePoint& p : r.points) {
        EXPECT_NE(p.colour, 0x808080u) << r.colourList;
        EXPECT_NE(p.colour, 0x404040u) << r.colourList;
    }
}

TEST(AutoScheme, ReportsAFlatTargetAsNotUnique) {
    Frame f(300, 100, 0x808080);
    // The box at x 20 to 60 is all grey, and grey covers most of the range. Any scheme therefore
    // matches elsewhere with difference 0, yet the result still carries a list.
    f.Fill(200, 20, 30, 30, 0x00FF00);
    const AutoSchemeResult r = ChooseAutoScheme({f.View(), {0, 0, 299, 99}, {20, 20, 60, 50}, 0.9});
    EXPECT_EQ(r.outcome, AutoSchemeOutcome::NotUnique);
    EXPECT_GT(r.otherMatches, 0);
    EXPECT_FALSE(r.colourList.empty());
    EXPECT_EQ(r.nearestOtherDifference, 0);
}

TEST(AutoScheme, NoUsablePixel) {
    const Frame f(100, 100, 0x808080);
    struct Case {
        const char* name;
        PixelView view;
        SearchRect range;
        SearchRect box;
    } cases[] = {
        {"box outside the range", f.View(), {0, 0, 49, 49}, {60, 60, 70, 70}},
        {"range outside the frame", f.View(), {200, 200, 300, 300}, {210, 210, 220, 220}},
        {"box outside the frame", f.View(), {0, 0, 99, 99}, {-20, -20, -5, -5}},
        {"no frame", PixelView{}, {0, 0, 99, 99}, {10, 10, 20, 20}},
    };
    // Each case leaves no pixel shared by frame, range and box: no overlap, a range past the
    // frame, a box at negative coordinates, or an empty view.
    for (const Case& c : cases) {
        const AutoSchemeResult r = ChooseAutoScheme({c.view, c.range, c.box, 0.9});
        EXPECT_EQ(r.outcome, AutoSchemeOutcome::NoUsablePixel) << c.name;
        EXPECT_TRUE(r.colourList.empty()) << c.name;
    }
}

TEST(AutoScheme, AllowanceFollowsTheSearch) {
    const struct {
        double similarity;
        int allowance;
    } cases[] = {{1.0, 0}, {0.9, 26}, {0.8, 51}, {0.5, 128}, {0.0, 255}};
    // The table fits (1 - similarity) * 255 rounded half up: 25.5 gives 26 and 127.5 gives 128.
    for (const auto& c : cases) EXPECT_EQ(AllowanceOfSimilarity(c.similarity), c.allowance) << c.similarity;
}

}  // namespace
