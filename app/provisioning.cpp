/*
 * Prepares the plug-in folder at start. The folder is created if needed and the cursor files are
 * written every time. Each DLL is fetched only when missing, and written only when the fetched
 * bytes match a configured digest. The configured digests and each computed hash pass through the
 * same normalising step, 64 lower-case hexadecimal digits, so spacing or letter case never causes
 * a mismatch. Anything malformed becomes empty, and every check treats an empty digest as none.
 */
#include "app/provisioning.h"

#include "platform/ascii_text.h"
#include "platform/file_io.h"
#include "resources/cursor_files.h"

// Set by the build from the CMake cache variables of the same names; a build
// outside CMake knows no digests and so fetches and loads no plug-in DLL.
#ifndef TESSEL_DM_DLL_SHA256
#define TESSEL_DM_DLL_SHA256 ""
#endif
#ifndef TESSEL_DMREG_DLL_SHA256
#define TESSEL_DMREG_DLL_SHA256 ""
#endif

namespace {

// A SHA-256 digest is 32 bytes, written as 64 hexadecimal digits.
constexpr size_t kDigestHexDigits = 64;

// Only lower-case letters pass, because NormaliseDigest lowers each character before testing it.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// One DLL: fetched only while missing, and only when a digest can vouch for
// the download.
void ProvisionDll(const std::string& pluginFolder, std::string_view file, const std::string& url,
                  const PluginDigests& digests, const ProvisionServices& services) {
    std::string path = PluginFilePath(pluginFolder, file);
    if (FileExistsAt(path)) {
        return;
    }
    // An existing file is neither fetched nor checked again here. Nothing is requested without a
    // digest to judge the reply.
    if (ExpectedDigestFor(digests, file).empty() || url.empty() || !services.fetch) {
        return;
    }
    std::string body = services.fetch(url);
    // A failed fetch gives an empty body, which VerifyDownload rejects, so nothing is written.
    if (VerifyDownload(body, file, digests, services.sha256)) {
        WriteWholeFileAtomic(path, body);
    }
}

}  // namespace

PluginDigests ConfiguredPluginDigests() {
    return {NormaliseDigest(TESSEL_DM_DLL_SHA256), NormaliseDigest(TESSEL_DMREG_DLL_SHA256)};
}

std::string NormaliseDigest(std::string_view text) {
    // Only ASCII spaces are trimmed. Sixty-four digits with spaces around them pass, but with a
    // trailing newline the text has 65 characters and comes back empty.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (text.size() != kDigestHexDigits) {
        return {};
    }
    std::string digest;
    digest.reserve(kDigestHexDigits);
    for (char c : text) {
        char lower = AsciiLower(c);
        if (!IsHexDigit(lower)) {
            return {};
        }
        digest += lower;
    }
    return digest;
}

std::string_view ExpectedDigestFor(const PluginDigests& digests, std::string_view file) {
    if (EqualsIgnoringAsciiCase(file, kPluginDllFile)) {
        return digests.dm;
    }
    if (EqualsIgnoringAsciiCase(file, kPluginLoaderFile)) {
        return digests.dmreg;
    }
    return {};
}

bool VerifyDownload(std::string_view body, std::string_view file, const PluginDigests& expected,
                    const Sha256Function& sha256) {
    // The expected digest is normalised again, because callers may build PluginDigests by hand
    // instead of using ConfiguredPluginDigests.
    std::string want = NormaliseDigest(ExpectedDigestFor(expected, file));
    if (body.empty() || want.empty() || !sha256) {
        return false;
    }
    // An upper-case result from sha256 compares equal after this. A result that is not 64
    // hexadecimal digits becomes empty and never matches.
    std::string actual = NormaliseDigest(sha256(body));
    return !actual.empty() && actual == want;
}

std::string PluginFilePath(const std::string& folder, std::string_view file) {
    std::string path = folder;
    // The added separator follows the folder's style: a backslash if the folder contains one,
    // otherwise a slash. "C:\plug" gives "C:\plug\dm.dll", "/tmp/p" gives "/tmp/p/dm.dll", and an
    // empty folder gives the bare file name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += path.find('\\') != std::string::npos ? '\\' : '/';
    }
    path.append(file);
    return path;
}

void ProvisionPluginFolder(const std::string& pluginFolder, const PluginSources& sources,
                           const PluginDigests& digests, const ProvisionServices& services) {
    if (!IsDirectoryAt(pluginFolder)) {
        EnsureDirectoryAt(pluginFolder);
    }
    // Rewritten at every start, so damaged or replaced cursor files heal.
    for (const CursorFile& cursor : CursorFiles()) {
        WriteWholeFileAtomic(
            PluginFilePath(pluginFolder, cursor.name),
            std::string_view(reinterpret_cast<const char*>(cursor.bytes.data()), cursor.bytes.size()));
    }
    // The two DLLs are handled independently, so a failure with dm.dll does not stop the attempt
    // at dmreg.dll.
    ProvisionDll(pluginFolder, kPluginDllFile, sources.dmUrl, digests, services);
    ProvisionDll(pluginFolder, kPluginLoaderFile, sources.dmregUrl, digests, services);
}
