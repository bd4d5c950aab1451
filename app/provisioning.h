// Provisioning of the plug-in folder at start: the folder itself, the cursor
// files, and the plug-in's two DLLs when they are missing.
//
// The DLLs are code that this process will run, so a download is written only
// when its SHA-256 digest is that of the plug-in version this program
// supports. Those digests are build settings; a build without them never
// downloads a DLL, because nothing could vouch for what arrives. The request
// and the digest are handed in, so the decisions run against any folder with
// any fetcher: the Windows start-up passes HttpFetch and CNG, tests pass
// their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view kPluginDllFile = "dm.dll";
inline constexpr std::string_view kPluginLoaderFile = "dmreg.dll";

// Expected SHA-256 digests as 64 lower-case hexadecimal digits; an empty
// text means no digest is known for that file.
struct PluginDigests {
    std::string dm;     // dm.dll
    std::string dmreg;  // dmreg.dll
};

// The digests this build was configured with (the CMake cache variables
// TESSEL_DM_DLL_SHA256 and TESSEL_DMREG_DLL_SHA256), normalised. A value
// that is not a digest counts as none.
PluginDigests ConfiguredPluginDigests();

// A digest text as 64 lower-case hexadecimal digits: spaces around it are
// dropped and letters lowered. Anything that is not 64 hexadecimal digits
// gives the empty text.
std::string NormaliseDigest(std::string_view text);

// The expected digest for "dm.dll" or "dmreg.dll" (file names compared
// without regard to ASCII letter case); empty for any other file.
std::string_view ExpectedDigestFor(const PluginDigests& digests, std::string_view file);

// SHA-256 of the bytes as hexadecimal digits; the empty text when it cannot
// be computed.
using Sha256Function = std::function<std::string(std::string_view bytes)>;

// True only when the body is not empty, a digest is expected for the file,
// and the body's digest equals it.
bool VerifyDownload(std::string_view body, std::string_view file, const PluginDigests& expected,
                    const Sha256Function& sha256);

// The download addresses of the two DLLs (settings.damo).
struct PluginSources {
    std::string dmUrl;
    std::string dmregUrl;
};

// What provisioning needs from the outside world.
struct ProvisionServices {
    // A GET of the address; the response body, empty when the request failed.
    std::function<std::string(const std::string& url)> fetch;
    Sha256Function sha256;
};

// `folder` with `file` appended, adding a separator when the folder does not
// end with one.
std::string PluginFilePath(const std::string& folder, std::string_view file);

// Prepares `pluginFolder` (a path, normally with a trailing separator):
// creates it when it is no folder yet, writes the six cursor files over
// whatever is there, then for dm.dll and then dmreg.dll, each only while it
// is missing and only when a digest is expected for it, fetches the file from
// its address and writes it when VerifyDownload accepts the body. Failures
// pass silently; a DLL that was not written is tried again next time.
void ProvisionPluginFolder(const std::string& pluginFolder, const PluginSources& sources,
                           const PluginDigests& digests, const ProvisionServices& services);
