#include "search/all_matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plugin/colour_pattern.h"
#include "search/picture_flat_areas.h"
#include "search/search_reference.h"
#include "search/thread_split.h"
#include "tests/support/test_frames.h"

namespace {

// Every position of `r` (clipped) at which the scheme matches, in row order,
// checked point by point.
MatchPositions BruteScheme(const TestFrame& frame, SearchRect r, const MultiColourScheme& scheme) {
    MatchPositions all;
    r = ClipToView(frame.View(), r);
    auto inside = [&](int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            bool match = ChoiceMatches(frame.At(x, y) & 0xFFFFFF, scheme.first);
            for (const OffsetColour& o : scheme.offsets) {
                match = match && inside(x + o.dx, y + o.dy) &&
                        ChoiceMatches(frame.At(x + o.dx, y + o.dy) & 0xFFFFFF, o.colour);
            }
            if (match) all.push_back({x, y});
        }
    }
    return all;
}

// The same for a picture, each position asked of the reference search alone.
MatchPositions BrutePicture(const TestFrame& frame, SearchRect r, const Picture& picture,
                            ColourAllowance allowance, double similarity) {
    MatchPositions all;
    r = ClipToView(frame.View(), r);
    for (int y = r.top; y + picture.height - 1 <= r.bottom; ++y) {
        for (int x = r.left; x + picture.width - 1 <= r.right; ++x) {
            const SearchRect one{x, y, x + picture.width - 1, y + picture.height - 1};
            if (reference::FindPicture(frame.View(), one, picture, allowance, similarity, 0).found)
                all.push_back({x, y});
        }
    }
    return all;
}

std::string Describe(const MatchPositions& positions) {
    std::string text = std::to_string(positions.size()) + ":";
    for (size_t i = 0; i < positions.size() && i < 12; ++i)
        text += " " + std::to_string(positions[i][0]) + "," + std::to_string(positions[i][1]);
    return text;
}

// One pass lists what the reference finds, in row order, through every
// path the search may take: anchor walks, counting below 1.0 and rolling
// hashes on a texture, one thread or bands of rows (every search split, as
// small as it is), vector loops or plain ones, and cut at any bound.
TEST(AllMatches, OnePassListsWhatTheReferenceFinds) {
    TestFrame board(90, 40, 0);
    for (int y = 0; y < board.height; ++y) {
        for (int x = 0; x < board.width; ++x) board.At(x, y) = (x / 2 + y) % 3 ? 0xF0F0F0 : 0x303030;
    }
    board.At(50, 20) = 0x303031;  // one position where the texture's picture is off by one
    Picture tile{8, 6, {}};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) tile.pixels.push_back(board.At(10 + x, 10 + y));
    }
    RandomFrames random(2024);
    const TestFrame noisy = random.Make(80, 36, {4, 20, 3});
    Picture piece{5, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) piece.pixels.push_back(noisy.At(30 + x, 20 + y) & 0xFFFFFF);
    }
    const std::string first = Hex6(noisy.At(30, 20));
    const std::string offsets = "1|0|" + Hex6(noisy.At(31, 20)) + "-030303,0|1|" + Hex6(noisy.At(30, 21));
    const auto scheme = ParseMultiColour(first, offsets, 0.95);
    ASSERT_TRUE(scheme);
    // A light page of speckled lines, tall enough for the tables of a card
    // (one-colour rectangles) to be summed in three bands of rows.
    TestFrame page(70, 230, 0xF4F4F4);
    for (int y = 0; y < page.height; y += 6) {
        for (int x = y % 4; x < page.width; x += 3) page.At(x, y) = 0x505050;
    }
    Picture card{20, 14, std::vector<uint32_t>(20 * 14, 0xFFFFFF)};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) card.pixels[static_cast<size_t>(y) * 20 + x] = 0xFAFAFA;
    }
    // A scheme of 20 points of one colour that covers four fifths of the
    // frame, so that they match together here and there: the rows are
    // searched on match bits.
    TestFrame dense(130, 30, 0);
    for (int y = 0; y < dense.height; ++y) {
        for (int x = 0; x < dense.width; ++x)
            dense.At(x, y) =
                random.Chance(20) ? 0xD0A060 : 0x5078A0 + static_cast<uint32_t>(random.Int(0, 8));
    }
    std::string denseOffsets;
    for (int i = 1; i < 20; ++i)
        denseOffsets += std::to_string(i % 5 - 2) + "|" + std::to_string(i / 5) + "|5078A0-101010,";
    denseOffsets.pop_back();
    const auto denseScheme = ParseMultiColour("5078A0-101010", denseOffsets, 1.0);
    ASSERT_TRUE(denseScheme);

    struct PictureCase {
        const char* name;
        const TestFrame& frame;
        const Picture& picture;
        ColourAllowance allowance;
        double similarity;
        SearchRect rect;
    } pictures[] = {
        {"texture exact", board, tile, {}, 1.0, board.All()},
        {"texture 0.9", board, tile, {}, 0.9, {3, 2, 70, 39}},
        {"noisy exact", noisy, piece, {2, 2, 2}, 1.0, noisy.All()},
        {"noisy 0.8", noisy, piece, {6, 6, 6}, 0.8, {-4, 5, 90, 30}},
        {"card 0.93", page, card, {12, 12, 12}, 0.93, page.All()},
    };
    const double splitBefore = SetSearchSplitThreshold(0);
    for (int round = 0; round < 3; ++round) {
        const bool vectors = round != 1;
        SetSearchVectorsEnabled(vectors);
        SetFlatAreasAlways(round == 2);  // counted by the card's rectangles however small
        for (int threads : {1, 3}) {
            for (size_t most : {size_t{1}, size_t{7}, SIZE_MAX}) {
                const std::string how = std::string(vectors ? "vectors" : "plain") +
                                        (round == 2 ? " flat" : "") + ", " + std::to_string(threads) +
                                        " threads, most " +
                                        (most == SIZE_MAX ? std::string("all") : std::to_string(most));
                for (const PictureCase& c : pictures) {
                    MatchPositions expected =
                        BrutePicture(c.frame, c.rect, c.picture, c.allowance, c.similarity);
                    EXPECT_FALSE(expected.empty()) << c.name;
                    expected.resize(std::min(expected.size(), most));
                    const MatchPositions listed = CollectPictureOnThreads(
                        c.frame.View(), c.rect, c.picture, c.allowance, c.similarity, most, threads);
                    EXPECT_EQ(Describe(listed), Describe(expected)) << c.name << ", " << how;
                    EXPECT_EQ(listed, expected) << c.name << ", " << how;
                }
                MatchPositions expected = BruteScheme(noisy, {2, 1, 75, 33}, *scheme);
                EXPECT_GT(expected.size(), 0u);
                expected.resize(std::min(expected.size(), most));
                EXPECT_EQ(CollectMultiColourOnThreads(noisy.View(), {2, 1, 75, 33}, *scheme, most, threads),
                          expected)
                    << how;
                expected = BruteScheme(dense, dense.All(), *denseScheme);
                EXPECT_GT(expected.size(), 1u);
                expected.resize(std::min(expected.size(), most));
                EXPECT_EQ(CollectMultiColourOnThreads(dense.View(), dense.All(), *denseScheme, most, threads),
                          expected)
                    << "dense, " << how;
            }
        }
    }
    SetSearchVectorsEnabled(true);
    SetFlatAreasAlways(false);
    SetSearchSplitThreshold(splitBefore);
}

// A listing bounded by `most` stops once it holds more and says so; what it
// holds are real matches, each once. A flat frame matches everywhere.
TEST(AllMatches, BoundedListingsStopAndSaySo) {
    TestFrame frame(120, 80, 0x336699, 2, 0x000000);
    const auto scheme = ParseMultiColour("336699", "3|2|336699", 1.0);
    ASSERT_TRUE(scheme);
    Picture patch{4, 3, std::vector<uint32_t>(12, 0x336699)};
    const Picture* pictures[] = {&patch, &patch};
    const size_t schemePositions = size_t{117} * 78;
    const size_t patchPositions = size_t{117} * 78;
    struct Case {
        size_t most;
        bool tooMany;
    } cases[] = {{1, true}, {200, true}, {schemePositions, false}, {schemePositions + 5, false}};
    for (const Case& c : cases) {
        const MatchList listed = ListSchemeMatches(frame.View(), frame.All(), *scheme, 4, c.most);
        EXPECT_EQ(listed.tooMany, c.tooMany) << c.most;
        EXPECT_EQ(listed.matches.size(), std::min(c.most, schemePositions)) << c.most;
        std::vector<bool> seen(static_cast<size_t>(frame.width) * frame.height);
        for (const Match& m : listed.matches) {
            EXPECT_TRUE(m.x >= 0 && m.x < 117 && m.y >= 0 && m.y < 78) << m.x << "," << m.y;
            EXPECT_FALSE(seen[static_cast<size_t>(m.y) * frame.width + m.x])
                << "listed twice: " << m.x << "," << m.y;
            seen[static_cast<size_t>(m.y) * frame.width + m.x] = true;
        }
        // Two pictures share one bound: the second is listed only while room is left.
        const MatchList pictured =
            ListPictureMatches(frame.View(), frame.All(), pictures, {}, 1.0, 0, c.most);
        EXPECT_EQ(pictured.tooMany, c.most < 2 * patchPositions) << c.most;
        EXPECT_EQ(pictured.matches.size(), std::min(c.most, 2 * patchPositions)) << c.most;
    }
    EXPECT_TRUE(ListSchemeMatches(frame.View(), frame.All(), *scheme, 0, 0).matches.empty());
}

}  // namespace
