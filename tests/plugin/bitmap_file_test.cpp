/*
 * Tests the bitmap reader and writer with files built byte by byte. Encode and EncodeEightBit lay
 * out a 2 × 2 or 3 × 2 picture in a chosen header size, bit depth and row order, and ReadBitmap
 * must return the pixels top row first as 0xRRGGBB values. Spoiled copies of a plain file check
 * what the reader refuses. WriteBitmap24's output is read back through ReadBitmap, and
 * SaveBitmap24 must write exactly those bytes to disk or leave the target as it was.
 */
#include "plugin/bitmap_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// Stores v little-endian, as every field of the file is stored. Bits above the field's width are
// dropped.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bitmap file of the 2 × 2 picture {0x112233, 0x445566 / 0x778899, 0xAABBCC}
// in the layout asked for.
struct Layout {
    uint32_t headerSize;  // 12, 40, 108 or 124
    int bits;             // 24 or 32
    bool topDown;
    // Compression 3 with explicit masks. For a 40-byte header the masks follow the header as 12
    // extra bytes.
    bool bitfields;
};

const uint32_t kTwoByTwo[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};

std::vector<uint8_t> Encode(const Layout& l) {
    const int w = 2, h = 2;
    // Rows are padded to whole 32-bit words. Two pixels at 24 bits are 6 bytes, padded to 8; at 32
    // bits they are already 8.
    const size_t rowBytes = ((w * l.bits + 31) / 32) * 4;
    const size_t masks = (l.bitfields && l.headerSize == 40) ? 12 : 0;
    const size_t offset = 14 + l.headerSize + masks;
    // Filling with 0xEE makes row padding and any other byte not set below non-zero.
    std::vector<uint8_t> b(offset + rowBytes * h, 0xEE);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 6, 0);
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, l.headerSize);
    // The 12-byte core header holds 16-bit width, height, planes and bit count. Encode uses it
    // only with bottom-up rows.
    if (l.headerSize == 12) {
        Put16(b, 18, w);
        Put16(b, 20, h);
        Put16(b, 22, 1);
        Put16(b, 24, l.bits);
    } else {
        Put32(b, 18, w);
        // A negative height marks rows stored top row first.
        Put32(b, 22, static_cast<uint32_t>(l.topDown ? -h : h));
        Put16(b, 26, 1);
        Put16(b, 28, l.bits);
        Put32(b, 30, l.bitfields ? 3 : 0);
        // Zeroes the header after the compression field so that sizes, resolutions and colour
        // counts read as 0 rather than 0xEE.
        for (size_t i = 34; i < 14 + l.headerSize; ++i) b[i] = 0;
        if (l.bitfields) {
            // Offset 54 lies right after a 40-byte header and inside the larger headers at the
            // same place, so one offset serves all layouts. The masks describe X8R8G8B8.
            Put32(b, 54, 0x00FF0000);
            Put32(b, 58, 0x0000FF00);
            Put32(b, 62, 0x000000FF);
        }
    }
    for (int row = 0; row < h; ++row) {
        // A bottom-up file stores the last picture row first.
        int y = l.topDown ? row : h - 1 - row;
        size_t at = offset + rowBytes * row;
        for (int x = 0; x < w; ++x) {
            uint32_t c = kTwoByTwo[y * w + x];
            // Each pixel is written as blue, green, red, starting with the low byte.
            b[at++] = static_cast<uint8_t>(c);
            b[at++] = static_cast<uint8_t>(c >> 8);
            b[at++] = static_cast<uint8_t>(c >> 16);
            if (l.bits == 32) b[at++] = 0x7F;  // ignored
        }
    }
    return b;
}

// Every accepted layout must decode to the same four pixels, which covers row order, padding, the
// ignored fourth byte and the mask positions.
TEST(BitmapFile, ReadsEveryAcceptedLayout) {
    const Layout layouts[] = {
        {40, 24, false, false}, {40, 24, true, false},  {40, 32, false, false},  {40, 32, true, false},
        {40, 32, false, true},  {108, 32, true, true},  {124, 24, false, false}, {124, 32, false, true},
        {12, 24, false, false}, {12, 32, false, false},
    };
    for (const Layout& l : layouts) {
        auto picture = ReadBitmap(Encode(l));
        ASSERT_TRUE(picture) << l.headerSize << " " << l.bits << " " << l.topDown << " " << l.bitfields;
        EXPECT_EQ(picture->width, 2);
        EXPECT_EQ(picture->height, 2);
        EXPECT_EQ(picture->pixels, std::vector<uint32_t>(std::begin(kTwoByTwo), std::end(kTwoByTwo)));
    }
}

TEST(BitmapFile, RejectsWhatItCannotRead) {
    const Layout plain{40, 24, false, false};
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"signature", [](std::vector<uint8_t>& b) { b[1] = 'A'; }},
        {"8 bits without a colour table", [](std::vector<uint8_t>& b) { Put16(b, 28, 8); }},
        {"16 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 16); }},
        {"run-length", [](std::vector<uint8_t>& b) { Put32(b, 30, 1); }},
        {"bitfields at 24 bits", [](std::vector<uint8_t>& b) { Put32(b, 30, 3); }},
        {"unknown header", [](std::vector<uint8_t>& b) { Put32(b, 14, 64); }},
        {"zero width", [](std::vector<uint8_t>& b) { Put32(b, 18, 0); }},
        {"negative width", [](std::vector<uint8_t>& b) { Put32(b, 18, static_cast<uint32_t>(-2)); }},
        {"zero height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0); }},
        {"lowest height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0x80000000u); }},
        {"too wide", [](std::vector<uint8_t>& b) { Put32(b, 18, kMaxBitmapSide + 1); }},
        {"too tall",
         [](std::vector<uint8_t>& b) { Put32(b, 22, static_cast<uint32_t>(-(kMaxBitmapSide + 1))); }},
        {"huge but allowed size, no data",
         [](std::vector<uint8_t>& b) {
             // Both sides at kMaxBitmapSide pass the size limit, but the file still holds only the
             // 16 pixel bytes of a 2 × 2 picture.
             Put32(b, 18, kMaxBitmapSide);
             Put32(b, 22, kMaxBitmapSide);
         }},
        {"data beyond the end",
         [](std::vector<uint8_t>& b) { Put32(b, 10, static_cast<uint32_t>(b.size() - 10)); }},
        {"data offset far away", [](std::vector<uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"data inside the header", [](std::vector<uint8_t>& b) { Put32(b, 10, 20); }},
        {"last pixel cut short", [](std::vector<uint8_t>& b) { b.erase(b.end() - 3, b.end()); }},
        {"header cut", [](std::vector<uint8_t>& b) { b.resize(30); }},
        {"file header only", [](std::vector<uint8_t>& b) { b.resize(14); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    // 0x80000000 is the lowest int32 height, whose negation does not fit. An offset of size - 10
    // leaves only 10 of the 16 pixel bytes, and an offset of 20 points into the header.
    for (const Case& c : cases) {
        // Each case spoils a fresh plain 24-bit file with a 40-byte header, so exactly one thing
        // is wrong at a time.
        std::vector<uint8_t> bytes = Encode(plain);
        c.spoil(bytes);
        EXPECT_FALSE(ReadBitmap(bytes)) << c.what;
    }
    // Masks other than X8R8G8B8 are refused rather than misread.
    std::vector<uint8_t> swapped = Encode({40, 32, false, true});
    // Blue's mask moves to red's place and red's to blue's, so reading the file as X8R8G8B8 would
    // swap the channels.
    Put32(swapped, 54, 0x000000FF);
    Put32(swapped, 62, 0x00FF0000);
    EXPECT_FALSE(ReadBitmap(swapped));

    // The last row's padding may be missing (2 pixels × 3 bytes, padded to 8).
    std::vector<uint8_t> unpadded = Encode(plain);
    // Dropping the last 2 bytes removes only padding. The spoiled case above drops 3, which cuts
    // into the last pixel as well.
    unpadded.erase(unpadded.end() - 2, unpadded.end());
    EXPECT_TRUE(ReadBitmap(unpadded));
}

// An 8-bit bitmap of 3 × 2 pixels: rows of indices, padded to 4 bytes, after
// a colour table of `entries` colours (biClrUsed `used`; a core header takes
// 256 BGR triples).
std::vector<uint8_t> EncodeEightBit(uint32_t headerSize, uint32_t used, uint32_t entries, bool topDown,
                                    const uint8_t (&indices)[6]) {
    // A core header's table holds 3-byte BGR entries. The other headers hold 4-byte entries with a
    // spare fourth byte.
    const size_t entrySize = headerSize == 12 ? 3 : 4;
    const size_t offset = 14 + headerSize + entries * entrySize;
    // Two rows of 3 index bytes, each padded to 4. The data starts right after the table, so the
    // offset bounds how many entries fit.
    std::vector<uint8_t> b(offset + 4 * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, headerSize);
    if (headerSize == 12) {
        Put16(b, 18, 3);
        Put16(b, 20, 2);
        Put16(b, 22, 1);
        Put16(b, 24, 8);
    } else {
        Put32(b, 18, 3);
        Put32(b, 22, static_cast<uint32_t>(topDown ? -2 : 2));
        Put16(b, 26, 1);
        Put16(b, 28, 8);
        // Offset 46 is the count of colours used. A count of 0 stands for a full table of 256 at 8
        // bits, as the all-256 case shows.
        Put32(b, 46, used);
    }
    for (uint32_t i = 0; i < entries; ++i) {
        // Colour i is 0x0000ii with blue i, green 0x10 + i, red 0x20 + i.
        const size_t at = 14 + headerSize + i * entrySize;
        b[at] = static_cast<uint8_t>(i);
        b[at + 1] = static_cast<uint8_t>(0x10 + i);
        b[at + 2] = static_cast<uint8_t>(0x20 + i);
    }
    for (int row = 0; row < 2; ++row) {
        const int y = topDown ? row : 1 - row;
        for (int x = 0; x < 3; ++x) b[offset + 4 * row + x] = indices[y * 3 + x];
    }
    return b;
}

// The colour of entry i as the reader should return it, in 0xRRGGBB form; index 1 gives 0x211101.
uint32_t PaletteColour(uint32_t i) { return ((0x20 + i) << 16) | ((0x10 + i) << 8) | i; }

TEST(BitmapFile, ReadsEightBitBitmapsThroughTheirColourTable) {
    const uint8_t indices[6] = {0, 1, 2, 3, 1, 0};
    struct Case {
        const char* what;
        uint32_t headerSize, used, entries;
        bool topDown;
    } cases[] = {
        {"info header, 4 colours", 40, 4, 4, false}, {"info header, top-down", 40, 4, 4, true},
        {"info header, all 256", 40, 0, 256, false}, {"V5 header", 124, 4, 4, false},
        {"core header", 12, 0, 256, false},
    };
    std::vector<uint32_t> expected;
    // The expected pixels are the indices' colours in the order the indices are given, top row
    // first.
    for (uint8_t i : indices) expected.push_back(PaletteColour(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = ReadBitmap(EncodeEightBit(c.headerSize, c.used, c.entries, c.topDown, indices));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 3);
        EXPECT_EQ(picture->height, 2);
        EXPECT_EQ(picture->pixels, expected);
    }
    // An index beyond a short table reads as black.
    const uint8_t beyond[6] = {0, 1, 9, 1, 0, 1};
    const auto picture = ReadBitmap(EncodeEightBit(40, 2, 2, false, beyond));
    ASSERT_TRUE(picture);
    // Index 9 in a 2-colour table gives 0, while its neighbours still read through the table.
    EXPECT_EQ(picture->pixels[2], 0u);
    EXPECT_EQ(picture->pixels[1], PaletteColour(1));

    // A table that does not fit before the pixels or in the file, more than
    // 256 colours, or compressed indices are refused.
    std::vector<uint8_t> bytes = EncodeEightBit(40, 4, 4, false, indices);
    // The header claims 5 colours, but only 4 fit before the pixel data.
    Put32(bytes, 46, 5);
    EXPECT_FALSE(ReadBitmap(bytes));
    bytes = EncodeEightBit(40, 4, 4, false, indices);
    // 257 is more than the 256 colours that 8 bits can index.
    Put32(bytes, 46, 257);
    EXPECT_FALSE(ReadBitmap(bytes));
    bytes = EncodeEightBit(40, 4, 4, false, indices);
    // A count of 0 means 256 entries, which cannot fit before data that starts after 4.
    Put32(bytes, 46, 0);
    EXPECT_FALSE(ReadBitmap(bytes));
    bytes = EncodeEightBit(40, 4, 4, false, indices);
    // Compression 1 is run-length, which is not accepted for indices.
    Put32(bytes, 30, 1);
    EXPECT_FALSE(ReadBitmap(bytes));
}

TEST(BitmapFile, WritesTheClippedRectangleAndReadsItBack) {
    // 5 × 4 view with one column of padding that must not leak into the file.
    std::vector<uint32_t> pixels(6 * 4, 0xDEADBE);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            pixels[y * 6 + x] = 0xFF000000u | static_cast<uint32_t>(y * 0x100000 + x * 0x10 + 1);
    }
    // The fields are the pixel pointer, width, height and row stride in pixels, as the indexing
    // here shows.
    const PixelView view{pixels.data(), 5, 4, 6};
    struct Case {
        SearchRect rect;
        SearchRect expected;  // right < left: nothing written
    } cases[] = {
        {{0, 0, 4, 3}, {0, 0, 4, 3}},    {{1, 1, 3, 2}, {1, 1, 3, 2}},   {{2, 3, 2, 3}, {2, 3, 2, 3}},
        {{-7, -2, 99, 1}, {0, 0, 4, 1}}, {{3, 0, 2, 3}, {0, 0, -1, -1}}, {{5, 0, 9, 3}, {0, 0, -1, -1}},
    };
    // Rectangles give inclusive edges left, top, right and bottom, and are clipped to the view, so
    // {-7, -2, 99, 1} becomes {0, 0, 4, 1}. A rectangle that is empty, or starts past the last
    // column, gives no bytes at all.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = WriteBitmap24(view, c.rect);
        if (c.expected.right < c.expected.left) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        const int w = c.expected.right - c.expected.left + 1;
        const int h = c.expected.bottom - c.expected.top + 1;
        // The size is 54 header bytes plus padded rows. The full 5 × 4 rectangle has 15-byte rows
        // padded to 16, giving 54 + 64 = 118.
        ASSERT_EQ(bytes.size(), 54u + static_cast<size_t>((w * 3 + 3) / 4 * 4 * h));
        // Offset 28 is the bit count, and the writer always sets it to 24.
        EXPECT_EQ(bytes[28], 24);
        auto picture = ReadBitmap(bytes);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, w);
        ASSERT_EQ(picture->height, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The written file drops the top byte, so the 0xFF alpha is masked off before
                // comparing.
                EXPECT_EQ(picture->pixels[y * w + x],
                          pixels[(c.expected.top + y) * 6 + c.expected.left + x] & 0xFFFFFF);
            }
        }
    }
}

class BitmapSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the seed and the test. Clearing it first removes anything left
        // under that name by an earlier run.
        folder = std::filesystem::temp_directory_path() /
                 ("tessel_bitmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::vector<uint8_t> Slurp(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        // Reads the whole file in binary mode as raw bytes.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
};

TEST_F(BitmapSave, WritesWholeFilesOrNothing) {
    std::vector<uint32_t> pixels(3 * 2, 0x336699);
    const PixelView view{pixels.data(), 3, 2, 3};
    const std::string target = (folder / "screen.bmp").string();

    ASSERT_TRUE(SaveBitmap24(target, view, {0, 0, 2, 1}));
    // The saved file must match WriteBitmap24's bytes exactly, so saving adds nothing of its own.
    EXPECT_EQ(Slurp(target), WriteBitmap24(view, {0, 0, 2, 1}));
    ASSERT_TRUE(SaveBitmap24(target, view, {1, 1, 2, 1}));  // replaces the earlier file
    EXPECT_EQ(Slurp(target), WriteBitmap24(view, {1, 1, 2, 1}));

    // An empty rectangle leaves the earlier file as it was.
    EXPECT_FALSE(SaveBitmap24(target, view, {2, 1, 1, 1}));
    EXPECT_EQ(Slurp(target), WriteBitmap24(view, {1, 1, 2, 1}));

    // A folder that does not exist, and a target that is a folder.
    EXPECT_FALSE(SaveBitmap24((folder / "missing" / "screen.bmp").string(), view, {0, 0, 2, 1}));
    std::filesystem::create_directory(folder / "taken.bmp");
    EXPECT_FALSE(SaveBitmap24((folder / "taken.bmp").string(), view, {0, 0, 2, 1}));
    // The failed save must neither replace nor remove the folder in its way.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.bmp"));
    EXPECT_FALSE(SaveBitmap24("", view, {0, 0, 2, 1}));

    // Nothing but the one good file is left behind.
    int files = 0;
    // is_regular_file skips the folder taken.bmp, so the count of one is screen.bmp alone, and no
    // staged file from a failed save remains.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(BitmapSave, Utf8Names) {
    std::vector<uint32_t> pixels(1, 0x010203);
    const PixelView view{pixels.data(), 1, 1, 1};
    const std::string name = "\xE6\x88\xAA\xE5\x9B\xBE.bmp";  // 截图.bmp
    const std::string target = (folder / "x").string();
    // Cutting the x off a path built by std::filesystem keeps the platform's own separator, and
    // the name's UTF-8 bytes are appended as they are.
    const std::string path = target.substr(0, target.size() - 1) + name;
    ASSERT_TRUE(SaveBitmap24(path, view, {0, 0, 0, 0}));
    // Looking the file up through a u8 path confirms that it was created under the UTF-8 name, not
    // under the bytes read in another encoding.
    EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::path(u8"截图.bmp")));
}

}  // namespace
