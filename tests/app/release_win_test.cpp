// The released program as a user gets it. scripts/check_package unpacks each
// release archive and names its tessel.exe in TESSEL_PACKAGED_EXE; without
// it these tests are skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/text_win.h"
#include "resources/resource_ids.h"
#include "tests/support/gui_win.h"

namespace fs = std::filesystem;

namespace {

fs::path PackagedExe() {
    const wchar_t* path = _wgetenv(L"TESSEL_PACKAGED_EXE");
    return path ? fs::path(path) : fs::path();
}

#define REQUIRE_PACKAGED_EXE(exe)                                               \
    const fs::path exe = PackagedExe();                                         \
    if (exe.empty()) GTEST_SKIP() << "TESSEL_PACKAGED_EXE names no executable"; \
    ASSERT_TRUE(fs::exists(exe)) << exe.string()

// The icon holds its own image for each size a window shows at 100 % and
// 150 % (small and large), so Windows never scales one.
TEST(PackagedProgram, CarriesItsIconAtTheSizesWindowsShows) {
    REQUIRE_PACKAGED_EXE(exe);
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(TESSEL_ICON_APP), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr) << "no application icon";
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
    for (int size : {16, 24, 32, 48, 72}) {
        SCOPED_TRACE(size);
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(icon, nullptr);
        auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, icon)));
        EXPECT_EQ(header->biWidth, size);
        EXPECT_EQ(header->biHeight, 2 * size);
        EXPECT_EQ(header->biBitCount, 32);
    }
    FreeLibrary(module);
}

std::string VersionString(const std::string& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\080404B0\\" + std::wstring(name);
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return {};
    return ToUtf8(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST(PackagedProgram, CarriesItsVersion) {
    REQUIRE_PACKAGED_EXE(exe);
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(TESSEL_VERSION_MINOR, TESSEL_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(VersionString(block, L"ProductName"), kProductName);
    EXPECT_EQ(VersionString(block, L"FileVersion"), kVersion);
    EXPECT_EQ(VersionString(block, L"ProductVersion"), kVersion);
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), "tessel.exe");
    EXPECT_EQ(VersionString(block, L"LegalCopyright").rfind("Copyright ©", 0), 0u);
    EXPECT_NE(VersionString(block, L"FileDescription").find("Tessel"), std::string::npos);
}

// Started from a folder of its own with an empty temporary folder, as after
// unpacking on a clean machine: it needs nothing else, shows its window
// and ends with code 0 when the window is closed. (Its class icons are
// checked in process below: Wine does not read another process's class.)
TEST(PackagedProgram, RunsFromAFreshFolderAndExitsWithZero) {
    REQUIRE_PACKAGED_EXE(exe);
    TempFolder folder;
    TempFolder temp;
    const fs::path copy = folder.FsPath() / L"tessel.exe";
    ASSERT_TRUE(fs::copy_file(exe, copy));
    PROCESS_INFORMATION process = StartProgram(copy, temp.Path());
    ASSERT_NE(process.hProcess, nullptr) << "tessel.exe could not be started";

    HWND main = WaitForProcessWindow(process.dwProcessId, L"TesselMainWindow", 20000);
    EXPECT_NE(main, nullptr) << "MainWindow did not appear";
    if (main) {
        EXPECT_EQ(GetWindowTextUtf8(main).rfind(std::string(kProductName) + " " + kVersion + " ", 0), 0u);
        EXPECT_TRUE(fs::exists(temp.FsPath() / L"tessel.json"));
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 99;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return 0;
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return colour.bmWidth;
}

// The main window's class carries both icons, each loaded at the size the
// system uses for it (which grows with the screen's scale).
TEST(MainWindowIcon, ClassHasTheSmallAndTheLargeIconAtTheSystemSizes) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    auto small = reinterpret_cast<HICON>(GetClassLongPtrW(session.Main(), GCLP_HICONSM));
    auto large = reinterpret_cast<HICON>(GetClassLongPtrW(session.Main(), GCLP_HICON));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(IconWidth(small), GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(IconWidth(large), GetSystemMetrics(SM_CXICON));
}

}  // namespace
