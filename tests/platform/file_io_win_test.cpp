// The file functions' tests once more against the Windows part (the native
// build runs them against the POSIX one), then what only Windows has:
// backslashes, paths that are no UTF-8, and a target someone holds open.
#include "tests/platform/file_io_test.cpp"

#include <windows.h>

#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "tests/support/gui_win.h"

namespace {

TEST(FileIoWin, BackslashesAndChineseFolders) {
    TempFolder temp;  // ends in a backslash
    const std::string dir = temp.Path() + "截图\\二\\三\\";
    ASSERT_TRUE(EnsureDirectoryAt(dir));
    EXPECT_TRUE(IsDirectoryAt(temp.Path() + "截图\\二\\三"));
    ASSERT_TRUE(WriteWholeFileAtomic(dir + "图.bmp", "BM"));
    EXPECT_EQ(ReadWholeFile(temp.Path() + "截图/二/三/图.bmp"), "BM");
    // The system sees the same names as UTF-16.
    EXPECT_NE(GetFileAttributesW(ToWide(dir + "图.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    const auto listed = ListFolder(temp.Path() + "截图\\二\\三");
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "图.bmp");
}

TEST(FileIoWin, PathsThatAreNoUtf8NameNoFile) {
    TempFolder temp;
    const std::string bad[] = {temp.Path() + "\xFF.txt", temp.Path() + "\xE6\x88.txt",
                               temp.Path() + std::string("a\0b.txt", 7)};
    for (const std::string& path : bad) {
        EXPECT_FALSE(WriteWholeFileAtomic(path, "x"));
        EXPECT_FALSE(ReadWholeFile(path).has_value());
        EXPECT_FALSE(FileExistsAt(path));
        EXPECT_FALSE(EnsureDirectoryAt(path));
    }
    // Nothing was made under a replacement name either.
    const auto listed = ListFolder(temp.Path());
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->empty());
}

TEST(FileIoWin, TargetHeldOpenKeepsItsContent) {
    TempFolder temp;
    const std::string path = temp.Path() + "设置.json";
    ASSERT_TRUE(WriteWholeFileAtomic(path, "old"));
    {
        // A reader that lets nobody delete or rename the file meanwhile.
        ScopedHandle reader(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_FALSE(WriteWholeFileAtomic(path, "new"));
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    const auto listed = ListFolder(temp.Path());
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->size(), 1u) << "a temporary file was left behind";
    // Once the reader is gone the write goes through.
    EXPECT_TRUE(WriteWholeFileAtomic(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
}

}  // namespace
