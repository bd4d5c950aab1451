#include "search/all_matches.h"

#include <gtest/gtest.h>

#include "plugin/colour_pattern.h"
#include "tests/support/test_frames.h"

namespace {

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
