#include "platform/sha256_win.h"

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <climits>

#include "platform/ascii_text.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"

namespace {

constexpr size_t kSha256Bytes = 32;
// No DLL of the plug-in comes near this; a larger file is not read at all.
constexpr LONGLONG kLargestCheckedFile = 256LL * 1024 * 1024;

bool NtSuccess(NTSTATUS status) { return status >= 0; }

// BCryptHash, the one-call form, exists from Windows 10 on; earlier systems
// take the create / hash data / finish route of the same provider.
using BCryptHashFunction = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, PUCHAR, ULONG, PUCHAR, ULONG);

BCryptHashFunction FindBCryptHash() {
    HMODULE bcrypt = GetModuleHandleW(L"bcrypt.dll");
    if (bcrypt == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<BCryptHashFunction>(
        reinterpret_cast<void*>(GetProcAddress(bcrypt, "BCryptHash")));
}

// Feeds the bytes to the hash in pieces a ULONG can count.
bool HashInPieces(BCRYPT_ALG_HANDLE algorithm, std::string_view bytes,
                  std::array<UCHAR, kSha256Bytes>& digest) {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!NtSuccess(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
        return false;
    }
    bool ok = true;
    while (ok && !bytes.empty()) {
        ULONG piece = static_cast<ULONG>(std::min<size_t>(bytes.size(), ULONG_MAX / 2));
        ok = NtSuccess(
            BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), piece, 0));
        bytes.remove_prefix(piece);
    }
    ok = ok && NtSuccess(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    BCryptDestroyHash(hash);
    return ok;
}

std::string ToHex(const std::array<UCHAR, kSha256Bytes>& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (UCHAR b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// The whole content through the handle; false when it cannot be read
// completely.
bool ReadAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > kLargestCheckedFile) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (!ReadFile(file, bytes.data() + done, want, &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!NtSuccess(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return {};
    }
    std::array<UCHAR, kSha256Bytes> digest{};
    bool ok = false;
    BCryptHashFunction oneCall = FindBCryptHash();
    if (oneCall != nullptr && bytes.size() <= ULONG_MAX) {
        ok = NtSuccess(
            oneCall(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                    static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size())));
    } else {
        ok = HashInPieces(algorithm, bytes, digest);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok ? ToHex(digest) : std::string();
}

HMODULE LoadLibraryIfDigestMatches(const std::string& utf8Path, std::string_view expectedDigest) {
    if (expectedDigest.empty()) {
        return nullptr;
    }
    std::wstring path = ToWide(utf8Path);
    // Sharing read only: while this handle is open nobody can change, rename
    // or delete the file, yet the loader may still open it to map it.
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return nullptr;
    }
    std::string bytes;
    if (!ReadAll(file.Get(), bytes) || !EqualsIgnoringAsciiCase(Sha256Hex(bytes), expectedDigest)) {
        return nullptr;
    }
    // Once mapped, the image cannot be overwritten either, so the handle may
    // go when this returns.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
