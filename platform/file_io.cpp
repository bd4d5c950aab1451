#include "platform/file_io.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The path for a UTF-8 text. Building it from char8_t makes the Windows
// build decode UTF-8 rather than the ANSI code page. nullopt for a text the
// platform cannot take as a path (such as invalid UTF-8 on Windows).
std::optional<fs::path> PathFromUtf8(const std::string& utf8Path) {
    if (utf8Path.empty()) return std::nullopt;
    try {
        return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& utf8Path) {
    const auto path = PathFromUtf8(utf8Path);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*path, ec)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool WriteWholeFileAtomic(const std::string& utf8Path, std::string_view bytes) {
    const auto path = PathFromUtf8(utf8Path);
    if (!path || !path->has_filename()) return false;
    // A name of its own per write, so two writers never share a temporary file.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path temp = *path;
    temp += ".";
    temp += std::to_string(stamp);
    temp += ".tmp";
    bool written;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        written = !out.fail();
    }
    std::error_code ec;
    if (written) {
        fs::rename(temp, *path, ec);
        if (!ec) return true;
    }
    fs::remove(temp, ec);
    return false;
}

bool FileExistsAt(const std::string& utf8Path) {
    const auto path = PathFromUtf8(utf8Path);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

bool IsDirectoryAt(const std::string& utf8Path) {
    const auto path = PathFromUtf8(utf8Path);
    std::error_code ec;
    return path && fs::is_directory(*path, ec);
}

bool EnsureDirectoryAt(const std::string& utf8Path) {
    const auto path = PathFromUtf8(utf8Path);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(*path, ec);
    return fs::is_directory(*path, ec);
}

bool RenameFileAt(const std::string& fromUtf8, const std::string& toUtf8) {
    const auto from = PathFromUtf8(fromUtf8);
    const auto to = PathFromUtf8(toUtf8);
    if (!from || !to) return false;
    std::error_code ec;
    if (fs::exists(*to, ec)) return false;
    fs::rename(*from, *to, ec);
    return !ec;
}

bool RemoveFileAt(const std::string& utf8Path) {
    const auto path = PathFromUtf8(utf8Path);
    if (!path) return false;
    std::error_code ec;
    if (fs::is_directory(*path, ec)) return false;
    fs::remove(*path, ec);
    return !fs::exists(*path, ec);
}
