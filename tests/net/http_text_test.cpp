/*
 * Tests the text steps around an HTTP request, from method names, time-outs and base64 to header
 * completion and parsing. PlanHttpRequest is tested as the step that joins these. It reads
 * HttpRequestOptions, rewrites the caller's header and cookie strings in place, and returns an
 * HttpRequestPlan with the method name, time-out, proxy, redirect and credential switches and the
 * fields to send. SettleResponseCookies covers the other end, where the response headers decide
 * what the caller's cookie strings hold afterwards.
 */
#include "net/http_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

// Lets failing expectations show the fields.
std::ostream& operator<<(std::ostream& out, const HeaderField& field) {
    return out << field.name << " = " << field.value;
}

namespace {

// The default User-Agent line as it appears in completed header text.
constexpr char kUserAgentLine[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

using Fields = std::vector<HeaderField>;

TEST(MethodName, IndexesTheMethodTableAndFallsBackToGet) {
    // The table covers 0 to 7. INT_MIN checks that a large negative number falls back to GET like
    // the other numbers outside the table.
    const std::pair<int, std::string> cases[] = {
        {0, "GET"},   {1, "POST"},    {2, "HEAD"}, {3, "PUT"}, {4, "OPTIONS"}, {5, "DELETE"},
        {6, "TRACE"}, {7, "CONNECT"}, {8, "GET"},  {9, "GET"}, {-1, "GET"},    {INT_MIN, "GET"},
    };
    for (const auto& [method, name] : cases) {
        EXPECT_EQ(MethodName(method), name) << method;
    }
}

TEST(TimeoutMilliseconds, DefaultsTo15SecondsAndKeepsOwnOnMinusOne) {
    // Seconds are multiplied by 1000, zero and every negative other than -1 give 15000, and -1
    // gives no value. For example, 2147483 seconds give 2147483000 ms, still below INT_MAX
    // (2147483647), while 2147484 would give 2147484000 and is held at INT_MAX instead.
    const std::pair<int, std::optional<int>> cases[] = {
        {20, 20000},
        {1, 1000},
        {0, 15000},
        {-5, 15000},
        {-2, 15000},
        {INT_MIN, 15000},
        {-1, std::nullopt},
        // Too long for a 32-bit millisecond count: held at the longest one.
        {2147483, 2147483000},
        {2147484, INT_MAX},
        {INT_MAX, INT_MAX},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(TimeoutMilliseconds(seconds), expected) << seconds;
    }
}

TEST(Base64Encode, MatchesRfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"用户:密码", "55So5oi3OuWvhueggQ=="},
        {std::string("\0\0\0", 3), "AAAA"},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Base64Encode(bytes), expected) << bytes;
    }
    // The overload taking a byte vector encodes the same way: four bytes fill one group and leave
    // one byte over, hence the "==" padding.
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x10, 0x80};
    EXPECT_EQ(Base64Encode(bytes), "AP8QgA==");
}

TEST(AppendMissingDefaultHeaders, AppendsInTableOrder) {
    struct Case {
        std::string headers;
        int method;
        std::string expected;
    };
    const std::string url = "http://example.com/dm.dll";
    // Each missing line is appended as CR LF followed by the line, even to empty text, so the
    // expected defaults begin with a CR LF.
    const std::string defaults =
        "\r\nAccept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n" + kUserAgentLine;
    const Case cases[] = {
        {"", 0, defaults},
        {"", 1, defaults + "\r\n" + kFormContentType},
        {"", 9, defaults},
        {"", 2, defaults},
        // Present in any letter case, anywhere, even inside another name.
        {"accept: text/html", 0,
         "accept: text/html\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n" + kUserAgentLine},
        {"X-Accept: 1", 0,
         "X-Accept: 1\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n" + kUserAgentLine},
        {"Accept: a\r\nREFERER: r\r\naccept-language: en\r\nuser-agent: me\r\ncontent-type: j", 1,
         "Accept: a\r\nREFERER: r\r\naccept-language: en\r\nuser-agent: me\r\ncontent-type: j"},
        // "Accept-Language:" does not hold "Accept:".
        {"Accept-Language: en", 0,
         "Accept-Language: en\r\nAccept: */*\r\nReferer: " + url + "\r\n" + kUserAgentLine},
    };
    for (const auto& c : cases) {
        std::string headers = c.headers;
        AppendMissingDefaultHeaders(headers, url, c.method);
        EXPECT_EQ(headers, c.expected) << c.headers << " / " << c.method;
    }
}

TEST(RemoveCookieLabels, RemovesEveryLabelInAnyCase) {
    // Every "Cookie:" label is removed in any case and wherever it stands. The space after the
    // label stays, and "Cookie" without a colon is not a label.
    const std::pair<std::string, std::string> cases[] = {
        {"Cookie: a=1; b=2", " a=1; b=2"},
        {"COOKIE:a=1", "a=1"},
        {"a=1; cookie:b=2", "a=1; b=2"},
        {"a=1", "a=1"},
        {"", ""},
        {"Cookie:", ""},
        {"Cookie", "Cookie"},
        {"Cookie:Cookie:x", "x"},
    };
    for (const auto& [cookies, expected] : cases) {
        std::string text = cookies;
        RemoveCookieLabels(text);
        EXPECT_EQ(text, expected) << cookies;
    }
}

TEST(ProxyAuthorizationValue, BasicSchemeOverUserColonPassword) {
    EXPECT_EQ(ProxyAuthorizationValue("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // An empty password still adds the colon, so "u:" is what gets encoded.
    EXPECT_EQ(ProxyAuthorizationValue("u", ""), "Basic dTo=");
    EXPECT_EQ(ProxyAuthorizationValue("用户", "密码"), "Basic 55So5oi3OuWvhueggQ==");
}

TEST(HeaderFieldsToSend, SkipsEmptyNamesAndKeepAlive) {
    struct Case {
        std::string headers;
        Fields expected;
    };
    // Lines are cut at CR LF and split at the first colon with spaces trimmed, and empty names are
    // skipped. A field is also skipped when its name is exactly "Connection" and its value exactly
    // "keep-alive", which is why the other spellings in the fourth row are kept.
    const Case cases[] = {
        {"Accept: */*\r\nHost:  a ", {{"Accept", "*/*"}, {"Host", "a"}}},
        {"\r\nAccept: */*\r\n\r\n", {{"Accept", "*/*"}}},
        {"Connection: keep-alive\r\nA: 1", {{"A", "1"}}},
        {"Connection: close\r\nConnection: Keep-Alive\r\nconnection: keep-alive",
         {{"Connection", "close"}, {"Connection", "Keep-Alive"}, {"connection", "keep-alive"}}},
        // One line without CR LF is treated like any other line.
        {"Connection: keep-alive", {}},
        {"X-One: 1", {{"X-One", "1"}}},
        {"", {}},
        {": no name\r\nno colon\r\nB:", {{"B", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderFieldsToSend(c.headers), c.expected) << c.headers;
    }
}

TEST(PlanHttpRequest, AddressAloneIsAPlainGet) {
    HttpRequestOptions options;
    options.url = "https://example.com/dmreg.dll";
    std::string headers;
    // No cookie string is given, so no Cookie field is planned.
    HttpRequestPlan plan = PlanHttpRequest(options, headers, nullptr);

    // Without timeoutSeconds set, the plan gets the 15-second default.
    EXPECT_EQ(plan.timeoutMilliseconds, 15000);
    EXPECT_FALSE(plan.useProxy);
    EXPECT_EQ(plan.methodName, "GET");
    EXPECT_TRUE(plan.followRedirects);
    EXPECT_FALSE(plan.setCredentials);
    EXPECT_EQ(headers,
              "Accept: */*\r\nReferer: https://example.com/dmreg.dll\r\n"
              "Accept-Language: zh-cn\r\n" +
                  std::string(kUserAgentLine));
    const Fields expected = {
        {"Accept", "*/*"},
        {"Referer", "https://example.com/dmreg.dll"},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
    };
    // The fields follow the completed header text line by line and in order.
    EXPECT_EQ(plan.requestHeaders, expected);
}

TEST(PlanHttpRequest, PostAddsContentTypeAfterUserAgent) {
    HttpRequestOptions options;
    options.url = "http://a/";
    options.method = kMethodPost;
    std::string headers;
    HttpRequestPlan plan = PlanHttpRequest(options, headers, nullptr);
    EXPECT_EQ(plan.methodName, "POST");
    ASSERT_EQ(plan.requestHeaders.size(), 5u);
    EXPECT_EQ(plan.requestHeaders[3].name, "User-Agent");
    EXPECT_EQ(plan.requestHeaders[4], (HeaderField{"Content-Type", "application/x-www-form-urlencoded"}));
}

TEST(PlanHttpRequest, CallerHeadersAreNormalisedAndKeptBeforeDefaults) {
    HttpRequestOptions options;
    options.url = "http://a/";
    std::string headers = "accept: text/html\r\nconnection: keep-alive\r\nConnection: keep-alive";
    HttpRequestPlan plan = PlanHttpRequest(options, headers, nullptr);
    EXPECT_EQ(headers,
              "Accept: text/html\r\nConnection: keep-alive\r\nConnection: keep-alive\r\n"
              "Referer: http://a/\r\nAccept-Language: zh-cn\r\n" +
                  std::string(kUserAgentLine));
    // Normalising turns "connection" into "Connection", so both keep-alive lines stay in the
    // header text but are left out of the fields, which hold Accept and the three defaults.
    ASSERT_EQ(plan.requestHeaders.size(), 4u);
    EXPECT_EQ(plan.requestHeaders[0], (HeaderField{"Accept", "text/html"}));
    EXPECT_EQ(plan.requestHeaders[1].name, "Referer");
}

TEST(PlanHttpRequest, SwitchesLeaveHeadersAsGiven) {
    HttpRequestOptions options;
    options.url = "http://a/";
    options.completeHeaders = false;
    options.normaliseHeaderNames = false;
    options.noRedirect = true;
    options.timeoutSeconds = kKeepOwnTimeouts;
    std::string headers = "x-one: 1";
    HttpRequestPlan plan = PlanHttpRequest(options, headers, nullptr);
    EXPECT_EQ(headers, "x-one: 1");
    EXPECT_EQ(plan.requestHeaders, (Fields{{"x-one", "1"}}));
    EXPECT_FALSE(plan.followRedirects);
    // kKeepOwnTimeouts leaves the plan with no time-out value at all.
    EXPECT_FALSE(plan.timeoutMilliseconds.has_value());
}

TEST(PlanHttpRequest, CookiesGivenAreSentWithoutTheirLabel) {
    HttpRequestOptions options;
    // Completion is off, so the Cookie field is the only one planned.
    options.completeHeaders = false;
    struct Case {
        std::string cookies;
        std::string sent;
    };
    const Case cases[] = {
        {"Cookie: a=1; b=2", " a=1; b=2"}, {"a=1", "a=1"}, {"", ""},  // still sent, empty
    };
    for (const auto& c : cases) {
        std::string headers;
        std::string cookies = c.cookies;
        HttpRequestPlan plan = PlanHttpRequest(options, headers, &cookies);
        // The cookie string is rewritten without its label, keeping the space that followed it,
        // and an empty string still yields a Cookie field with an empty value.
        EXPECT_EQ(cookies, c.sent);
        EXPECT_EQ(plan.requestHeaders, (Fields{{"Cookie", c.sent}})) << c.cookies;
    }
}

TEST(PlanHttpRequest, ProxyCredentials) {
    struct Case {
        std::string proxy;
        std::string user;
        int target;
        bool setCredentials;
        bool basicHeader;
    };
    // Credentials are set only when both a proxy and a user are given, and the Basic header is
    // added only when they are meant for the proxy. The fields come in the order
    // Proxy-Authorization, Cookie, then the caller's lines.
    const Case cases[] = {
        {"127.0.0.1:8888", "me", kCredentialsForProxy, true, true},
        {"127.0.0.1:8888", "me", kCredentialsForServer, true, false},
        {"127.0.0.1:8888", "", kCredentialsForProxy, false, false},
        {"", "me", kCredentialsForProxy, false, false},
    };
    for (const auto& c : cases) {
        HttpRequestOptions options;
        options.completeHeaders = false;
        options.proxy = c.proxy;
        options.proxyUser = c.user;
        options.proxyPassword = "secret";
        options.credentialTarget = c.target;
        std::string headers = "A: 1";
        std::string cookies = "c=1";
        HttpRequestPlan plan = PlanHttpRequest(options, headers, &cookies);
        EXPECT_EQ(plan.useProxy, !c.proxy.empty());
        EXPECT_EQ(plan.setCredentials, c.setCredentials);
        Fields expected;
        if (c.basicHeader) {
            expected.push_back({"Proxy-Authorization", "Basic " + Base64Encode(c.user + ":secret")});
        }
        expected.push_back({"Cookie", "c=1"});
        expected.push_back({"A", "1"});
        EXPECT_EQ(plan.requestHeaders, expected) << c.proxy << " / " << c.user << " / " << c.target;
    }
}

TEST(SettleResponseCookies, CollectsAndMergesWhenAsked) {
    const std::string response = "HTTP/1.1 200 OK\r\nSet-Cookie: b=3; path=/\r\nSet-Cookie: c=4\r\n\r\n";
    struct Case {
        std::string responseHeaders;
        bool merge;
        bool cookiesGiven;
        std::string responseCookies;
        std::string cookiesAfter;
    };
    // With merging on and a cookie string given, both strings get the merged text. Without either,
    // responseCookies gets only what the response set and the caller's cookies stay. The "left
    // over" value is overwritten in every row.
    const Case cases[] = {
        {response, true, true, "b=3; c=4; a=1", "b=3; c=4; a=1"},
        {response, false, true, "b=3; c=4", "a=1; b=2"},
        {response, true, false, "b=3; c=4", "a=1; b=2"},
        // A failed request has no response headers: the caller's cookies stay.
        {"", true, true, "a=1; b=2", "a=1; b=2"},
        {"", false, true, "", "a=1; b=2"},
    };
    for (const auto& c : cases) {
        std::string cookies = "a=1; b=2";
        std::string responseCookies = "left over";
        SettleResponseCookies(c.responseHeaders, c.merge, c.cookiesGiven ? &cookies : nullptr,
                              responseCookies);
        EXPECT_EQ(responseCookies, c.responseCookies) << c.merge << c.cookiesGiven;
        EXPECT_EQ(cookies, c.cookiesAfter) << c.merge << c.cookiesGiven;
    }
}

}  // namespace
