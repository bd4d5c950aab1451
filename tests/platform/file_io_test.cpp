#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() / ("tessel-file-io-" + std::to_string(stamp));
        fs::create_directories(folder);
        base = folder.string() + "/";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    int EntriesIn(const std::string& dir) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(std::u8string(dir.begin(), dir.end())))) {
            (void)entry;
            ++count;
        }
        return count;
    }

    fs::path folder;
    std::string base;  // with a trailing separator
};

TEST_F(FileIoTest, WriteAndReadBackBytesUnderChineseNames) {
    const std::string dir = base + "设置 目录/";
    ASSERT_TRUE(EnsureDirectoryAt(dir));
    const std::string path = dir + "文件.json";
    const std::string bytes("line\r\nzero\0byte\xFF end", 20);
    ASSERT_TRUE(WriteWholeFileAtomic(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);

    // A shorter content replaces the longer one completely.
    ASSERT_TRUE(WriteWholeFileAtomic(path, "ab"));
    EXPECT_EQ(ReadWholeFile(path), "ab");
    ASSERT_TRUE(WriteWholeFileAtomic(path, ""));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(EntriesIn(dir), 1);  // no temporary file left behind
}

TEST_F(FileIoTest, LargeFileRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(WriteWholeFileAtomic(base + "big.bin", bytes));
    EXPECT_EQ(ReadWholeFile(base + "big.bin"), bytes);
}

TEST_F(FileIoTest, FailedWritesLeaveNothingBehind) {
    EXPECT_FALSE(WriteWholeFileAtomic(base + "missing/file.txt", "x"));
    EXPECT_FALSE(FileExistsAt(base + "missing"));

    // A folder where the file should be: the write fails and the folder stays.
    ASSERT_TRUE(EnsureDirectoryAt(base + "taken"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "taken/inner.txt", "keep"));
    EXPECT_FALSE(WriteWholeFileAtomic(base + "taken", "x"));
    EXPECT_TRUE(IsDirectoryAt(base + "taken"));
    EXPECT_EQ(ReadWholeFile(base + "taken/inner.txt"), "keep");
    EXPECT_EQ(EntriesIn(base), 1);

    EXPECT_FALSE(WriteWholeFileAtomic("", "x"));
}

TEST_F(FileIoTest, PathTests) {
    ASSERT_TRUE(WriteWholeFileAtomic(base + "f.txt", "x"));
    struct Case {
        std::string path;
        bool exists;
        bool directory;
        bool readable;
    };
    const Case cases[] = {
        {base + "f.txt", true, false, true},
        {base, true, true, false},
        {base + "none.txt", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExistsAt(c.path), c.exists) << c.path;
        EXPECT_EQ(IsDirectoryAt(c.path), c.directory) << c.path;
        EXPECT_EQ(ReadWholeFile(c.path).has_value(), c.readable) << c.path;
    }
}

TEST_F(FileIoTest, EnsureDirectoryCreatesParents) {
    EXPECT_TRUE(EnsureDirectoryAt(base + "a/b/c/"));
    EXPECT_TRUE(IsDirectoryAt(base + "a/b/c"));
    EXPECT_TRUE(EnsureDirectoryAt(base + "a/b"));  // already there
    ASSERT_TRUE(WriteWholeFileAtomic(base + "file", "x"));
    EXPECT_FALSE(EnsureDirectoryAt(base + "file"));
    EXPECT_FALSE(EnsureDirectoryAt(base + "file/sub"));
    EXPECT_FALSE(EnsureDirectoryAt(""));
}

}  // namespace
