/*
 * Exercises the scheme library against real files in a fresh temporary folder. Changes made
 * through SaveEntry, RenameEntry, DeleteEntry, KeepLastClosed and SaveNewSchemes are checked by
 * opening the file again with OpenLibrary, so each test sees what reached the disk and not only
 * the in-memory Library. The fixture gives each test its own folder and library path and removes
 * them afterwards, while Scheme and PictureEntry build filled-in entries of the two kinds. Further
 * tests cover corrupt and newer files, picture file naming, filtering, default paths, and
 * conversion between schemes and entries.
 */
#include "library/library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// Passed as the change time, so a test can tell which save last stamped an entry by comparing the
// entry's changed field.
constexpr char kTime[] = "2026-12-14 10:00:00";
constexpr char kLaterTime[] = "2026-12-14 11:30:05";
// These bytes are not a real bitmap. The tests only check that picture bytes come back byte for
// byte.
constexpr char kBitmap[] = "BM fake bitmap bytes \x01\x02";

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name takes the steady clock's tick count, so successive tests do not share a
        // folder. The library file name is not ASCII, so every test also goes through a non-ASCII
        // path.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() / ("tessel-library-" + std::to_string(stamp));
        fs::create_directories(folder);
        path = (folder / "方案库.json").string();
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // "<missing>" makes a comparison fail visibly when the file is absent, instead of matching an
    // empty expectation.
    std::string FileText() const { return ReadWholeFile(path).value_or("<missing>"); }
    // The open status is dropped. Each call reads the file afresh, which is how the tests see what
    // the last change wrote.
    Library Open() const { return OpenLibrary(path).library; }
    // Returns the bare file names in dir, without recursing. With the error_code form, a folder
    // that does not exist yields an empty set instead of throwing.
    std::set<std::string> FilesIn(const std::string& dir) const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(fs::path(dir), ec)) {
            {
                // u8string is converted byte by byte into std::string so that the names compare
                // against the UTF-8 literals used in the tests.
                const auto name = item.path().filename().u8string();
                names.insert(std::string(name.begin(), name.end()));
            }
        }
        return names;
    }

    fs::path folder;
    std::string path;
};

// A scheme entry with a fixed range, similarity and direction; only the name and colour list vary
// between calls.
LibraryEntry Scheme(std::string name, std::string colours = "FF0000,5|-3|00FF00") {
    LibraryEntry entry;
    entry.kind = EntryKind::Scheme;
    entry.name = std::move(name);
    entry.range = "10,20,300,400";
    entry.colours = std::move(colours);
    entry.similarity = "0.9";
    entry.direction = "0";
    return entry;
}

// A picture entry with its picture file left unset, so the tests can check which file the library
// assigns to it on save.
LibraryEntry PictureEntry(std::string name) {
    LibraryEntry entry;
    entry.kind = EntryKind::Picture;
    entry.name = std::move(name);
    entry.range = "0,0,1920,1080";
    entry.delta = "101010";
    entry.similarity = "0.8";
    entry.direction = "1";
    return entry;
}

// The names hold quotes, backslashes, control characters, a character outside the Basic
// Multilingual Plane, characters and a device name that Windows forbids in file names, and "..".
// Even indices become schemes and odd ones pictures, so half of these names also become picture
// file names.
TEST_F(LibraryTest, EveryFieldSurvivesTheFile) {
    const std::string names[] = {
        "方案1",   "say \"hi\"", "back\\slash", "two\r\nlines\ttab", "emoji 😀 𠀀", "spaces  inside",
        "<>:/|?*", "CON",        "..",
    };
    Library library = Open();
    std::vector<LibraryEntry> saved;
    int i = 0;
    for (const std::string& name : names) {
        LibraryEntry entry = (i % 2 == 0) ? Scheme(name) : PictureEntry(name);
        entry.note = "备注 \"" + name + "\"";
        if (entry.kind == EntryKind::Scheme) {
            // Negative and near-maximum int origins check that the coordinates round-trip at the
            // edges of their range. Only schemes carry them.
            entry.originX = -12 * i;
            entry.originY = 2147483647 - i;
        }
        ASSERT_EQ(SaveEntry(library, entry, kBitmap, false, kTime), LibraryChangeStatus::Done) << name;
        ++i;
    }
    const Library reopened = Open();
    EXPECT_FALSE(reopened.readOnly);
    ASSERT_EQ(reopened.entries.size(), std::size(names));
    // Comparing whole vectors also checks the order: entries come back in the order they were
    // saved.
    EXPECT_EQ(reopened.entries, library.entries);
    for (size_t k = 0; k < std::size(names); ++k) {
        const LibraryEntry& entry = reopened.entries[k];
        EXPECT_EQ(entry.name, names[k]);
        EXPECT_EQ(entry.changed, kTime);
        EXPECT_EQ(entry.note, "备注 \"" + names[k] + "\"");
        if (entry.kind == EntryKind::Picture) {
            EXPECT_EQ(ReadEntryPicture(reopened, entry), kBitmap) << entry.name;
        } else {
            EXPECT_EQ(entry.originX, -12 * static_cast<int>(k));
            EXPECT_EQ(entry.colours, "FF0000,5|-3|00FF00");
        }
    }
}

// Four picture names, three of which contain separators or "..", must give four files inside the
// picture folder and none elsewhere.
TEST_F(LibraryTest, PicturesLieInTheFolderBesideTheLibraryNamedAfterTheEntry) {
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, PictureEntry("按钮"), kBitmap, false, kTime), LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(library, PictureEntry("../../逃出"), kBitmap, false, kTime),
              LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(library, PictureEntry("a/b"), kBitmap, false, kTime), LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(library, PictureEntry("a\\b"), kBitmap, false, kTime), LibraryChangeStatus::Done);
    const std::string pictures = PictureFolderOf(path);
    // The folder path ends in a separator, so callers append a file name directly, as pictures +
    // "图.bmp" does below.
    EXPECT_EQ(pictures, (folder / "方案库_图片").string() + "/");
    const std::set<std::string> files = FilesIn(pictures);
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("按钮.bmp"), 1u);
    // Nothing was written outside the library's own folders.
    EXPECT_EQ(FilesIn(folder.string()), (std::set<std::string>{"方案库.json", "方案库_图片"}));
    // "../../逃出" taken from the picture folder would reach the parent of the test folder, so that
    // is where a stray file would land.
    EXPECT_EQ(FilesIn(folder.parent_path().string()).count("逃出.bmp"), 0u);
}

TEST_F(LibraryTest, NamesAndPictureFilesFollowReplaceRenameAndDelete) {
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, Scheme("甲"), "", false, kTime), LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(library, PictureEntry("图"), kBitmap, false, kTime), LibraryChangeStatus::Done);
    const std::string pictures = PictureFolderOf(path);

    // A name that exists is refused unless replacing, which keeps the place.
    LibraryEntry changed = Scheme("甲", "000000");
    // The refused saves below leave the file untouched, which the next check confirms by reading
    // entry 0 from disk.
    EXPECT_EQ(SaveEntry(library, changed, "", false, kLaterTime), LibraryChangeStatus::NameExists);
    EXPECT_EQ(SaveEntry(library, Scheme("   "), "", false, kLaterTime), LibraryChangeStatus::EmptyName);
    EXPECT_EQ(Open().entries[0].colours, "FF0000,5|-3|00FF00");
    // Replacing keeps the entry at index 0, keeps the count at 2, and stamps the later time.
    EXPECT_EQ(SaveEntry(library, changed, "", true, kLaterTime), LibraryChangeStatus::Done);
    ASSERT_EQ(Open().entries.size(), 2u);
    EXPECT_EQ(Open().entries[0].colours, "000000");
    EXPECT_EQ(Open().entries[0].changed, kLaterTime);

    // A replaced picture keeps its file name and takes the new bytes.
    EXPECT_EQ(SaveEntry(library, PictureEntry("图"), "new bytes", true, kLaterTime),
              LibraryChangeStatus::Done);
    EXPECT_EQ(ReadWholeFile(pictures + "图.bmp").value_or(""), "new bytes");

    // The cases run in order, and each depends on the ones before it. For example, "图2" → "Pic"
    // succeeds only because "图" → "图2" already did.
    struct RenameCase {
        const char* from;
        const char* to;
        LibraryChangeStatus expected;
    };
    const RenameCase renames[] = {
        {"甲", "图", LibraryChangeStatus::NameExists},
        {"甲", "", LibraryChangeStatus::EmptyName},
        {"甲", " \t\u3000 ", LibraryChangeStatus::EmptyName},  // blank: an empty cell in the list
        {"无", "乙", LibraryChangeStatus::NotFound},
        {"甲", "乙", LibraryChangeStatus::Done},
        {"图", "图2", LibraryChangeStatus::Done},
        {"图2", "Pic", LibraryChangeStatus::Done},
        {"Pic", "pic", LibraryChangeStatus::Done},  // a change of case only
    };
    for (const RenameCase& c : renames) {
        EXPECT_EQ(RenameEntry(library, c.from, c.to, kLaterTime), c.expected) << c.from << " -> " << c.to;
    }
    const Library reopened = Open();
    ASSERT_EQ(reopened.entries.size(), 2u);
    EXPECT_EQ(reopened.entries[0].name, "乙");
    EXPECT_EQ(reopened.entries[1].name, "pic");
    EXPECT_EQ(reopened.entries[1].pictureFile, "pic.bmp");
    // After two renames, only the picture file of the final name remains. No copy under an older
    // name is left behind.
    EXPECT_EQ(FilesIn(pictures), std::set<std::string>{"pic.bmp"});
    EXPECT_EQ(ReadEntryPicture(reopened, reopened.entries[1]), "new bytes");

    // Deleting a picture entry removes its file too, and a second delete of the same name reports
    // NotFound.
    EXPECT_EQ(DeleteEntry(library, "pic"), LibraryChangeStatus::Done);
    EXPECT_EQ(DeleteEntry(library, "pic"), LibraryChangeStatus::NotFound);
    EXPECT_TRUE(FilesIn(pictures).empty());
    ASSERT_EQ(Open().entries.size(), 1u);
    EXPECT_EQ(Open().entries[0].name, "乙");
}

TEST_F(LibraryTest, TheGroupAtCloseReplacesItselfAndNeverANamedEntry) {
    Library library = Open();
    // An entry of the author's that happens to carry the group's first name.
    ASSERT_EQ(SaveEntry(library, Scheme("上次关闭时 1"), "", false, kTime), LibraryChangeStatus::Done);
    // Group rows do not keep the names x and y. The library names them itself, and only entries in
    // kLastClosedGroup are replaced at the next close.
    ASSERT_EQ(KeepLastClosed(library, {Scheme("x", "111111"), Scheme("y", "222222")}, kTime),
              LibraryChangeStatus::Done);
    // This close replaces both rows of the first close with one. That row gets the suffix 2
    // because the author's entry already holds the name with suffix 1, as the checks below show.
    ASSERT_EQ(KeepLastClosed(library, {Scheme("z", "333333")}, kLaterTime), LibraryChangeStatus::Done);
    // Closing with an empty table keeps what the last close kept.
    ASSERT_EQ(KeepLastClosed(library, {}, kLaterTime), LibraryChangeStatus::Done);

    const Library reopened = Open();
    ASSERT_EQ(reopened.entries.size(), 2u);
    EXPECT_EQ(reopened.entries[0].name, "上次关闭时 1");
    EXPECT_EQ(reopened.entries[0].group, "");
    EXPECT_EQ(reopened.entries[0].colours, "FF0000,5|-3|00FF00");
    EXPECT_EQ(reopened.entries[1].name, "上次关闭时 2");
    EXPECT_EQ(reopened.entries[1].group, kLastClosedGroup);
    EXPECT_EQ(reopened.entries[1].colours, "333333");

    // Renamed, a kept row is the author's own and outlives the next close.
    ASSERT_EQ(RenameEntry(library, "上次关闭时 2", "留下", kLaterTime), LibraryChangeStatus::Done);
    // The renamed row survives this close, and the new group row is appended after it, which makes
    // three entries.
    ASSERT_EQ(KeepLastClosed(library, {Scheme("w", "444444")}, kLaterTime), LibraryChangeStatus::Done);
    ASSERT_EQ(Open().entries.size(), 3u);
    EXPECT_EQ(Open().entries[1].name, "留下");
}

// Spaces typed around a name are not part of it: " 方案1" is 方案1, for a
// save and a rename alike; spaces inside stay.
TEST_F(LibraryTest, NamesAreKeptWithoutTheSpacesAroundThem) {
    // Names are trimmed before the clash check, so " 方案1\t" and "方案1" are the same name.
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, Scheme(" 方案1\t"), "", false, kTime), LibraryChangeStatus::Done);
    EXPECT_EQ(SaveEntry(library, Scheme("方案1"), "", false, kTime), LibraryChangeStatus::NameExists);
    // A leading ideographic space is trimmed like an ASCII one, while the inner space stays and is
    // carried into the picture file name.
    ASSERT_EQ(SaveEntry(library, PictureEntry("\u3000确定 按钮 "), kBitmap, false, kTime),
              LibraryChangeStatus::Done);
    EXPECT_EQ(SaveEntry(library, Scheme(" \u3000 "), "", false, kTime), LibraryChangeStatus::EmptyName);
    // The rename target is trimmed before it is compared, so it clashes with the picture entry
    // saved above.
    EXPECT_EQ(RenameEntry(library, "方案1", "  确定 按钮", kTime), LibraryChangeStatus::NameExists);
    ASSERT_EQ(RenameEntry(library, "方案1", "  新名  ", kTime), LibraryChangeStatus::Done);
    const Library reopened = Open();
    ASSERT_EQ(reopened.entries.size(), 2u);
    EXPECT_EQ(reopened.entries[0].name, "新名");
    EXPECT_EQ(reopened.entries[1].name, "确定 按钮");
    EXPECT_EQ(reopened.entries[1].pictureFile, "确定 按钮.bmp");
    // TrimEntryName strips tabs, spaces and ideographic spaces at both ends.
    EXPECT_EQ(TrimEntryName("\t 甲 乙\u3000"), "甲 乙");
}

// Pasted lines beyond the table go in together: the smallest free "方案N"
// names in order (skipping the author's and another writer's), one file.
TEST_F(LibraryTest, NewSchemesTakeTheFreeNamesInOneWrite) {
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, Scheme("方案2"), "", false, kTime), LibraryChangeStatus::Done);
    // other is opened after 方案2 was written, so it sees 方案2. library never sees 方案4 until it reads
    // the file again.
    Library other = Open();
    ASSERT_EQ(SaveEntry(other, Scheme("方案4"), "", false, kTime), LibraryChangeStatus::Done);
    std::vector<LibraryEntry> pasted;
    for (const char* colours : {"111111", "222222", "333333", "444444"}) {
        LibraryEntry entry = Scheme("", colours);
        entry.group = kLastClosedGroup;  // whatever it carried, a pasted entry is the author's
        pasted.push_back(entry);
    }
    // Naming works against the file as it is now, so 方案4 from other counts as taken. With 2 and 4
    // taken, the four pasted entries get 1, 3, 5 and 6 in paste order and are appended after the
    // existing entries.
    ASSERT_EQ(SaveNewSchemes(library, pasted, kLaterTime), LibraryChangeStatus::Done);
    const Library reopened = Open();
    std::vector<std::string> names;
    for (const LibraryEntry& entry : reopened.entries) names.push_back(entry.name + ":" + entry.colours);
    EXPECT_EQ(names,
              (std::vector<std::string>{"方案2:FF0000,5|-3|00FF00", "方案4:FF0000,5|-3|00FF00",
                                        "方案1:111111", "方案3:222222", "方案5:333333", "方案6:444444"}));
    EXPECT_EQ(reopened.entries[2].group, "");
    EXPECT_EQ(reopened.entries[5].changed, kLaterTime);
    // After the write, the in-memory library matches the file, including the entry that other
    // added.
    EXPECT_EQ(library.entries, reopened.entries);

    // Nothing to add writes nothing; a read-only library takes nothing.
    EXPECT_EQ(SaveNewSchemes(library, {}, kTime), LibraryChangeStatus::Done);
    // readOnly is set by hand, and it alone is enough to make the change function refuse.
    library.readOnly = true;
    EXPECT_EQ(SaveNewSchemes(library, pasted, kTime), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(Open().entries.size(), 6u);
}

TEST_F(LibraryTest, ACorruptFileIsKeptUnderANewNameAndAnEmptyLibraryStarts) {
    const std::string corrupt[] = {
        "{\"版本\":1,\"条目\":[",  // cut off
        "not json at all",
        "{\"条目\":[]}",             // no version
        "{\"版本\":1,\"条目\":{}}",  // entries not a list
        "[1,2,3]",
    };
    // Earlier corrupt copies stay in the folder, so the copy from the nth text is kept under
    // number n: 1 for the first and 5 for the last.
    int n = 0;
    for (const std::string& text : corrupt) {
        ++n;
        ASSERT_TRUE(WriteWholeFileAtomic(path, text));
        const LibraryOpenResult opened = OpenLibrary(path);
        EXPECT_EQ(opened.status, LibraryReadStatus::Corrupt) << text;
        EXPECT_TRUE(opened.library.entries.empty());
        EXPECT_FALSE(opened.library.readOnly);
        // The kept copy's name is the library's stem plus a marker and n, with ".json" kept.
        const std::string kept = (folder / ("方案库.损坏" + std::to_string(n) + ".json")).string();
        EXPECT_EQ(opened.keptAs, kept);
        EXPECT_EQ(ReadWholeFile(kept).value_or(""), text);
        EXPECT_NE(OpenMessage(opened).find(kept), std::string::npos);
        // The corrupt file is moved aside, not left in place, so the next open starts an empty
        // library.
        EXPECT_FALSE(FileExistsAt(path));
    }
    // The fresh library works.
    Library library = OpenLibrary(path).library;
    EXPECT_EQ(SaveEntry(library, Scheme("新"), "", false, kTime), LibraryChangeStatus::Done);
    EXPECT_EQ(Open().entries.size(), 1u);
}

TEST_F(LibraryTest, ALibraryFromANewerVersionIsReadOnly) {
    // Version 3 with an unknown field: the entries are still read, but the library opens
    // read-only.
    const std::string newer =
        R"({"格式":"Tessel 方案库","版本":3,"条目":[{"名称":"甲","类型":"多点找色","范围":"1,2,3,4","颜色":"FFFFFF","新字段":[1]}]})";
    ASSERT_TRUE(WriteWholeFileAtomic(path, newer));
    const LibraryOpenResult opened = OpenLibrary(path);
    EXPECT_EQ(opened.status, LibraryReadStatus::Newer);
    EXPECT_TRUE(opened.library.readOnly);
    ASSERT_EQ(opened.library.entries.size(), 1u);
    EXPECT_EQ(opened.library.entries[0].colours, "FFFFFF");
    EXPECT_FALSE(OpenMessage(opened).empty());

    // Every change, including SaveLibraryAs, must refuse with ReadOnly and leave the file exactly
    // as it was.
    Library library = opened.library;
    EXPECT_EQ(SaveEntry(library, Scheme("乙"), "", false, kTime), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(RenameEntry(library, "甲", "乙", kTime), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(DeleteEntry(library, "甲"), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(KeepLastClosed(library, {Scheme("x")}, kTime), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(SaveLibraryAs(library, (folder / "other.json").string()), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(FileText(), newer);

    // A library that a newer Tessel rewrote while this one had it open.
    WriteWholeFileAtomic(path, "{\"版本\":1,\"条目\":[]}");
    Library mine = Open();
    WriteWholeFileAtomic(path, newer);
    EXPECT_EQ(SaveEntry(mine, Scheme("乙"), "", false, kTime), LibraryChangeStatus::ReadOnly);
    EXPECT_EQ(FileText(), newer);
}

// Each save merges with what is on disk at that moment, so neither writer's entries are lost. The
// final order is 甲 from first, Pic from first, and pic from second, with 乙 gone.
TEST_F(LibraryTest, TwoWritersKeepEachOthersEntries) {
    Library first = Open();
    Library second = Open();
    ASSERT_EQ(SaveEntry(first, Scheme("甲"), "", false, kTime), LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(second, Scheme("乙"), "", false, kTime), LibraryChangeStatus::Done);
    // The second saw the first's entry before it wrote, so a clash is found.
    EXPECT_EQ(SaveEntry(second, Scheme("甲"), "", false, kTime), LibraryChangeStatus::NameExists);
    ASSERT_EQ(SaveEntry(first, PictureEntry("Pic"), "one", false, kTime), LibraryChangeStatus::Done);
    // The second's picture of a name differing only in case gets a file of its own.
    ASSERT_EQ(SaveEntry(second, PictureEntry("pic"), "two", false, kTime), LibraryChangeStatus::Done);
    // first deletes the entry that second wrote, so second's later rename finds nothing on disk
    // and reports NotFound.
    ASSERT_EQ(DeleteEntry(first, "乙"), LibraryChangeStatus::Done);
    EXPECT_EQ(RenameEntry(second, "乙", "丙", kTime), LibraryChangeStatus::NotFound);

    const Library reopened = Open();
    std::vector<std::string> names;
    for (const LibraryEntry& entry : reopened.entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"甲", "Pic", "pic"}));
    // Pic.bmp already exists and differs only in case, so the second picture file takes the ~2
    // suffix, and both byte contents stay readable.
    EXPECT_EQ(reopened.entries[2].pictureFile, "pic~2.bmp");
    EXPECT_EQ(ReadEntryPicture(reopened, reopened.entries[1]), "one");
    EXPECT_EQ(ReadEntryPicture(reopened, reopened.entries[2]), "two");
}

// A plain file stands where the picture folder belongs, so writing the picture fails. The library
// file and the in-memory entries must then be as before.
TEST_F(LibraryTest, AFailedPictureWriteChangesNothing) {
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, Scheme("甲"), "", false, kTime), LibraryChangeStatus::Done);
    const std::string before = FileText();
    // A file where the picture folder should be: the picture cannot be written.
    ASSERT_TRUE(WriteWholeFileAtomic((folder / "方案库_图片").string(), "in the way"));
    EXPECT_EQ(SaveEntry(library, PictureEntry("图"), kBitmap, false, kTime),
              LibraryChangeStatus::WriteFailed);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(library.entries.size(), 1u);
    // The failure message names the library path.
    EXPECT_NE(ChangeMessage(LibraryChangeStatus::WriteFailed, library).find(path), std::string::npos);
}

TEST_F(LibraryTest, SaveAsTakesThePicturesAlong) {
    Library library = Open();
    ASSERT_EQ(SaveEntry(library, PictureEntry("图"), kBitmap, false, kTime), LibraryChangeStatus::Done);
    ASSERT_EQ(SaveEntry(library, Scheme("甲"), "", false, kTime), LibraryChangeStatus::Done);
    // The 脚本 folder does not exist yet, so saving there must create it.
    const std::string other = (folder / "脚本" / "我的.json").string();
    ASSERT_EQ(SaveLibraryAs(library, other), LibraryChangeStatus::Done);
    // After SaveLibraryAs, the Library points at the new file, and later changes go there.
    EXPECT_EQ(library.path, other);
    const Library reopened = OpenLibrary(other).library;
    ASSERT_EQ(reopened.entries.size(), 2u);
    EXPECT_EQ(ReadWholeFile(PictureFolderOf(other) + "图.bmp").value_or(""), kBitmap);
    EXPECT_EQ(PictureFolderOf(other), (folder / "脚本" / "我的_图片").string() + "/");
    // The old library stays as it was.
    EXPECT_EQ(Open().entries.size(), 2u);
}

TEST_F(LibraryTest, AHostilePictureFileNameFromTheFileStaysInTheFolder) {
    // The text has no format field and is still read as Ok. Picture files are given as a
    // parent-relative path, an absolute path, a device name, and another entry's file name. One
    // name repeats, one name is empty, and one kind is unknown.
    const std::string text = R"({"版本":1,"条目":[)"
                             R"({"名称":"甲","类型":"找图","图片":"../../x.bmp"},)"
                             R"({"名称":"乙","类型":"找图","图片":"C:\\Windows\\x.bmp"},)"
                             R"({"名称":"丙","类型":"找图","图片":"nul.bmp"},)"
                             R"({"名称":"丁","类型":"找图","图片":"甲.bmp"},)"
                             R"({"名称":"甲","类型":"多点找色"},)"
                             R"({"名称":"","类型":"多点找色"},)"
                             R"({"名称":"戊","类型":"别的"}]})";
    const LibraryText read = ParseLibraryText(text);
    ASSERT_EQ(read.status, LibraryReadStatus::Ok);
    ASSERT_EQ(read.entries.size(), 4u);  // the repeated name, the empty name and the unknown kind are skipped
    std::set<std::string> files;
    for (const LibraryEntry& entry : read.entries) {
        EXPECT_TRUE(IsSafePictureFileName(entry.pictureFile)) << entry.pictureFile;
        files.insert(entry.pictureFile);
    }
    // Four distinct files for four picture entries: each file name that passes
    // IsSafePictureFileName belongs to one entry only.
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(read.entries[3].pictureFile, "甲.bmp");  // 丁 named it first; 甲 gets another
}

// A text entry keeps its format, texts and dictionary file (never the
// dictionary's lines); a file that holds one is version 2, so that an older
// Tessel opens it read-only instead of dropping the entry; others stay 1.
TEST(LibraryText, TextEntriesRoundTripAndRaiseTheVersion) {
    // The dictionary file path is kept as text. A list that holds any text entry is written as
    // version 2, and one of only schemes as version 1.
    LibraryEntry text;
    text.kind = EntryKind::Text;
    text.name = "金币";
    text.range = "36,94,79,106";
    text.colours = "1428A0-101010,|";
    text.findText = "27|31";
    text.similarity = "0.9";
    text.dictFile = "D:\\字库\\数字.txt";
    LibraryEntry scheme;
    scheme.name = "甲";
    scheme.range = "1,2,3,4";
    const std::string withText = LibraryToText({scheme, text});
    EXPECT_NE(withText.find(R"("版本":2)"), std::string::npos) << withText;
    EXPECT_NE(withText.find(R"("类型":"文字")"), std::string::npos) << withText;
    const LibraryText read = ParseLibraryText(withText);
    ASSERT_EQ(read.status, LibraryReadStatus::Ok);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1], text);
    EXPECT_NE(LibraryToText({scheme}).find(R"("版本":1)"), std::string::npos);
    EXPECT_EQ(KindCaption(EntryKind::Text), "文字");
}

TEST(PictureFileName, MapsEveryNameToOneSafeFileOfItsOwn) {
    struct Case {
        const char* name;
        // Every case, expected or not, must pass IsSafePictureFileName, map the same way on each
        // call, and differ from every other case's file.
        const char* expected;  // nullptr: mapped; checked for safety only
    };
    const Case cases[] = {
        {"按钮", "按钮.bmp"},
        {"ok button 2", "ok button 2.bmp"},
        {"版本1..2", "版本1..2.bmp"},
        {"a.", "a..bmp"},
        {"a/b", nullptr},
        {"a\\b", nullptr},
        {"..\\..\\x", nullptr},
        {"CON", nullptr},
        {"com1", nullptr},
        {"line\nbreak", nullptr},
        {"what?", nullptr},
        {"\xff\xfe", nullptr},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const std::string file = PictureFileName(c.name);
        if (c.expected != nullptr) {
            EXPECT_EQ(file, c.expected);
        }
        EXPECT_TRUE(IsSafePictureFileName(file)) << file;
        EXPECT_EQ(PictureFileName(c.name), file);  // the same every time
        EXPECT_TRUE(seen.insert(file).second) << file;
    }
    // A 300-character name is cut to a file name of fixed length, 73 bytes in all.
    EXPECT_EQ(PictureFileName(std::string(300, 'x')).size(), 60 + 1 + 8 + 4u);

    // Random names of any bytes: always safe, and different names apart.
    std::mt19937 random(26);
    std::set<std::string> names;
    std::set<std::string> files;
    for (int i = 0; i < 2000; ++i) {
        std::string name(1 + random() % 12, '\0');
        for (char& c : name) c = "a/\\.:*?\"<>| \x01\xe4\xb8\x80"[random() % 17];
        // Repeated names are skipped, so equal set sizes mean that no two distinct names share a
        // file.
        if (!names.insert(name).second) continue;
        const std::string file = PictureFileName(name);
        EXPECT_TRUE(IsSafePictureFileName(file)) << file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), names.size());
}

// FilterEntries returns indices. It matches a substring regardless of ASCII case, and an empty
// filter matches every entry. NextSchemeName gives the smallest free number: with 1 and 3 taken,
// it returns 2.
TEST(LibraryLookups, FilterAndTheNextSchemeName) {
    std::vector<LibraryEntry> entries;
    for (const char* name : {"方案1", "Login button", "方案3", "登录LOGO"}) entries.push_back(Scheme(name));
    struct Case {
        const char* filter;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3}}, {"login", {1}}, {"LOG", {1, 3}}, {"方案", {0, 2}}, {"none", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterEntries(entries, c.filter), c.expected) << c.filter;
    }
    EXPECT_EQ(NextSchemeName(entries), "方案2");
    EXPECT_EQ(NextSchemeName({}), "方案1");
}

TEST(LibraryPaths, TheDefaultLibraryAndItsPictureFolder) {
    // A trailing separator on the folder is not doubled. The separator follows the style of the
    // given path: backslashes for the drive path, slashes for /home/me.
    EXPECT_EQ(DefaultLibraryPath("C:\\Users\\me\\AppData\\Roaming\\"),
              "C:\\Users\\me\\AppData\\Roaming\\Tessel\\方案库.json");
    EXPECT_EQ(DefaultLibraryPath("/home/me"), "/home/me/Tessel/方案库.json");
    EXPECT_EQ(LastLibraryNotePath("C:\\Roaming"), "C:\\Roaming\\Tessel\\上次方案库.txt");
    // The extension is dropped even in upper case, and a path with no extension gets the folder
    // suffix directly.
    EXPECT_EQ(PictureFolderOf("D:\\脚本\\怪物.JSON"), "D:\\脚本\\怪物_图片\\");
    EXPECT_EQ(PictureFolderOf("D:\\脚本\\库"), "D:\\脚本\\库_图片\\");
}

}  // namespace

// A scheme kept in the library comes back as it was, whatever its kind.
TEST(SchemeOfEntry, EntriesAndSchemesRoundTrip) {
    ColourScheme colour;
    colour.rangeText = "12,34,560,780";
    colour.colourList = "FF0000-101010,5|-3|00FF00";
    colour.firstPoint = {100, 200};
    colour.similarity = "0.85";
    colour.direction = "2";
    PictureScheme picture;
    picture.rangeEdits = {"1", "2", "300", "400"};
    picture.pictures = {"确定按钮"};
    picture.delta = "202020";
    picture.similarity = "0.8";
    picture.direction = "1";
    TextScheme text;
    text.rangeText = "36,94,79,106";
    text.colourFormat = "1428A0-101010";
    text.findText = "27|31";
    text.similarity = "0.95";
    text.dictFile = "C:\\脚本\\数字.txt";
    // One scheme of each kind must survive EntryOfScheme followed by SchemeOfEntry unchanged.
    for (const ::Scheme& scheme : {::Scheme(colour), ::Scheme(picture), ::Scheme(text)}) {
        const LibraryEntry entry = EntryOfScheme(scheme);
        EXPECT_EQ(SchemeOfEntry(entry), scheme);
    }
    // The four range edits of a picture scheme are joined with commas into one range string.
    EXPECT_EQ(EntryOfScheme(picture).range, "1,2,300,400");
    EXPECT_EQ(EntryOfScheme(picture).kind, EntryKind::Picture);
    EXPECT_EQ(EntryOfScheme(text).kind, EntryKind::Text);
    // An entry written without a direction searches in direction 0.
    LibraryEntry old = EntryOfScheme(colour);
    // Clearing direction stands for an entry written without one.
    old.direction.clear();
    EXPECT_EQ(std::get<ColourScheme>(SchemeOfEntry(old)).direction, "0");
}
