/*
 * Unit tests for the provisioning logic with injected services: a fixture supplies a fetch that
 * records each URL and answers from a map, and a hex-dump digest in place of SHA-256. The pure
 * helpers are checked first: digest normalising, which digest belongs to which file name, download
 * verification and path joining. The fixture tests then run ProvisionPluginFolder on a folder that
 * does not exist yet and check what it creates, writes, fetches and leaves alone across repeated
 * runs.
 */
#include "app/provisioning.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "resources/cursor_files.h"

namespace fs = std::filesystem;

namespace {

// Stands in for SHA-256: the body's bytes in hexadecimal, cut or padded to
// 64 digits, so distinct short bodies have distinct digests.
std::string FakeDigest(std::string_view bytes) {
    // Each byte gives two lower-case hex digits, high half first; "dm" gives "646d" followed by 60
    // zeros, and an empty body gives 64 zeros.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    hex.resize(64, '0');
    return hex;
}

const std::string kDmBody = "dm library";
const std::string kDmregBody = "loader library";
// These addresses are never fetched over a network; the fixture's fetch answers them from served_.
const std::string kDmUrl = "https://downloads.invalid/dm.dll";
const std::string kDmregUrl = "https://downloads.invalid/dmreg.dll";

// Shared by all fixtures, so two folders made in the same clock tick still get distinct names.
std::atomic<int> folderCounter{0};

// A plug-in folder that does not exist yet, under a fresh parent removed at
// the end; Path() ends with a separator like folders.pluginFolder.
class PluginFolderFixture : public testing::Test {
protected:
    void SetUp() override {
        // The clock count and the counter together make the parent's name unique per test.
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        parent_ = fs::temp_directory_path() /
                  ("tessel-provision-" + std::to_string(stamp) + "-" + std::to_string(folderCounter++));
        // Two levels below the parent, so provisioning must create nested folders; the trailing
        // "/" matches the separator Path() ends with.
        folder_ = (parent_ / "nested" / "dmdll").string() + "/";
        // Records every URL asked for, in order; an unknown URL yields an empty body, which the
        // download check rejects.
        services_.fetch = [this](const std::string& url) {
            fetched_.push_back(url);
            auto it = served_.find(url);
            return it == served_.end() ? std::string() : it->second;
        };
        services_.sha256 = FakeDigest;
        // served_ is read at each fetch, so a test can change or erase bodies between runs.
        served_ = {{kDmUrl, kDmBody}, {kDmregUrl, kDmregBody}};
    }
    void TearDown() override {
        std::error_code ec;
        // The error is ignored so a failed removal cannot fail the test.
        fs::remove_all(parent_, ec);
    }

    void Provision(const PluginDigests& digests) {
        ProvisionPluginFolder(folder_, {kDmUrl, kDmregUrl}, digests, services_);
    }
    std::string PathOf(std::string_view file) const { return folder_ + std::string(file); }

    fs::path parent_;
    std::string folder_;
    ProvisionServices services_;
    std::map<std::string, std::string> served_;
    std::vector<std::string> fetched_;
};

// Digests that match both served bodies under FakeDigest.
const PluginDigests kMatching = {FakeDigest(kDmBody), FakeDigest(kDmregBody)};

}  // namespace

// Surrounding blanks are trimmed and capitals lowered; a space inside, a non-hex 'g', or 63 or 65
// digits give the empty string.
TEST(NormaliseDigestTest, AcceptsOnlySixtyFourHexDigits) {
    const std::string lower(64, 'a');
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {lower, lower},
        {std::string(64, 'A'), lower},
        {"  " + lower + " ", lower},
        {std::string(63, 'a'), ""},
        {std::string(65, 'a'), ""},
        {std::string(63, 'a') + "g", ""},
        {std::string(32, 'a') + " " + std::string(31, 'a'), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseDigest(c.text), c.expected) << c.text;
    }
}

// The file name is matched without regard to case but not to a trailing space; any other name,
// such as a cursor file or an empty one, gets the empty string.
TEST(ExpectedDigestForTest, KnowsOnlyTheTwoDlls) {
    const PluginDigests digests = {std::string(64, '1'), std::string(64, '2')};
    const struct {
        std::string_view file;
        std::string expected;
    } cases[] = {
        {"dm.dll", digests.dm}, {"DM.DLL", digests.dm}, {"dmreg.dll", digests.dmreg},
        {"dm.dll ", ""},        {"0.cur", ""},          {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpectedDigestFor(digests, c.file), c.expected) << c.file;
    }
}

TEST(VerifyDownloadTest, AcceptsOnlyABodyWithTheExpectedDigest) {
    // The matching digest for kDmBody written in capitals, to show that configured digests are
    // compared without regard to case.
    const std::string upper = [] {
        std::string d = FakeDigest("dm library");
        for (char& c : d) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return d;
    }();
    const struct {
        std::string body;
        std::string_view file;
        PluginDigests expected;
        bool accepted;
    } cases[] = {
        {kDmBody, "dm.dll", kMatching, true},
        {kDmregBody, "dmreg.dll", kMatching, true},
        {kDmBody, "dm.dll", {upper, ""}, true},             // configured in capitals
        {kDmBody, "dmreg.dll", kMatching, false},           // the other file's body
        {kDmBody + "x", "dm.dll", kMatching, false},        // altered body
        {kDmBody, "dm.dll", {"", kMatching.dmreg}, false},  // no digest for the file
        {kDmBody, "dm.dll", {"abc", ""}, false},            // not a digest
        {"", "dm.dll", {FakeDigest(""), ""}, false},        // an empty body never matches
        {kDmBody, "other.dll", kMatching, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerifyDownload(c.body, c.file, c.expected, FakeDigest), c.accepted)
            << c.body << " as " << c.file;
    }
    // A digest that cannot be computed accepts nothing.
    EXPECT_FALSE(
        VerifyDownload(kDmBody, "dm.dll", kMatching, [](std::string_view) { return std::string(); }));
    // Neither a digest function that returns nothing nor a value-initialised Sha256Function lets a
    // body through.
    EXPECT_FALSE(VerifyDownload(kDmBody, "dm.dll", kMatching, Sha256Function()));
}

// In these cases the added separator follows the folder's style: a backslash for the drive path, a
// slash for the other.
TEST(PluginFilePathTest, AddsASeparatorOnlyWhenMissing) {
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {"C:\\dmdll\\", "C:\\dmdll\\dm.dll"},
        {"C:\\dmdll", "C:\\dmdll\\dm.dll"},
        {"/tmp/dmdll/", "/tmp/dmdll/dm.dll"},
        {"/tmp/dmdll", "/tmp/dmdll/dm.dll"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PluginFilePath(c.folder, "dm.dll"), c.expected);
    }
}

TEST_F(PluginFolderFixture, CreatesTheFolderAndWritesTheCursorFilesByteExact) {
    // Empty digests: only the folder and the cursor files are expected.
    Provision({});
    ASSERT_TRUE(IsDirectoryAt(folder_));
    for (const CursorFile& cursor : CursorFiles()) {
        auto bytes = ReadWholeFile(PathOf(cursor.name));
        ASSERT_TRUE(bytes.has_value()) << cursor.name;
        EXPECT_EQ(*bytes,
                  std::string(reinterpret_cast<const char*>(cursor.bytes.data()), cursor.bytes.size()))
            << cursor.name;
    }
}

TEST_F(PluginFolderFixture, ReplacesChangedCursorFilesAtEveryRun) {
    Provision({});
    // The cursor files are rewritten on each run, so the damaged file gets its provisioned size
    // back.
    ASSERT_TRUE(WriteWholeFileAtomic(PathOf("3.cur"), "damaged"));
    Provision({});
    EXPECT_EQ(ReadWholeFile(PathOf("3.cur"))->size(), 326u);
}

TEST_F(PluginFolderFixture, FetchesNothingWithoutDigests) {
    Provision({});
    EXPECT_TRUE(fetched_.empty());
    EXPECT_FALSE(FileExistsAt(PathOf("dm.dll")));
    EXPECT_FALSE(FileExistsAt(PathOf("dmreg.dll")));
}

TEST_F(PluginFolderFixture, FetchesOnlyTheFilesThatHaveADigest) {
    // Only dmreg.dll has a digest, so only its URL is fetched.
    Provision({"", kMatching.dmreg});
    EXPECT_EQ(fetched_, std::vector<std::string>{kDmregUrl});
    EXPECT_FALSE(FileExistsAt(PathOf("dm.dll")));
    EXPECT_EQ(ReadWholeFile(PathOf("dmreg.dll")), kDmregBody);
}

TEST_F(PluginFolderFixture, WritesMatchingDownloadsThenNeverFetchesAgain) {
    Provision(kMatching);
    EXPECT_EQ(fetched_, (std::vector<std::string>{kDmUrl, kDmregUrl}));
    EXPECT_EQ(ReadWholeFile(PathOf("dm.dll")), kDmBody);
    EXPECT_EQ(ReadWholeFile(PathOf("dmreg.dll")), kDmregBody);

    fetched_.clear();
    // Both DLLs exist now, so nothing is fetched.
    Provision(kMatching);
    EXPECT_TRUE(fetched_.empty());
}

TEST_F(PluginFolderFixture, LeavesAFileMissingWhenItsDownloadFailsOrDoesNotMatch) {
    // One body no longer matches and the other is absent; neither file may be written.
    served_[kDmUrl] = "tampered library";
    served_.erase(kDmregUrl);  // fetch yields an empty body
    Provision(kMatching);
    EXPECT_FALSE(FileExistsAt(PathOf("dm.dll")));
    EXPECT_FALSE(FileExistsAt(PathOf("dmreg.dll")));

    // The next run tries both again and takes what now matches.
    served_[kDmUrl] = kDmBody;
    served_[kDmregUrl] = kDmregBody;
    fetched_.clear();
    Provision(kMatching);
    EXPECT_EQ(fetched_.size(), 2u);
    EXPECT_EQ(ReadWholeFile(PathOf("dm.dll")), kDmBody);
    EXPECT_EQ(ReadWholeFile(PathOf("dmreg.dll")), kDmregBody);
}

TEST_F(PluginFolderFixture, FetchesOnlyTheMissingDll) {
    Provision(kMatching);
    // Removing one DLL makes the next run fetch only that one.
    fs::remove(PathOf("dmreg.dll"));
    fetched_.clear();
    Provision(kMatching);
    EXPECT_EQ(fetched_, std::vector<std::string>{kDmregUrl});
}

TEST_F(PluginFolderFixture, KeepsAnExistingDllUntouched) {
    // Whatever sits there is not provisioning's to replace; loading it is
    // checked separately, right before it is loaded.
    EnsureDirectoryAt(folder_);
    // An existing dm.dll counts as present whatever its bytes, so only dmreg.dll is fetched.
    ASSERT_TRUE(WriteWholeFileAtomic(PathOf("dm.dll"), "someone else's"));
    Provision(kMatching);
    EXPECT_EQ(fetched_, std::vector<std::string>{kDmregUrl});
    EXPECT_EQ(ReadWholeFile(PathOf("dm.dll")), "someone else's");
}

TEST_F(PluginFolderFixture, SkipsADllWithoutAnAddress) {
    // dm.dll has a digest but no URL, so it is skipped and only dmreg.dll is fetched.
    ProvisionPluginFolder(folder_, {"", kDmregUrl}, kMatching, services_);
    EXPECT_EQ(fetched_, std::vector<std::string>{kDmregUrl});
}
