// What the two platforms' file parts share: path arithmetic and the
// functions built on their primitives.
#include "platform/file_io.h"

#include <limits>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& utf8Path) {
    return ReadWholeFile(utf8Path, std::numeric_limits<uint64_t>::max());
}

bool FileExistsAt(const std::string& utf8Path) { return FileFactsAt(utf8Path).has_value(); }

bool IsDirectoryAt(const std::string& utf8Path) {
    const auto facts = FileFactsAt(utf8Path);
    return facts && facts->isDirectory;
}

std::optional<uint64_t> FileSizeAt(const std::string& utf8Path) {
    const auto facts = FileFactsAt(utf8Path);
    if (!facts || facts->isDirectory) return std::nullopt;
    return facts->size;
}

bool EnsureDirectoryAt(const std::string& utf8Path) {
    if (utf8Path.empty()) return false;
    if (const auto facts = FileFactsAt(utf8Path)) return facts->isDirectory;
    // The parents first; each level only when it is missing, so the walk
    // stops at the first folder that exists.
    const std::string parent = ParentFolderOf(utf8Path);
    if (!parent.empty() && !EnsureDirectoryAt(parent)) return false;
    CreateDirectoryAt(utf8Path);  // another writer may have made it meanwhile
    return IsDirectoryAt(utf8Path);
}

std::string ParentFolderOf(std::string_view utf8Path) {
    size_t end = utf8Path.size();
    while (end > 0 && IsSeparator(utf8Path[end - 1])) --end;
    const bool driveRoot = end == 2 && utf8Path[1] == ':' && IsDriveLetter(utf8Path[0]);
    if (end == 0 || driveRoot) return {};  // a root has no parent
    const size_t separator = utf8Path.find_last_of("/\\", end - 1);
    if (separator == std::string_view::npos) return {};
    size_t parentEnd = separator;
    while (parentEnd > 0 && IsSeparator(utf8Path[parentEnd - 1])) --parentEnd;
    if (parentEnd == 0) return std::string(utf8Path.substr(0, 1));  // "/a" → "/"
    if (parentEnd == 2 && utf8Path[1] == ':' && IsDriveLetter(utf8Path[0])) {
        return std::string(utf8Path.substr(0, 3));  // "C:\a" → "C:\"
    }
    return std::string(utf8Path.substr(0, parentEnd));
}
