/*
 * Checks the six generated cursor files, each holding one 32×32 paletted image. Decode walks the
 * header, palette, XOR rows and AND mask into per-pixel colours, with transparent pixels left
 * empty. The tests then check header fields and hot spots, the banded arrow of cursor 0, and the
 * black, white-outlined sizing arrows of cursors 1–5. Their directions are found by sampling black
 * pixels at fixed offsets from the hot spot.
 */
#include "resources/cursor_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr int kSide = 32;

uint32_t Read16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Read32(std::span<const uint8_t> b, size_t at) { return Read16(b, at) | (Read16(b, at + 2) << 16); }

// A decoded cursor image: pixel colours as RGB, nullopt where transparent.
struct Decoded {
    // In a cursor directory entry, the bytes at offsets 10 and 12 hold the hot spot.
    int hotX = 0;
    int hotY = 0;
    int bitsPerPixel = 0;
    std::optional<uint32_t> pixel[kSide][kSide];  // [y][x], top row first
};

// The header is taken as it stands: the image offset comes from byte 18, then 40 bytes of info
// header, then 2^bpp palette entries of 4 bytes, then the XOR rows, then the AND rows. Four bits
// per pixel gives 22 + 40 + 64 + 16*32 + 4*32 = 766 bytes, and one bit gives 22 + 40 + 8 + 4*32 +
// 4*32 = 326.
Decoded Decode(std::span<const uint8_t> b) {
    Decoded d;
    d.hotX = static_cast<int>(Read16(b, 10));
    d.hotY = static_cast<int>(Read16(b, 12));
    size_t info = Read32(b, 18);
    d.bitsPerPixel = static_cast<int>(Read16(b, info + 14));
    size_t colours = size_t{1} << d.bitsPerPixel;
    size_t palette = info + 40;
    size_t xor_ = palette + 4 * colours;
    // 32 pixels at 1 or 4 bits make 4- or 16-byte rows, both already multiples of 4, so no row
    // padding is added.
    size_t xorStride = kSide * d.bitsPerPixel / 8;
    size_t and_ = xor_ + xorStride * kSide;
    for (int row = 0; row < kSide; ++row) {
        int y = kSide - 1 - row;  // rows are stored bottom-up
        for (int x = 0; x < kSide; ++x) {
            // A set AND bit leaves the screen pixel showing, and bits run from the high bit first.
            // Each AND row is 4 bytes.
            bool transparent = (b[and_ + row * 4 + x / 8] >> (7 - x % 8)) & 1;
            int bit = x * d.bitsPerPixel;
            // The shift puts the pixel's bits at the bottom of the byte. At 4 bits per pixel and x
            // = 3, bit = 12, so byte 1 is read with shift 8 - 4 - 4 = 0, giving the low nibble.
            int index = (b[xor_ + row * xorStride + bit / 8] >> (8 - d.bitsPerPixel - bit % 8)) &
                        ((1 << d.bitsPerPixel) - 1);
            if (transparent) {
                // With the AND bit set, a nonzero index would be XORed onto the screen instead of
                // leaving it unchanged.
                EXPECT_EQ(index, 0) << "transparent pixels must not invert the screen";
                continue;
            }
            size_t p = palette + 4 * static_cast<size_t>(index);
            // Palette entries are stored as blue, green, red, reserved.
            d.pixel[y][x] = (uint32_t{b[p + 2]} << 16) | (uint32_t{b[p + 1]} << 8) | b[p];
        }
    }
    return d;
}

constexpr uint32_t kRgbBlack = 0x000000;
constexpr uint32_t kRgbWhite = 0xFFFFFF;

}  // namespace

TEST(CursorFilesTest, AreSixWellFormedCursorFiles) {
    const struct {
        std::string_view name;
        size_t size;
        int bitsPerPixel;
        int hotX, hotY;
    } expected[] = {
        {"0.cur", 766, 4, 2, 4},   {"1.cur", 326, 1, 15, 16}, {"2.cur", 326, 1, 16, 16},
        {"3.cur", 326, 1, 16, 16}, {"4.cur", 326, 1, 16, 16}, {"5.cur", 326, 1, 15, 16},
    };
    auto files = CursorFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& e = expected[i];
        auto b = files[i].bytes;
        SCOPED_TRACE(std::string(e.name));
        EXPECT_EQ(files[i].name, e.name);
        ASSERT_EQ(b.size(), e.size);
        EXPECT_EQ(Read16(b, 0), 0u);  // reserved
        EXPECT_EQ(Read16(b, 2), 2u);  // a cursor, not an icon
        EXPECT_EQ(Read16(b, 4), 1u);  // one image
        EXPECT_EQ(b[6], kSide);
        EXPECT_EQ(b[7], kSide);
        EXPECT_EQ(b[8], 1u << e.bitsPerPixel);  // colour count
        // The image size is the file size minus the 6-byte header and the one 16-byte entry.
        EXPECT_EQ(Read32(b, 14), e.size - 22);  // image bytes
        EXPECT_EQ(Read32(b, 18), 22u);          // image offset
        EXPECT_EQ(Read32(b, 22), 40u);          // BITMAPINFOHEADER
        EXPECT_EQ(Read32(b, 26), static_cast<uint32_t>(kSide));
        EXPECT_EQ(Read32(b, 30), static_cast<uint32_t>(2 * kSide));  // colour and mask
        EXPECT_EQ(Read16(b, 34), 1u);
        Decoded d = Decode(b);
        EXPECT_EQ(d.bitsPerPixel, e.bitsPerPixel);
        EXPECT_EQ(d.hotX, e.hotX);
        EXPECT_EQ(d.hotY, e.hotY);
        // The hot spot sits on the drawn shape, in black.
        EXPECT_EQ(d.pixel[d.hotY][d.hotX], kRgbBlack);
    }
}

TEST(CursorFilesTest, ArrowHasABlackOutlineAndColourBandsFromTipToTail) {
    Decoded d = Decode(CursorFiles()[0].bytes);
    // Band colours in the order they appear from the tip.
    const uint32_t bands[] = {0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF};
    int firstSeen[6];
    int lastSeen[6];
    std::fill(std::begin(firstSeen), std::end(firstSeen), 1000);
    std::fill(std::begin(lastSeen), std::end(lastSeen), -1);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (!d.pixel[y][x]) {
                continue;
            }
            // The offset from the hot spot is summed along both axes, so it grows along the
            // arrow's diagonal. A pixel 3 right and 2 below the tip scores 5.
            int distance = (x - d.hotX) + (y - d.hotY);
            bool band = false;
            for (int i = 0; i < 6; ++i) {
                if (*d.pixel[y][x] == bands[i]) {
                    firstSeen[i] = std::min(firstSeen[i], distance);
                    lastSeen[i] = std::max(lastSeen[i], distance);
                    band = true;
                    // A coloured pixel is never on the border of the shape.
                    EXPECT_TRUE(d.pixel[y - 1][x] && d.pixel[y + 1][x] && d.pixel[y][x - 1] &&
                                d.pixel[y][x + 1])
                        << x << "," << y;
                }
            }
            if (!band) {
                EXPECT_EQ(*d.pixel[y][x], kRgbBlack) << x << "," << y;
            }
        }
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_GE(lastSeen[i], 0) << "band " << i << " missing";
        if (i > 0) {
            // Each band's nearest pixel must lie beyond the previous band's farthest one, so the
            // bands never overlap in distance.
            EXPECT_GT(firstSeen[i], lastSeen[i - 1]) << "band " << i << " out of order";
        }
    }
}

TEST(CursorFilesTest, SizingArrowsAreBlackWithAWhiteOutlinePointingTheirWays) {
    // Direction of each arrow's black pixels, as the spread along the two axes
    // and the two diagonals relative to the hot spot.
    enum Shape { Vertical, Horizontal, DiagonalDown, DiagonalUp, Move };
    // Cursor i is checked against shapes[i - 1].
    const Shape shapes[] = {Vertical, Horizontal, DiagonalDown, DiagonalUp, Move};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("cursor " + std::to_string(i));
        Decoded d = Decode(CursorFiles()[i].bytes);
        std::set<std::pair<int, int>> black;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!d.pixel[y][x]) {
                    continue;
                }
                ASSERT_TRUE(*d.pixel[y][x] == kRgbBlack || *d.pixel[y][x] == kRgbWhite);
                if (*d.pixel[y][x] == kRgbBlack) {
                    black.insert({x - d.hotX, y - d.hotY});
                    // Black never touches the transparent surround.
                    for (int oy = -1; oy <= 1; ++oy) {
                        for (int ox = -1; ox <= 1; ++ox) {
                            EXPECT_TRUE(d.pixel[y + oy][x + ox].has_value());
                        }
                    }
                }
            }
        }
        auto has = [&](int x, int y) { return black.count({x, y}) > 0; };
        // Probes sit 8 pixels out along each axis and 6 along each diagonal. The Move cursor must
        // reach both axes but neither diagonal.
        bool vertical = has(0, -8) && has(0, 8);
        bool horizontal = has(-8, 0) && has(8, 0);
        bool down = has(-6, -6) && has(6, 6);
        bool up = has(6, -6) && has(-6, 6);
        EXPECT_EQ(vertical, shapes[i - 1] == Vertical || shapes[i - 1] == Move);
        EXPECT_EQ(horizontal, shapes[i - 1] == Horizontal || shapes[i - 1] == Move);
        EXPECT_EQ(down, shapes[i - 1] == DiagonalDown);
        EXPECT_EQ(up, shapes[i - 1] == DiagonalUp);
    }
}
