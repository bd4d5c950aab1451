// The file functions on Windows: the wide Win32 calls, UTF-16 only here at
// the edge.
#include "platform/file_io.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <limits>

#include "platform/scoped_win.h"

namespace {

// The wide form of a UTF-8 path; nullopt for a text that is no path (empty,
// not valid UTF-8, or with a NUL inside), which would otherwise name some
// other file.
std::optional<std::wstring> WidePath(const std::string& utf8Path) {
    if (utf8Path.empty() || utf8Path.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        utf8Path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const DWORD lastError = GetLastError();
    const int size = static_cast<int>(utf8Path.size());
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), size, nullptr, 0);
    std::optional<std::wstring> wide;
    if (n > 0) {
        wide.emplace(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), size, wide->data(), n);
    }
    SetLastError(lastError);
    return wide;
}

// A name the system gave back, as UTF-8.
std::string Utf8Name(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

bool IsDirectoryAttribute(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring& AppendDecimal(std::wstring& text, uint64_t value) {
    wchar_t digits[20];
    size_t n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) text += digits[--n];
    return text;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A temporary file beside `target`, in the same folder so that the rename
// stays within one volume, created new (never an existing one) and open for
// writing; its name goes to `tempPath`.
ScopedHandle CreateTemporaryBeside(const std::wstring& target, std::wstring& tempPath) {
    // The process, the thread and the clock make the name; CREATE_NEW refuses
    // it should it be taken all the same, and the next try differs.
    LARGE_INTEGER tick{};
    QueryPerformanceCounter(&tick);
    std::wstring stamp = target;
    for (const uint64_t part : {uint64_t{GetCurrentProcessId()}, uint64_t{GetCurrentThreadId()},
                                static_cast<uint64_t>(tick.QuadPart)}) {
        AppendDecimal(stamp += L'.', part);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = stamp;
        AppendDecimal(tempPath += L'.', static_cast<uint64_t>(attempt)) += L".tmp";
        ScopedHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    tempPath.clear();
    return ScopedHandle();
}

// The file's bytes when they are no more than maxBytes.
std::optional<std::string> ReadUpTo(const std::string& utf8Path, uint64_t maxBytes) {
    const auto path = WidePath(utf8Path);
    if (!path) return std::nullopt;
    // Others may go on reading and writing; a folder does not open without
    // FILE_FLAG_BACKUP_SEMANTICS, so it is refused here.
    ScopedHandle file(CreateFileW(path->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return std::nullopt;
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) return std::nullopt;
    if (static_cast<uint64_t>(size.QuadPart) > std::numeric_limits<size_t>::max() / 2) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[64 * 1024];
    while (true) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        if (bytes.size() + uint64_t{got} > maxBytes) return std::nullopt;  // grew meanwhile
        bytes.append(buffer, got);
    }
    return bytes;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& utf8Path, uint64_t maxBytes) {
    try {
        return ReadUpTo(utf8Path, maxBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // too large for the memory left: not readable
    }
}

bool WriteWholeFileAtomic(const std::string& utf8Path, std::string_view bytes) {
    const auto target = WidePath(utf8Path);
    if (!target || target->back() == L'\\' || target->back() == L'/') return false;
    std::wstring tempPath;
    ScopedHandle file = CreateTemporaryBeside(*target, tempPath);
    if (!file) return false;
    // The bytes reach the disk before the name moves, so a crash or a power
    // cut leaves the old file or the whole new one.
    bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    written = CloseHandle(file.Release()) && written;
    if (written &&
        MoveFileExW(tempPath.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD error = GetLastError();
    DeleteFileW(tempPath.c_str());
    SetLastError(error);
    return false;
}

bool CreateDirectoryAt(const std::string& utf8Path) {
    const auto path = WidePath(utf8Path);
    return path && CreateDirectoryW(path->c_str(), nullptr);
}

std::optional<FileFacts> FileFactsAt(const std::string& utf8Path) {
    const auto path = WidePath(utf8Path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!path || !GetFileAttributesExW(path->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FileFacts facts;
    facts.isDirectory = IsDirectoryAttribute(data.dwFileAttributes);
    if (!facts.isDirectory) facts.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    facts.modified = static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                          data.ftLastWriteTime.dwLowDateTime);
    return facts;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& utf8Path) {
    if (!IsDirectoryAt(utf8Path)) return std::nullopt;
    const bool endsInSeparator = utf8Path.back() == '\\' || utf8Path.back() == '/';
    const auto pattern = WidePath(endsInSeparator ? utf8Path + "*" : utf8Path + "\\*");
    if (!pattern) return std::nullopt;
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // An empty folder (a drive's root has not even "." and "..").
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
        return std::nullopt;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back({Utf8Name(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!complete) return std::nullopt;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool RemoveFileAt(const std::string& utf8Path) {
    const auto path = WidePath(utf8Path);
    if (!path) return false;
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (IsDirectoryAttribute(attributes)) return false;
    return DeleteFileW(path->c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool RenameFileAt(const std::string& fromUtf8Path, const std::string& toUtf8Path) {
    const auto from = WidePath(fromUtf8Path);
    const auto to = WidePath(toUtf8Path);
    if (!from || !to) return false;
    const DWORD attributes = GetFileAttributesW(from->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || IsDirectoryAttribute(attributes)) return false;
    return MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
