/*
 * Tests the picture cache module: path joining, splitting the '|' list of picture names, loading
 * bitmaps through a cache that follows file changes and stays bounded, and FindPictureFiles
 * searching a screen for the first listed file that matches. The PictureFiles fixture gives each
 * test a fresh temp folder named after the test. It writes bitmaps there with SaveBitmap24 or raw
 * bytes and moves their timestamps so that rewrites are noticed.
 */
#include "plugin/picture_cache.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "plugin/bitmap_file.h"
#include "plugin/match_texts.h"

namespace {

// Relative names are joined to the folder with a separator that matches the folder's style, and no
// separator is doubled. Drive-letter, UNC and slash-rooted names pass through unchanged, and an
// empty folder leaves the name as is.
TEST(PictureCache, ResolvePicturePath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"C:\\Temp\\", "screen.bmp", "C:\\Temp\\screen.bmp"},
        {"C:\\Temp", "screen.bmp", "C:\\Temp\\screen.bmp"},
        {"/tmp/", "a.bmp", "/tmp/a.bmp"},
        {"/tmp", "a.bmp", "/tmp/a.bmp"},
        {"C:\\Temp\\", "sub\\a.bmp", "C:\\Temp\\sub\\a.bmp"},
        {"C:\\Temp\\", "D:\\pics\\a.bmp", "D:\\pics\\a.bmp"},
        {"C:\\Temp\\", "d:/a.bmp", "d:/a.bmp"},
        {"C:\\Temp\\", "\\\\server\\a.bmp", "\\\\server\\a.bmp"},
        {"/tmp/", "/srv/a.bmp", "/srv/a.bmp"},
        {"", "a.bmp", "a.bmp"},
    };
    // The name is streamed into the failure message, so a failing row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(ResolvePicturePath(c.folder, c.name), c.path) << c.name;
}

// The list is split on '|' and spaces around each part are trimmed, but inner spaces stay. Empty
// parts keep their places, so n bars give n + 1 parts; an empty string gives one empty part.
TEST(PictureCache, SplitPictureNames) {
    struct Case {
        const char* names;
        std::vector<std::string> parts;
    } cases[] = {
        {"a.bmp", {"a.bmp"}},
        {"a.bmp|b.bmp", {"a.bmp", "b.bmp"}},
        {" a.bmp | b c.bmp ||", {"a.bmp", "b c.bmp", "", ""}},
        {"a.bmp||b.bmp", {"a.bmp", "", "b.bmp"}},
        {" | b.bmp", {"", "b.bmp"}},
        {"", {""}},
        {"|", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitPictureNames(c.names), c.parts) << c.names;
}

class PictureFiles : public ::testing::Test {
protected:
    // Any leftover folder from an earlier run is removed first. folderText ends in "/" so names
    // can be appended directly.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tessel_pictures_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        folderText = folder.string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes a w × h bitmap of one colour.
    void WriteFlat(const std::string& name, int w, int h, uint32_t colour) {
        // The bitmap has stride w and the inclusive rectangle {0, 0, w-1, h-1}. The ASSERT inside
        // this void helper ends only the helper, not the test.
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, colour);
        ASSERT_TRUE(SaveBitmap24(folderText + name, {pixels.data(), w, h, w}, {0, 0, w - 1, h - 1}));
    }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the next step reads it.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Moves the file's time so that a rewrite within the clock's resolution
    // still counts as a change.
    void Touch(const std::string& name, int seconds) {
        auto path = folder / name;
        std::filesystem::last_write_time(
            path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
    }

    std::filesystem::path folder;
    std::string folderText;
};

TEST_F(PictureFiles, CacheFollowsTheFile) {
    PictureCache cache;
    WriteFlat("a.bmp", 2, 1, 0x112233);
    auto first = cache.Load(folderText + "a.bmp");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixels[0], 0x112233u);
    // The same shared pointer coming back shows the cached entry was reused.
    EXPECT_EQ(cache.Load(folderText + "a.bmp"), first);  // same entry, not read again

    WriteFlat("a.bmp", 2, 1, 0x445566);
    Touch("a.bmp", 5);
    auto second = cache.Load(folderText + "a.bmp");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels[0], 0x445566u);
    // Replacing the entry does not change a picture that a caller already holds.
    EXPECT_EQ(first->pixels[0], 0x112233u);  // a holder keeps its picture
    EXPECT_EQ(cache.Size(), 1u);

    WriteBytes("a.bmp", "not a bitmap");
    Touch("a.bmp", 10);
    // A file that no longer parses drops its entry instead of keeping the stale picture.
    EXPECT_FALSE(cache.Load(folderText + "a.bmp"));
    EXPECT_EQ(cache.Size(), 0u);
    std::filesystem::remove(folder / "a.bmp");
    EXPECT_FALSE(cache.Load(folderText + "a.bmp"));
    // A path naming the folder itself also fails to load.
    EXPECT_FALSE(cache.Load(folderText));
}

TEST_F(PictureFiles, CacheStaysBounded) {
    PictureCache cache;
    WriteFlat("p.bmp", 1, 1, 0);
    std::shared_ptr<const Picture> keep;
    // kCapacity + 10 distinct files push the cache past its limit. Reloading p0 on every pass
    // keeps it in use.
    for (size_t i = 0; i < PictureCache::kCapacity + 10; ++i) {
        std::string name = "p" + std::to_string(i) + ".bmp";
        std::filesystem::copy_file(folder / "p.bmp", folder / name);
        auto picture = cache.Load(folderText + name);
        ASSERT_TRUE(picture);
        if (i == 0) keep = picture;
        // The first one stays in use, so it is never the oldest.
        EXPECT_EQ(cache.Load(folderText + "p0.bmp"), keep);
    }
    // After all loads the cache holds exactly kCapacity entries.
    EXPECT_EQ(cache.Size(), PictureCache::kCapacity);
}

TEST_F(PictureFiles, FindPictureFilesSkipsUnreadableFiles) {
    WriteFlat("red.bmp", 2, 2, 0xFF0000);
    WriteFlat("blue.bmp", 2, 2, 0x0000FF);
    WriteBytes("broken.bmp", "BM");
    // A 6×4 black screen with a 2×2 block of 0x0000F0 whose top-left is (3, 2).
    std::vector<uint32_t> screen(6 * 4, 0x000000);
    for (int y = 2; y < 4; ++y) {
        for (int x = 3; x < 5; ++x) screen[y * 6 + x] = 0x0000F0;
    }
    const PixelView view{screen.data(), 6, 4, 6};
    PictureCache cache;
    // Each expected text is "index|x|y". Blue 0x0000FF differs from 0x0000F0 by 0x0F in blue, so
    // delta "00000F" matches at (3, 2) and "00000E" does not. Missing, unreadable and unmatched
    // entries are skipped, and the index counts every listed name, empty ones included.
    struct Case {
        const char* names;
        const char* delta;
        const char* text;
    } cases[] = {
        {"blue.bmp", "00000F", "0|3|2"},
        {"blue.bmp", "00000E", "-1|-1|-1"},
        {"missing.bmp|broken.bmp|red.bmp|blue.bmp", "00000F", "3|3|2"},
        {"missing.bmp | blue.bmp", "", "-1|-1|-1"},
        // Empty names keep their place in the list.
        {"red.bmp||blue.bmp", "00000F", "2|3|2"},
        {"|blue.bmp", "00000F", "1|3|2"},
        {"blue.bmp", "00000G", "-1|-1|-1"},
        {"", "000000", "-1|-1|-1"},
    };
    for (const Case& c : cases) {
        FoundPicture found =
            FindPictureFiles(cache, folderText, view, {0, 0, 5, 3}, c.names, c.delta, 1.0, 0);
        EXPECT_EQ(FoundPictureText(found), c.text) << c.names << " / " << c.delta;
    }
    // Absolute names ignore the folder.
    FoundPicture found =
        FindPictureFiles(cache, "/nowhere/", view, {0, 0, 5, 3}, folderText + "blue.bmp", "00000F", 1.0, 0);
    EXPECT_EQ(FoundPictureText(found), "0|3|2");
}

}  // namespace
