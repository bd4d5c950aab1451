/*
 * Exercises the file functions against a fresh temporary folder for each test: atomic whole-file
 * writes, reads with an optional size limit, existence and directory checks, folder creation and
 * listing, removal, renaming, and the parent of a path. Paths are UTF-8 strings, many with Chinese
 * names. Every failing case is also checked for leaving nothing behind. The fixture's base ends in
 * a separator, so tests build paths by plain concatenation. ParentFolderOf is checked apart from
 * the fixture, on path text alone.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        // The error-code overload of remove_all does not throw, so a folder that cannot be removed
        // does not fail the test.
        fs::remove_all(folder, ec);
    }

    int EntriesIn(const std::string& dir) const {
        int count = 0;
        // The name is turned into a u8string path so that its bytes are taken as UTF-8, not in the
        // narrow encoding the system may apply to std::string.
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
    // The explicit length of 20 keeps the NUL and everything after it. The CR LF pair and the 0xFF
    // byte must come back unchanged, so the file is written and read as raw bytes.
    const std::string bytes("line\r\nzero\0byte\xFF end", 20);
    ASSERT_TRUE(WriteWholeFileAtomic(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);

    // A shorter content replaces the longer one completely.
    ASSERT_TRUE(WriteWholeFileAtomic(path, "ab"));
    EXPECT_EQ(ReadWholeFile(path), "ab");
    // Empty content still leaves a readable file that reads back as an empty string, not as no
    // value.
    ASSERT_TRUE(WriteWholeFileAtomic(path, ""));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(EntriesIn(dir), 1);  // no temporary file left behind
}

TEST_F(FileIoTest, LargeFileRoundTrips) {
    std::string bytes;
    // Byte i holds the low 8 bits of 7 × i. Since 7 is odd, every byte value turns up.
    for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(WriteWholeFileAtomic(base + "big.bin", bytes));
    EXPECT_EQ(ReadWholeFile(base + "big.bin"), bytes);
}

TEST_F(FileIoTest, FailedWritesLeaveNothingBehind) {
    // The missing parent is not created along the way, so the write fails and the folder stays
    // absent.
    EXPECT_FALSE(WriteWholeFileAtomic(base + "missing/file.txt", "x"));
    EXPECT_FALSE(FileExistsAt(base + "missing"));

    // A folder where the file should be: the write fails and the folder stays.
    ASSERT_TRUE(EnsureDirectoryAt(base + "taken"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "taken/inner.txt", "keep"));
    EXPECT_FALSE(WriteWholeFileAtomic(base + "taken", "x"));
    EXPECT_TRUE(IsDirectoryAt(base + "taken"));
    EXPECT_EQ(ReadWholeFile(base + "taken/inner.txt"), "keep");
    // Only the folder named taken is in base, so no staged temporary file survives either failed
    // write.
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
    // A folder exists and is a directory, but it does not read as a file. An empty path is none of
    // the three.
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
    // An existing folder counts as success. A file in the way fails, both as the target and as a
    // parent.
    EXPECT_TRUE(EnsureDirectoryAt(base + "a/b"));  // already there
    ASSERT_TRUE(WriteWholeFileAtomic(base + "file", "x"));
    EXPECT_FALSE(EnsureDirectoryAt(base + "file"));
    EXPECT_FALSE(EnsureDirectoryAt(base + "file/sub"));
    EXPECT_FALSE(EnsureDirectoryAt(""));
}

}  // namespace

namespace {

// Turns a listing into name and kind pairs. No listing gives an empty list, so an empty folder is
// told apart from a failure through has_value separately.
std::vector<std::pair<std::string, bool>> Listed(const std::optional<std::vector<FolderEntry>>& entries) {
    std::vector<std::pair<std::string, bool>> listed;
    for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>{})) {
        listed.emplace_back(entry.name, entry.isDirectory);
    }
    return listed;
}

TEST_F(FileIoTest, ListFolderNamesFilesAndFoldersInOrder) {
    ASSERT_TRUE(EnsureDirectoryAt(base + "list/子目录"));
    ASSERT_TRUE(EnsureDirectoryAt(base + "list/empty"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "list/截图 2.bmp", "x"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "list/b.png", ""));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "list/A.txt", "y"));
    const std::vector<std::pair<std::string, bool>> expected = {
        {"A.txt", false}, {"b.png", false}, {"empty", true}, {"子目录", true}, {"截图 2.bmp", false}};
    // By byte order of the UTF-8 names, with or without a closing separator.
    std::vector<std::pair<std::string, bool>> sorted = expected;
    // std::sort compares the names' bytes as unsigned, so uppercase A comes before lowercase b and
    // the multi-byte UTF-8 names come last.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Listed(ListFolder(base + "list")), sorted);
    EXPECT_EQ(Listed(ListFolder(base + "list/")), sorted);

    const auto empty = ListFolder(base + "list/empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // A file, a missing path and an empty path all give no listing, unlike an empty folder.
    EXPECT_FALSE(ListFolder(base + "list/A.txt").has_value());
    EXPECT_FALSE(ListFolder(base + "missing").has_value());
    EXPECT_FALSE(ListFolder("").has_value());
}

TEST_F(FileIoTest, FactsAndSizes) {
    ASSERT_TRUE(WriteWholeFileAtomic(base + "three.bin", "abc"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "空.bin", ""));
    struct Case {
        std::string path;
        bool exists;
        bool directory;
        std::optional<uint64_t> size;
    };
    const Case cases[] = {
        {base + "three.bin", true, false, 3}, {base + "空.bin", true, false, 0},
        {base, true, true, std::nullopt},     {base + "none", false, false, std::nullopt},
        {"", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto facts = FileFactsAt(c.path);
        EXPECT_EQ(facts.has_value(), c.exists) << c.path;
        if (facts) {
            EXPECT_EQ(facts->isDirectory, c.directory) << c.path;
        }
        // FileSizeAt gives a value only for files. A folder has no size here even though it
        // exists.
        EXPECT_EQ(FileSizeAt(c.path), c.size) << c.path;
    }
    // Unchanged file, unchanged time.
    EXPECT_EQ(FileFactsAt(base + "three.bin")->modified, FileFactsAt(base + "three.bin")->modified);
}

TEST_F(FileIoTest, ReadStopsAtTheLimit) {
    ASSERT_TRUE(WriteWholeFileAtomic(base + "ten.bin", "0123456789"));
    struct Case {
        uint64_t limit;
        bool read;
    };
    // The limit is the largest size still read. The ten-byte file fails at 9 and reads whole at
    // 10, with no partial result. A limit of 0 refuses it too, so 0 does not mean no limit.
    for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{11, true}}) {
        const auto bytes = ReadWholeFile(base + "ten.bin", c.limit);
        EXPECT_EQ(bytes.has_value(), c.read) << c.limit;
        if (bytes) {
            EXPECT_EQ(*bytes, "0123456789");
        }
    }
    ASSERT_TRUE(WriteWholeFileAtomic(base + "none.bin", ""));
    // An empty file fits a limit of 0.
    EXPECT_EQ(ReadWholeFile(base + "none.bin", 0), "");
}

// A file larger than the memory left reads as unreadable, not as an
// exception: here one of 8 TiB that takes no room on the disk. Natively only:
// on Windows so much memory may be reserved without a refusal, and the read
// would then go on for hours.
TEST_F(FileIoTest, AFileLargerThanTheMemoryIsUnreadable) {
#ifdef _WIN32
    GTEST_SKIP();
#else
    const std::string path = base + "huge.bin";
    ASSERT_TRUE(WriteWholeFileAtomic(path, "x"));
    std::error_code ec;
    // With the error-code overload, resize_file does not throw, so a file system that refuses the
    // size skips the test instead of failing it.
    fs::resize_file(path, uint64_t{8} << 40, ec);
    if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
#endif
}

TEST_F(FileIoTest, RemoveTakesFilesOnly) {
    ASSERT_TRUE(WriteWholeFileAtomic(base + "文件.txt", "x"));
    ASSERT_TRUE(EnsureDirectoryAt(base + "folder"));
    EXPECT_TRUE(RemoveFileAt(base + "文件.txt"));
    EXPECT_FALSE(FileExistsAt(base + "文件.txt"));
    // Removal counts as done whenever the file is absent afterwards: just removed, gone already,
    // or under a folder that never existed. Only a folder or an empty path fails.
    EXPECT_TRUE(RemoveFileAt(base + "文件.txt"));  // gone already
    EXPECT_TRUE(RemoveFileAt(base + "missing/file.txt"));
    EXPECT_FALSE(RemoveFileAt(base + "folder"));
    EXPECT_TRUE(IsDirectoryAt(base + "folder"));
    EXPECT_FALSE(RemoveFileAt(""));
}

TEST_F(FileIoTest, RenameReplacesFilesButNeverFolders) {
    ASSERT_TRUE(WriteWholeFileAtomic(base + "new.txt", "new"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "旧.txt", "old"));
    // The rename replaces the existing target's content and leaves no source behind.
    EXPECT_TRUE(RenameFileAt(base + "new.txt", base + "旧.txt"));
    EXPECT_EQ(ReadWholeFile(base + "旧.txt"), "new");
    EXPECT_FALSE(FileExistsAt(base + "new.txt"));

    EXPECT_TRUE(RenameFileAt(base + "旧.txt", base + "moved.txt"));
    EXPECT_EQ(ReadWholeFile(base + "moved.txt"), "new");

    // Failures leave both sides as they were.
    ASSERT_TRUE(EnsureDirectoryAt(base + "dir"));
    ASSERT_TRUE(WriteWholeFileAtomic(base + "dir/inner.txt", "inner"));
    EXPECT_FALSE(RenameFileAt(base + "moved.txt", base + "dir"));
    EXPECT_EQ(ReadWholeFile(base + "moved.txt"), "new");
    EXPECT_EQ(ReadWholeFile(base + "dir/inner.txt"), "inner");
    EXPECT_FALSE(RenameFileAt(base + "dir", base + "other"));
    EXPECT_TRUE(IsDirectoryAt(base + "dir"));
    EXPECT_FALSE(FileExistsAt(base + "other"));
    // A missing source fails even though the target exists, and the target keeps its content.
    EXPECT_FALSE(RenameFileAt(base + "missing.txt", base + "moved.txt"));
    EXPECT_EQ(ReadWholeFile(base + "moved.txt"), "new");
}

TEST(FilePaths, ParentFolderOf) {
    struct Case {
        const char* path;
        const char* parent;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a"},
        {"C:\\a\\b\\", "C:\\a"},
        {"C:/a/b", "C:/a"},
        {"C:\\a", "C:\\"},
        {"C:\\", ""},
        {"C:", ""},
        {"/a/b/", "/a"},
        {"/a//b", "/a"},
        {"/a", "/"},
        {"/", ""},
        {"b.txt", ""},
        {"a/b", "a"},
        {"\\\\server\\share\\dir", "\\\\server\\share"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;
}

}  // namespace
