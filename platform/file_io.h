// Whole-file reads and writes and path tests on UTF-8 paths.
//
// Paths are UTF-8 texts on every platform; on Windows they reach the wide
// file functions, so folders with Chinese names work. Nothing here throws:
// failures come back as nullopt or false.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& utf8Path);

// Replaces the file's content with bytes. The bytes go to a temporary file
// beside it first, which is then renamed over it, so the file holds either
// its old content or the new one, never a part. False when that failed (the
// old file is then untouched).
bool WriteWholeFileAtomic(const std::string& utf8Path, std::string_view bytes);

// True when something (a file or a folder) exists at the path.
bool FileExistsAt(const std::string& utf8Path);

bool IsDirectoryAt(const std::string& utf8Path);

// Creates the folder with any missing parents; true when it exists afterwards.
bool EnsureDirectoryAt(const std::string& utf8Path);

// Gives the file (or folder) at `from` the path `to`; false, with nothing
// changed, when `to` exists already or the move failed.
bool RenameFileAt(const std::string& fromUtf8, const std::string& toUtf8);

// Removes the file; true when no file is at the path afterwards.
bool RemoveFileAt(const std::string& utf8Path);
