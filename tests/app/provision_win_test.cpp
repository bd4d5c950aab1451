/*
 * Exercises provisioning against real services: a local HTTP server that serves two DLL bodies, a
 * real HTTP fetch and the Windows SHA-256. ProvisionPluginFolder is checked to create the folder
 * and write the cursor files, to download a DLL only when it has a digest and write it only when
 * the body matches, and to fetch nothing once the files exist. ProvisionPlugin is checked to take
 * its folder and addresses from the globals, which the test swaps and then restores.
 * VerifiedLoadTest copies a system DLL and checks that LoadLibraryIfDigestMatches loads it only
 * for its own digest and not while the file is open for writing.
 */
#include "app/provision_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/globals.h"
#include "app/provisioning.h"
#include "net/http_fetch.h"
#include "platform/file_io.h"
#include "platform/sha256_win.h"
#include "platform/text_win.h"
#include "resources/cursor_files.h"
#include "tests/net/local_http_server_win.h"
#include "tests/support/gui_win.h"

namespace fs = std::filesystem;

namespace {

// The explicit lengths keep the embedded zero bytes, where a plain literal would end the string;
// 17 and 19 are the full lengths of the two literals.
const std::string kDmBody("MZ dm library \x00\x01\x02", 17);
const std::string kDmregBody("MZ loader library \xFF", 19);

// Serves /dm.dll and /dmreg.dll; anything else is 404.
class DllServer {
public:
    DllServer()
        : server_([](const ReceivedRequest& r) -> ServerReply {
              // Each DllServer owns its own server, so the request count starts at zero in every
              // test.
              if (r.target == "/dm.dll") return HttpReply(200, "OK", kDmBody);
              if (r.target == "/dmreg.dll") return HttpReply(200, "OK", kDmregBody);
              return HttpReply(404, "Not Found", "");
          }) {}
    // Each URL names the one path the handler serves for that file.
    PluginSources Sources() const { return {server_.Url("/dm.dll"), server_.Url("/dmreg.dll")}; }
    // Counts every request received, including any answered with 404.
    size_t RequestCount() const { return server_.Requests().size(); }

private:
    LocalHttpServer server_;
};

// Pairs the real fetch with the real digest, in the order ProvisionServices takes them.
ProvisionServices RealServices() {
    return {[](const std::string& url) { return HttpFetch(url); }, Sha256Hex};
}

std::string Bytes(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ExpectCursorFilesIn(const std::string& folder) {
    for (const CursorFile& cursor : CursorFiles()) {
        // ReadWholeFile yields an optional, so a missing file also fails the comparison; folder
        // must end in a separator, since the name is appended directly.
        EXPECT_EQ(ReadWholeFile(folder + std::string(cursor.name)), Bytes(cursor.bytes)) << cursor.name;
    }
}

}  // namespace

TEST(Sha256HexTest, GivesTheStandardDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // The million-byte case runs the digest over many blocks, not just one.
        EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    }
}

TEST(ProvisionPluginFolderTest, WritesTheCursorFilesAndFetchesNothingWithoutDigests) {
    TempFolder temp;
    DllServer server;
    // The folder does not exist yet, so provisioning must create it.
    const std::string folder = temp.Path() + "dmdll\\";  // not there yet

    ProvisionPluginFolder(folder, server.Sources(), {}, RealServices());

    EXPECT_TRUE(IsDirectoryAt(folder));
    ExpectCursorFilesIn(folder);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(FileExistsAt(folder + "dm.dll"));
    EXPECT_FALSE(FileExistsAt(folder + "dmreg.dll"));
}

TEST(ProvisionPluginFolderTest, WritesMatchingDownloadsOnceAndFetchesNothingTheSecondTime) {
    TempFolder temp;
    DllServer server;
    const std::string folder = temp.Path();
    const PluginDigests digests = {Sha256Hex(kDmBody), Sha256Hex(kDmregBody)};

    ProvisionPluginFolder(folder, server.Sources(), digests, RealServices());
    // One request per DLL.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(ReadWholeFile(folder + "dm.dll"), kDmBody);
    EXPECT_EQ(ReadWholeFile(folder + "dmreg.dll"), kDmregBody);

    // Both DLLs now exist, so the second run sends no request and the cursor files are still in
    // place.
    ProvisionPluginFolder(folder, server.Sources(), digests, RealServices());
    EXPECT_EQ(server.RequestCount(), 2u);
    ExpectCursorFilesIn(folder);
}

TEST(ProvisionPluginFolderTest, WritesNothingForADownloadThatDoesNotMatch) {
    TempFolder temp;
    DllServer server;
    const std::string folder = temp.Path();
    // dm.dll is expected to be something else than what the server sends.
    const PluginDigests digests = {Sha256Hex(kDmBody + "x"), Sha256Hex(kDmregBody)};

    ProvisionPluginFolder(folder, server.Sources(), digests, RealServices());

    // The mismatching body is still downloaded; only its write is refused.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_FALSE(FileExistsAt(folder + "dm.dll"));
    EXPECT_EQ(ReadWholeFile(folder + "dmreg.dll"), kDmregBody);
}

TEST(ProvisionPluginTest, UsesThePluginFolderAndAddressesOfTheGlobals) {
    // Builds with configured digests are skipped, because ProvisionPlugin would then fetch against
    // those digests.
    if (!ConfiguredPluginDigests().dm.empty() || !ConfiguredPluginDigests().dmreg.empty()) {
        GTEST_SKIP() << "this build accepts configured plug-in DLLs";
    }
    TempFolder temp;
    DllServer server;
    // folders and settings are process-wide globals; they are saved here and put back at the end
    // so later tests see them unchanged.
    const Folders savedFolders = folders;
    const AppSettings savedSettings = settings;
    folders.pluginFolder = temp.Path();
    settings.damo.dmUrl = server.Sources().dmUrl;
    settings.damo.dmregUrl = server.Sources().dmregUrl;

    ProvisionPlugin();

    ExpectCursorFilesIn(temp.Path());
    // Without configured digests nothing unverifiable is fetched or written.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(FileExistsAt(temp.Path() + "dm.dll"));
    EXPECT_FALSE(FileExistsAt(temp.Path() + "dmreg.dll"));
    folders = savedFolders;
    settings = savedSettings;
}

TEST(ProvisionPluginFolderTest, WrittenCursorFilesLoadWithTheirHotSpots) {
    TempFolder temp;
    // Empty sources and digests, so only the cursor files are written.
    ProvisionPluginFolder(temp.Path(), {}, {}, RealServices());
    const POINT hotSpots[] = {{2, 4}, {15, 16}, {16, 16}, {16, 16}, {16, 16}, {15, 16}};
    for (int i = 0; i < kCursorFileCount; ++i) {
        SCOPED_TRACE(i);
        // The cursor files are named by index, from 0.cur up to kCursorFileCount minus one.
        std::wstring path = ToWide(temp.Path() + std::to_string(i) + ".cur");
        HCURSOR cursor = LoadCursorFromFileW(path.c_str());
        ASSERT_NE(cursor, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        // fIcon false means the file loaded as a cursor, which carries a hot spot.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, static_cast<DWORD>(hotSpots[i].x));
        EXPECT_EQ(info.yHotspot, static_cast<DWORD>(hotSpots[i].y));
        // GetIconInfo hands back bitmaps that the caller must delete.
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DestroyCursor(cursor);
    }
}

// A real DLL to load: a copy of a small system DLL under a name of its own.
class VerifiedLoadTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        path_ = temp_.Path() + "tessel-check.dll";
        std::error_code ec;
        // A copy under its own name in the temp folder, so the test can open it for writing
        // without touching the system file.
        fs::copy_file(fs::path(system) / L"msimg32.dll", temp_.FsPath() / L"tessel-check.dll", ec);
        ASSERT_FALSE(ec) << ec.message();
        // The digest of the copy's own bytes; a length of 64 confirms a full hex digest.
        digest_ = Sha256Hex(*ReadWholeFile(path_));
        ASSERT_EQ(digest_.size(), 64u);
    }

    TempFolder temp_;
    std::string path_;
    std::string digest_;
};

TEST_F(VerifiedLoadTest, LoadsOnlyWhenTheDigestMatches) {
    std::string upper = digest_;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::string other = digest_;
    // Changes only the first digit, '0' to '1' and anything else to '0', so other differs from
    // digest_ in exactly one place.
    other[0] = other[0] == '0' ? '1' : '0';
    const struct {
        std::string digest;
        bool loaded;
    } cases[] = {{digest_, true}, {upper, true}, {other, false}, {"", false}, {digest_.substr(1), false}};
    for (const auto& c : cases) {
        HMODULE module = LoadLibraryIfDigestMatches(path_, c.digest);
        EXPECT_EQ(module != nullptr, c.loaded) << c.digest;
        // Each loaded module is freed so the next case starts from an unloaded file.
        if (module) FreeLibrary(module);
    }
    // A missing file loads nothing, even with a well-formed digest.
    EXPECT_EQ(LoadLibraryIfDigestMatches(temp_.Path() + "absent.dll", digest_), nullptr);
}

TEST_F(VerifiedLoadTest, LoadsNothingWhileSomeoneMayWriteTheFile) {
    // Keeps a read-write handle open on the DLL while the load is tried.
    HANDLE writer =
        CreateFileW(ToWide(path_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadLibraryIfDigestMatches(path_, digest_), nullptr);
    CloseHandle(writer);
    // Once the writer's handle is closed, the same digest loads the file.
    HMODULE module = LoadLibraryIfDigestMatches(path_, digest_);
    EXPECT_NE(module, nullptr);
    if (module) FreeLibrary(module);
}
