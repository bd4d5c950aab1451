// SHA-256 through the Windows CNG API, and loading a DLL only when its bytes
// have an expected digest.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits; the
// empty text when CNG cannot compute it.
std::string Sha256Hex(std::string_view bytes);

// Loads the DLL at the path (UTF-8) only when the SHA-256 of its bytes equals
// `expectedDigest` (hexadecimal, any letter case). The file is opened so that
// nobody can write, rename or delete it, hashed through that same handle, and
// loaded while the handle is still held, so the bytes that run are the bytes
// that were checked. Its own imports are looked up in the system folder only,
// never beside it. Null (and nothing loaded) when the digest is empty or does
// not match, or the file cannot be opened exclusively of writers.
HMODULE LoadLibraryIfDigestMatches(const std::string& utf8Path, std::string_view expectedDigest);
