/*
 * Works out, without a request object, everything HttpFetch sends and hands back. PlanHttpRequest
 * turns the options into a method name and a time-out, and completes and normalises the caller's
 * header text in place. It then lists the header fields in sending order: Proxy-Authorization,
 * Cookie, then the caller's lines. SettleResponseCookies runs after the exchange and fills the
 * caller's cookie texts from the response headers. The other functions are the steps these two
 * call, kept public so each can be tested alone.
 */
#include "net/http_text.h"

#include <array>
#include <climits>

#include "net/header_texts.h"
#include "platform/ascii_text.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// MethodName indexes this array by the header's method constants, so kMethodGet and kMethodPost
// must stay at positions 0 and 1.
constexpr std::array<std::string_view, 8> kMethodNames = {
    "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT",
};

constexpr int kDefaultTimeoutSeconds = 15;

struct DefaultHeader {
    // The label is searched anywhere in the header text, so "accept:" inside some other line's
    // value also counts as present.
    std::string_view label;  // looked for
    std::string_view line;   // appended when missing (Referer gets the address)
};

constexpr DefaultHeader kAccept = {"Accept:", "Accept: */*"};
constexpr DefaultHeader kReferer = {"Referer:", "Referer: "};
constexpr DefaultHeader kAcceptLanguage = {"Accept-Language:", "Accept-Language: zh-cn"};
constexpr DefaultHeader kUserAgent = {"User-Agent:",
                                      "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"};
constexpr DefaultHeader kContentType = {"Content-Type:", "Content-Type: application/x-www-form-urlencoded"};

constexpr std::string_view kCookieLabel = "Cookie:";
constexpr std::string_view kCookieHeader = "Cookie";
constexpr std::string_view kProxyAuthorizationHeader = "Proxy-Authorization";
constexpr std::string_view kBasicScheme = "Basic ";
constexpr std::string_view kConnectionHeader = "Connection";
constexpr std::string_view kKeepAlive = "keep-alive";

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Index of the first occurrence of `what` at or after `from`, letter case of
// the ASCII letters ignored.
size_t FindIgnoringCase(std::string_view text, std::string_view what, size_t from = 0) {
    // Because from is at most text.size(), the loop's text.size() - at cannot wrap. For example,
    // text "xAB" with what "ab" fails at index 0 and matches at index 1.
    if (what.empty() || from > text.size()) {
        return std::string_view::npos;
    }
    for (size_t at = from; what.size() <= text.size() - at; ++at) {
        size_t i = 0;
        while (i < what.size() && AsciiLower(text[at + i]) == AsciiLower(what[i])) {
            ++i;
        }
        if (i == what.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

// The CR LF goes before the line even when headers is empty, which leaves an empty first line.
// NormaliseHeaderNames and HeaderFieldsToSend both drop it.
void AppendIfMissing(std::string& headers, const DefaultHeader& header, std::string_view tail = {}) {
    if (FindIgnoringCase(headers, header.label) == std::string_view::npos) {
        headers.append(kCrLf);
        headers.append(header.line);
        headers.append(tail);
    }
}

}  // namespace

std::string_view MethodName(int method) {
    if (method < 0 || method >= static_cast<int>(kMethodNames.size())) {
        method = kMethodGet;
    }
    return kMethodNames[static_cast<size_t>(method)];
}

std::optional<int> TimeoutMilliseconds(int timeoutSeconds) {
    if (timeoutSeconds == kKeepOwnTimeouts) {
        return std::nullopt;
    }
    if (timeoutSeconds < 1) {
        timeoutSeconds = kDefaultTimeoutSeconds;
    }
    // For example, 5 seconds gives 5000, 0 or -7 gives 15000, and 3000000 (above INT_MAX / 1000)
    // gives INT_MAX instead of overflowing.
    if (timeoutSeconds > INT_MAX / 1000) {
        return INT_MAX;
    }
    return timeoutSeconds * 1000;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t at = 0;
    // Each full group of three bytes becomes four characters. The subtraction cannot wrap because
    // at never passes size.
    for (; bytes.size() - at >= 3; at += 3) {
        uint32_t group = (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += kBase64Alphabet[(group >> 6) & 0x3F];
        text += kBase64Alphabet[group & 0x3F];
    }
    size_t rest = bytes.size() - at;
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=".
    if (rest > 0) {
        uint32_t group = uint32_t{bytes[at]} << 16;
        if (rest == 2) {
            group |= uint32_t{bytes[at + 1]} << 8;
        }
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void AppendMissingDefaultHeaders(std::string& headers, std::string_view url, int method) {
    AppendIfMissing(headers, kAccept);
    AppendIfMissing(headers, kReferer, url);
    AppendIfMissing(headers, kAcceptLanguage);
    AppendIfMissing(headers, kUserAgent);
    // Comparing names rather than indexes means an out-of-range index, which counts as a GET,
    // never gains a Content-Type.
    if (MethodName(method) == kMethodNames[kMethodPost]) {
        AppendIfMissing(headers, kContentType);
    }
}

void RemoveCookieLabels(std::string& cookies) {
    std::string result;
    size_t from = 0;
    for (;;) {
        // Every label is cut wherever it occurs, in a single pass; the spaces after it stay, so
        // "Cookie: a=1" becomes " a=1".
        size_t at = FindIgnoringCase(cookies, kCookieLabel, from);
        if (at == std::string::npos) {
            break;
        }
        result.append(cookies, from, at - from);
        from = at + kCookieLabel.size();
    }
    result.append(cookies, from);
    cookies = std::move(result);
}

std::string ProxyAuthorizationValue(std::string_view user, std::string_view password) {
    std::string credentials;
    credentials.reserve(user.size() + 1 + password.size());
    credentials.append(user);
    credentials += ':';
    credentials.append(password);
    return std::string(kBasicScheme) + Base64Encode(credentials);
}

// A text without CR LF is one line, so a lone "Connection: keep-alive" is
// held back just as it is among other lines.
std::vector<HeaderField> HeaderFieldsToSend(std::string_view headers) {
    std::vector<HeaderField> fields;
    size_t from = 0;
    for (;;) {
        size_t end = headers.find(kCrLf, from);
        // The last line runs to the end of the text. A trailing CR LF yields an empty line whose
        // empty name keeps it out.
        std::string_view line = headers.substr(from, end == std::string_view::npos ? end : end - from);
        HeaderField field{HeaderName(line), HeaderValue(line)};
        // Both the name and the value must match exactly, so "connection: keep-alive" is only held
        // back once normalisation has capitalised its name.
        bool keepAlive = field.name == kConnectionHeader && field.value == kKeepAlive;
        if (!field.name.empty() && !keepAlive) {
            fields.push_back(std::move(field));
        }
        if (end == std::string_view::npos) {
            return fields;
        }
        from = end + kCrLf.size();
    }
}

HttpRequestPlan PlanHttpRequest(const HttpRequestOptions& options, std::string& headers,
                                std::string* cookies) {
    HttpRequestPlan plan;
    plan.timeoutMilliseconds = TimeoutMilliseconds(options.timeoutSeconds);
    plan.useProxy = !options.proxy.empty();
    plan.methodName = MethodName(options.method);
    plan.followRedirects = !options.noRedirect;

    // Defaults are appended before normalising, so the added lines are normalised as well.
    if (options.completeHeaders) {
        AppendMissingDefaultHeaders(headers, options.url, options.method);
    }
    if (options.normaliseHeaderNames) {
        headers = NormaliseHeaderNames(headers);
    }

    // Credentials only make sense with a proxy to offer them to; the Basic
    // header goes along so the first request does not wait for a challenge.
    if (plan.useProxy && !options.proxyUser.empty()) {
        // SetCredentials is planned for either target, but the Basic header is added only when the
        // proxy is the target.
        plan.setCredentials = true;
        if (options.credentialTarget == kCredentialsForProxy) {
            plan.requestHeaders.push_back(
                {std::string(kProxyAuthorizationHeader),
                 ProxyAuthorizationValue(options.proxyUser, options.proxyPassword)});
        }
    }

    if (cookies != nullptr) {
        RemoveCookieLabels(*cookies);
        // This field is pushed even when the cookie text is empty. A Cookie line in the caller's
        // headers is sent too, after it.
        plan.requestHeaders.push_back({std::string(kCookieHeader), *cookies});
    }

    for (HeaderField& field : HeaderFieldsToSend(headers)) {
        plan.requestHeaders.push_back(std::move(field));
    }
    return plan;
}

void SettleResponseCookies(std::string_view responseHeaders, bool mergeCookies, std::string* cookies,
                           std::string& responseCookies) {
    // After a failed request the response headers are empty, so this collects nothing. Merging
    // then trims *cookies in place, writes the merged text into it and returns the same text.
    responseCookies = CollectResponseCookies(responseHeaders);
    if (mergeCookies && cookies != nullptr) {
        responseCookies = MergeCookies(*cookies, responseCookies);
    }
}
