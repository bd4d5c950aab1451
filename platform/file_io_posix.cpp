// The file functions of the portable build (its tests and fuzzers), on the
// POSIX calls; UTF-8 paths are the system's own there.
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

// A descriptor closed when it goes out of scope.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd() {
        if (fd_ >= 0) close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now; false when closing reported an error (a lost write).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// A path the system can take: not empty, no NUL inside.
bool Usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried; a return of 0 counts as failure, so the loop cannot
        // spin without progress.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file's bytes when they are no more than maxBytes.
std::optional<std::string> ReadUpTo(const std::string& utf8Path, uint64_t maxBytes) {
    if (!Usable(utf8Path)) return std::nullopt;
    ScopedFd file(open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return std::nullopt;
    struct stat facts {};
    if (fstat(file.Get(), &facts) != 0 || S_ISDIR(facts.st_mode)) return std::nullopt;
    // The size from fstat refuses an oversized file before any byte is read or allocated; a
    // reported size of 0 leaves the limit to the read loop's per-chunk check.
    if (facts.st_size > 0 && static_cast<uint64_t>(facts.st_size) > maxBytes) return std::nullopt;
    std::string bytes;
    if (facts.st_size > 0) bytes.reserve(static_cast<size_t>(facts.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        if (bytes.size() + static_cast<uint64_t>(got) > maxBytes) return std::nullopt;  // grew meanwhile
        bytes.append(buffer, static_cast<size_t>(got));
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
    // A path ending in '/' is refused because the temporary name would then become a hidden entry
    // inside that folder.
    if (!Usable(utf8Path) || utf8Path.back() == '/') return false;
    // A name of its own per write, so two writers never share a temporary
    // file; O_EXCL refuses a name that is taken.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[64];
        // For example, process 42 at 5 s on the monotonic clock, on its first attempt, writes
        // beside the file as ".42.5000000000.0.tmp"; only EEXIST leads to another attempt, and any
        // other error ends the write.
        std::snprintf(suffix, sizeof suffix, ".%ld.%lld.%d.tmp", static_cast<long>(getpid()),
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, attempt);
        temp = utf8Path + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    ScopedFd file(fd);
    if (file.Get() < 0) return false;
    // The bytes must reach the disk and the descriptor must close without error before the rename;
    // the chain stops at the first failure, so the rename never exposes a partial file.
    const bool written = WriteAll(file.Get(), bytes) && fsync(file.Get()) == 0 && file.Close();
    if (written && rename(temp.c_str(), utf8Path.c_str()) == 0) return true;
    // Each failure after the temporary file was created removes it again.
    unlink(temp.c_str());
    return false;
}

bool CreateDirectoryAt(const std::string& utf8Path) {
    // mkdir fails when anything already exists at the path, so false can also mean the folder was
    // already there; the process's umask reduces the mode.
    return Usable(utf8Path) && mkdir(utf8Path.c_str(), 0777) == 0;
}

std::optional<FileFacts> FileFactsAt(const std::string& utf8Path) {
    struct stat facts {};
    // stat follows symbolic links, so a link reports its target's kind, size and time.
    if (!Usable(utf8Path) || stat(utf8Path.c_str(), &facts) != 0) return std::nullopt;
    FileFacts result;
    result.isDirectory = S_ISDIR(facts.st_mode);
    result.size = result.isDirectory || facts.st_size < 0 ? 0 : static_cast<uint64_t>(facts.st_size);
    result.modified = static_cast<int64_t>(facts.st_mtim.tv_sec) * 1000000000LL + facts.st_mtim.tv_nsec;
    return result;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& utf8Path) {
    if (!Usable(utf8Path)) return std::nullopt;
    DIR* folder = opendir(utf8Path.c_str());
    if (folder == nullptr) return std::nullopt;
    std::vector<FolderEntry> entries;
    // A slash is added only when it is missing, so each name joins the folder's path as "a/b".
    const std::string prefix = utf8Path.back() == '/' ? utf8Path : utf8Path + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // When the file system gives no type, or the entry is a link, stat on the full path
        // decides: a link to a folder lists as a folder, and a broken link lists as a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat facts {};
            isDirectory = stat((prefix + name).c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
        }
        entries.push_back({name, isDirectory});
    }
    closedir(folder);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool RemoveFileAt(const std::string& utf8Path) {
    if (!Usable(utf8Path)) return false;
    struct stat facts {};
    // lstat looks at the entry itself, so a link is removed rather than its target, and a link to
    // a folder is not refused; a missing entry counts as removed.
    if (lstat(utf8Path.c_str(), &facts) != 0) return errno == ENOENT;
    if (S_ISDIR(facts.st_mode)) return false;
    // ENOENT here means something else removed the file first, which still leaves it gone.
    return unlink(utf8Path.c_str()) == 0 || errno == ENOENT;
}

bool RenameFileAt(const std::string& fromUtf8Path, const std::string& toUtf8Path) {
    if (!Usable(fromUtf8Path) || !Usable(toUtf8Path)) return false;
    struct stat facts {};
    // stat follows links, so a link to a folder is refused too; rename itself fails when the
    // target is a folder and replaces a file there in one step.
    if (stat(fromUtf8Path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) return false;
    return rename(fromUtf8Path.c_str(), toUtf8Path.c_str()) == 0;
}
