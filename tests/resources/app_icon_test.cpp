/*
 * Checks the generated application icon. AppIconFile must produce an ICO with one uncompressed
 * 32-bit image per entry of kAppIconSizes, laid out back to back, each with a 40-byte info header
 * and an AND mask that agrees with alpha. DrawAppIcon must paint only whole-pixel colours from a
 * fixed palette, softening only at the corners. The icon committed to the source tree must equal
 * the drawing byte for byte.
 */
#include "resources/app_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian reads: bytes 0x34 0x12 give 0x1234.
std::uint32_t U16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Packs a BGRA pixel into 0xRRGGBB and drops the alpha.
std::uint32_t Rgb(const std::uint8_t* bgra) { return bgra[2] << 16 | bgra[1] << 8 | bgra[0]; }

// An ICO starts with a 6-byte header (reserved, type, count) followed by one 16-byte directory
// entry per image, and the image data follows those entries.
TEST(AppIconFile, HoldsOne32BitImageWithMaskPerSize) {
    const Bytes file = AppIconFile();
    const size_t count = std::size(kAppIconSizes);
    ASSERT_GE(file.size(), 6 + 16 * count);
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u);  // icon, not cursor
    ASSERT_EQ(U16(file, 4), count);
    size_t expectedOffset = 6 + 16 * count;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        const std::uint32_t side = kAppIconSizes[i];
        SCOPED_TRACE(side);
        // The width and height bytes hold the side directly, so this check can pass only for sides
        // below 256.
        EXPECT_EQ(file[entry], side);
        EXPECT_EQ(file[entry + 1], side);
        EXPECT_EQ(U16(file, entry + 6), 32u);
        const std::uint32_t bytes = U32(file, entry + 8);
        const std::uint32_t offset = U32(file, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        // Mask rows are padded to whole 4-byte words. For side 48 a row is (48+31)/32*4 = 8 bytes,
        // so the image takes 40 + 48*48*4 + 8*48 = 9640 bytes.
        const std::uint32_t maskRow = (side + 31) / 32 * 4;
        EXPECT_EQ(bytes, 40 + side * side * 4 + maskRow * side);
        ASSERT_LE(offset + bytes, file.size());
        EXPECT_EQ(U32(file, offset), 40u);
        EXPECT_EQ(U32(file, offset + 4), side);
        // The height field counts the colour rows and the mask rows together, which is why it is
        // twice the side.
        EXPECT_EQ(U32(file, offset + 8), 2 * side);  // colour and mask stacked
        EXPECT_EQ(U16(file, offset + 14), 32u);
        EXPECT_EQ(U32(file, offset + 16), 0u);  // uncompressed
        // The mask marks exactly the fully transparent pixels.
        const size_t pixels = offset + 40, mask = pixels + side * side * 4;
        for (std::uint32_t row = 0; row < side; ++row) {
            for (std::uint32_t x = 0; x < side; ++x) {
                const bool transparent = file[pixels + (row * side + x) * 4 + 3] == 0;
                // Mask bits run from the high bit first, so x = 0 is bit 7 of the row's first
                // byte. Rows are indexed the same way as the pixel rows.
                const bool masked = (file[mask + row * maskRow + x / 8] >> (7 - x % 8)) & 1;
                EXPECT_EQ(masked, transparent) << x << "," << row;
            }
        }
        // Each image must start exactly where the previous one ends, and the last one must end the
        // file.
        expectedOffset += bytes;
    }
    EXPECT_EQ(file.size(), expectedOffset);
}

// Sharp at every size: inside the plate each pixel is exactly one colour of
// the drawing (no blended edges), all four tiles and the white frame show,
// and only the round corners (and a thin margin) are not opaque.
TEST(AppIconDrawing, EverySizeIsDrawnOnWholePixels) {
    const std::set<std::uint32_t> palette = {0x232E45, 0x141B2A, 0xFFFFFF, 0xE84E3A,
                                             0xF4B42F, 0x3CAE5C, 0x387EE2};
    for (int side : kAppIconSizes) {
        SCOPED_TRACE(side);
        const IconImage image = DrawAppIcon(side);
        ASSERT_EQ(image.size, side);
        ASSERT_EQ(image.bgra.size(), size_t(side) * side * 4);
        std::set<std::uint32_t> seen;
        int soft = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const std::uint8_t* p = &image.bgra[(size_t(y) * side + x) * 4];
                // A pixel counts as near a corner when it lies within a quarter of the side from
                // two edges at once. For side 32, that means x < 8 or x >= 24, and also y < 8 or y
                // >= 24.
                const bool nearCorner =
                    (x < side / 4 || x >= side - side / 4) && (y < side / 4 || y >= side - side / 4);
                if (p[3] == 255) {
                    EXPECT_TRUE(palette.count(Rgb(p))) << x << "," << y << " " << std::hex << Rgb(p);
                    seen.insert(Rgb(p));
                } else if (p[3] > 0) {
                    EXPECT_TRUE(nearCorner) << x << "," << y << " alpha " << int(p[3]);
                    ++soft;
                } else {
                    // Clear: a corner or the thin margin of the larger sizes.
                    const int edge = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
                    EXPECT_TRUE(nearCorner || edge < side / 16) << x << "," << y;
                }
            }
        }
        for (std::uint32_t needed : {0xFFFFFFu, 0xE84E3Au, 0xF4B42Fu, 0x3CAE5Cu, 0x387EE2u}) {
            EXPECT_TRUE(seen.count(needed)) << std::hex << needed;
        }
        EXPECT_GT(soft, 0);            // the corners are rounded
        // Byte 3 is the alpha of the first pixel in the buffer.
        EXPECT_LT(image.bgra[3], 16);  // the very corner is all but clear
        // The pixel at (side/2, side/2), read from row-major BGRA.
        EXPECT_EQ(Rgb(&image.bgra[(size_t(side) / 2 * side + side / 2) * 4]),
                  0x232E45u);  // gap at the centre
    }
}

TEST(AppIconFile, CommittedIconIsTheDrawing) {
    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/resources/tessel.ico";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const Bytes committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Bytes drawn = AppIconFile();
    // On a mismatch the fresh bytes go to tessel.ico in the working directory, so the committed
    // file can be replaced.
    if (committed != drawn) {
        std::ofstream("tessel.ico", std::ios::binary)
            .write(reinterpret_cast<const char*>(drawn.data()), drawn.size());
        FAIL() << "resources/tessel.ico is not what resources/app_icon.cpp draws; the fresh drawing is in "
                  "tessel.ico in the current folder: copy it over the committed file";
    }
}

}  // namespace
