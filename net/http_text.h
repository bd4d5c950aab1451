// The decisions of HttpFetch that need no request object: the method name,
// the time-out, the default header lines, the proxy credentials, the Cookie
// header and the header lines to send, and afterwards the cookies to hand
// back. HttpFetch works them out here and then only replays them on the
// platform's request object, so they are tested without a network.
//
// The proxy password reaches the request object and the Proxy-Authorization
// header only; nothing here writes it anywhere else, and it must never be
// logged or shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Indexes of the method table; see MethodName.
inline constexpr int kMethodGet = 0;
inline constexpr int kMethodPost = 1;

// Where SetCredentials offers the credentials.
inline constexpr int kCredentialsForServer = 0;
inline constexpr int kCredentialsForProxy = 1;

// timeoutSeconds that leaves the request object's own time-outs.
inline constexpr int kKeepOwnTimeouts = -1;

// "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT" for
// 0 to 7; any other index is a GET.
std::string_view MethodName(int method);

// Milliseconds for all four phases of the request, or nothing when the
// request object keeps its own (kKeepOwnTimeouts). Below 1 second means 15;
// a time-out too long for a 32-bit millisecond count is held at its maximum.
std::optional<int> TimeoutMilliseconds(int timeoutSeconds);

// Base64 (RFC 4648: standard alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// Appends to `headers`, each as CR LF and the line, the default lines whose
// label ("Accept:", "Referer:", "Accept-Language:", "User-Agent:", and for a
// POST "Content-Type:") occurs nowhere in `headers`, in any letter case.
void AppendMissingDefaultHeaders(std::string& headers, std::string_view url, int method);

// Removes every "Cookie:" (any letter case) from a cookie text, so callers
// may pass a whole "Cookie: a=1" line.
void RemoveCookieLabels(std::string& cookies);

// "Basic " and the Base64 of user, ":" and password (UTF-8 bytes).
std::string ProxyAuthorizationValue(std::string_view user, std::string_view password);

struct HeaderField {
    std::string name;
    std::string value;

    bool operator==(const HeaderField&) const = default;
};

// The header lines to set, in order: name and value of every line of
// `headers` (split at CR LF), leaving out lines without a name (the request
// object would reject them) and a "Connection: keep-alive" line.
std::vector<HeaderField> HeaderFieldsToSend(std::string_view headers);

// What the caller of HttpFetch chose for the request, apart from the texts
// that HttpFetch changes in place (headers, cookies) and the body.
struct HttpRequestOptions {
    std::string url;
    int method = kMethodGet;
    bool noRedirect = false;
    std::string proxy;
    int timeoutSeconds = 0;
    std::string proxyUser;
    std::string proxyPassword;
    int credentialTarget = kCredentialsForProxy;
    bool completeHeaders = true;
    bool normaliseHeaderNames = true;
};

// The calls to make on the request object, in this order: SetTimeouts (when
// timeoutMilliseconds holds a value), SetProxy (when useProxy), Open,
// Option 6 = false (unless followRedirects), SetCredentials with the
// options' proxy user, password and target (when setCredentials), then
// SetRequestHeader for each of requestHeaders.
struct HttpRequestPlan {
    std::optional<int> timeoutMilliseconds;
    bool useProxy = false;
    std::string_view methodName;
    bool followRedirects = true;
    bool setCredentials = false;
    std::vector<HeaderField> requestHeaders;
};

// Works out the request. `headers` is completed and normalised in place as
// the options ask; `cookies` is null when the caller gave no cookies,
// otherwise its "Cookie:" labels are removed in place and it is sent as the
// Cookie header (even when empty).
HttpRequestPlan PlanHttpRequest(const HttpRequestOptions& options, std::string& headers,
                                std::string* cookies);

// After the response: `responseCookies` receives the cookies the response
// set; when mergeCookies is true and the caller gave cookies, both receive
// those merged into the caller's cookies (MergeCookies).
void SettleResponseCookies(std::string_view responseHeaders, bool mergeCookies, std::string* cookies,
                           std::string& responseCookies);
