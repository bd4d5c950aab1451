#include "text/fetch_word.h"

#include <gtest/gtest.h>

#include "text/binarise.h"

namespace {

// FetchWord on a range: text pixels are the ones of the format's colour,
// wherever they lie in the range; the line holds them trimmed.
TEST(FetchWord, TrimsTheRangesTextIntoOneLine) {
    // A 6 × 5 frame, white on grey, with the glyph "##/#." at (2, 1).
    std::vector<uint32_t> pixels(6 * 5, 0x808080);
    pixels[1 * 6 + 2] = 0xFFFFFF;
    pixels[1 * 6 + 3] = 0xFAFAFA;
    pixels[2 * 6 + 2] = 0xFFFFFF;
    pixels[4 * 6 + 5] = 0xFFFFFF;  // outside the range below
    const PixelView view{pixels.data(), 6, 5, 6};
    const ColourFormat white = *ParseColourFormat("FFFFFF-101010").format;

    struct Case {
        SearchRect rect;
        const char* word;
        const char* line;
    };
    const Case cases[] = {
        {{0, 0, 4, 3}, "r", "C01000$r$0.0.3$2"},
        {{2, 1, 3, 2}, "r", "C01000$r$0.0.3$2"},
        {{3, 0, 4, 3}, "1", "800$1$0.0.1$1"},
        {{0, 3, 4, 4}, "x", ""},                 // no text pixel
        {{0, 0, 4, 3}, "", ""},                  // not a label
        {{0, 0, 4, 3}, "a$b", ""},               // not a label
        {{9, 9, 20, 20}, "r", ""},               // outside the frame
        {{-5, -5, 2, 2}, "r", "C00$r$0.0.2$2"},  // clipped: one column of two rows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchWord(Binarise(view, c.rect, white), c.word), c.line)
            << c.rect.left << "," << c.rect.top << " " << c.word;
    }
    // The background form reads the same text the other way round.
    const ColourFormat notGrey = *ParseColourFormat("b@808080-000000").format;
    EXPECT_EQ(FetchWord(Binarise(view, {0, 0, 4, 3}, notGrey), "r"), "C01000$r$0.0.3$2");
}

}  // namespace
