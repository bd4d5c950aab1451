// The manifest embedded in the built program declares how it stands to
// display scaling: per-monitor-v2 where Windows knows it, per-monitor and
// system awareness as fallbacks.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/scoped_win.h"

namespace {

std::string EmbeddedManifest(const std::filesystem::path& program) {
    ScopedModule module(LoadLibraryExW(program.wstring().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) {
        return {};
    }
    HRSRC found = FindResourceW(module.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    HGLOBAL loaded = found ? LoadResource(module.Get(), found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        return {};
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(module.Get(), found));
}

// The text of the element `name` in namespace `xmlns`, or "<missing>".
std::string ElementText(const std::string& xml, const std::string& name, const std::string& xmlns) {
    const std::string open = "<" + name + " xmlns=\"" + xmlns + "\">";
    const size_t start = xml.find(open);
    const size_t end = xml.find("</" + name + ">", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "<missing>";
    }
    return xml.substr(start + open.size(), end - start - open.size());
}

TEST(Manifest, DeclaresPerMonitorV2AwarenessWithPerMonitorAndSystemFallbacks) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string manifest = EmbeddedManifest(std::filesystem::path(self).parent_path() / L"tessel.exe");
    ASSERT_FALSE(manifest.empty()) << "tessel.exe carries no manifest";

    // Windows 10 1607 on reads the first value it knows of this list.
    EXPECT_EQ(ElementText(manifest, "dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"),
              "PerMonitorV2, PerMonitor, System");
    // Earlier systems read this one: per monitor on 8.1, system-aware before.
    EXPECT_EQ(ElementText(manifest, "dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"),
              "true/pm");
}

}  // namespace
