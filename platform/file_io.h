// Files and folders on UTF-8 paths.
//
// Paths are UTF-8 texts on every platform; on Windows they reach the wide
// file functions, so folders with Chinese names work (a path that is not
// valid UTF-8 names no file there). Either separator works on Windows.
// Nothing here throws: failures come back as nullopt or false.
//
// The program reads and writes every file through these functions, not the
// C++ streams or std::filesystem: the Windows part (file_io_win.cpp) calls
// the Win32 file functions and the portable build's part (file_io_posix.cpp)
// the POSIX ones, which keeps the library's locale and stream code out of the
// executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& utf8Path);

// As above, but also nullopt when the file holds more than maxBytes, which
// are then never read nor allocated.
std::optional<std::string> ReadWholeFile(const std::string& utf8Path, uint64_t maxBytes);

// Replaces the file's content with bytes. The bytes go to a temporary file
// beside it first, which is flushed to the disk and then renamed over it, so
// the file holds either its old content or the new one, never a part. False
// when that failed (the old file is then untouched and no temporary file is
// left).
bool WriteWholeFileAtomic(const std::string& utf8Path, std::string_view bytes);

// True when something (a file or a folder) exists at the path.
bool FileExistsAt(const std::string& utf8Path);

bool IsDirectoryAt(const std::string& utf8Path);

// Creates the folder with any missing parents; true when it exists afterwards.
bool EnsureDirectoryAt(const std::string& utf8Path);

// Creates one folder in a folder that exists; true when it was created now.
bool CreateDirectoryAt(const std::string& utf8Path);

// What the program asks of a file before it reads it.
struct FileFacts {
    bool isDirectory = false;
    uint64_t size = 0;  // bytes; 0 for a folder
    // The last write time in the platform's own ticks: only compared for
    // equality, to notice that a file was written since it was read.
    int64_t modified = 0;
};

// nullopt when nothing is at the path.
std::optional<FileFacts> FileFactsAt(const std::string& utf8Path);

// The size of the file; nullopt for a folder or when nothing is there.
std::optional<uint64_t> FileSizeAt(const std::string& utf8Path);

struct FolderEntry {
    std::string name;  // UTF-8, without the folder
    bool isDirectory = false;
};

// The files and folders in a folder, without "." and "..", sorted by name
// (byte order of the UTF-8 names). nullopt when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& utf8Path);

// Deletes a file (not a folder). True when it is gone afterwards, also when
// it was never there.
bool RemoveFileAt(const std::string& utf8Path);

// Moves a file to another name in the same volume, replacing a file that is
// there already (never a folder). False when it could not be moved; both
// files are then as they were.
bool RenameFileAt(const std::string& fromUtf8Path, const std::string& toUtf8Path);

// The path with the last part taken off: "C:\\a\\b.txt" → "C:\\a",
// "/a/b/" → "/a". Empty when there is no folder part ("b.txt"), and the root
// itself for the root's children ("C:\\", "/").
std::string ParentFolderOf(std::string_view utf8Path);
