/*
 * Runs HttpFetch against a local HTTP listener on Windows and checks both sides of each exchange.
 * On one side is what the function returns or writes through its out-parameters. On the other are
 * the requests the listener recorded, with their method, target, header lines, line order and
 * body. Each listener is built with a reply function, so a test sets the status, body and extra
 * header lines it needs. HttpFetch takes a long positional list of optional arguments, and tests
 * pass nullptr or empty values for the ones they leave unused.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/http_fetch.h"
#include "platform/com_win.h"
#include "tests/net/local_http_server_win.h"

namespace {

// The User-Agent value expected whenever the caller's header lines carry none.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Answers every request with 200 and the body "ok".
ServerReply AlwaysOk(const ReceivedRequest&) { return HttpReply(200, "OK", "ok"); }

// A port on which nothing listens: bound once, then closed.
int ClosedPort() {
    LocalHttpServer probe(AlwaysOk);
    return probe.Port();
}

}  // namespace

TEST(HttpFetchTest, AddressAloneIsAGetWithTheDefaultLinesAndReturnsTheBody) {
    // A NUL, 0xFF and a CR LF in the payload check that the body comes back byte for byte, neither
    // cut short nor treated as text.
    const std::string payload("\x00\x01\xFFpayload\r\n", 11);
    LocalHttpServer server([&](const ReceivedRequest&) { return HttpReply(200, "OK", payload); });
    const std::string url = server.Url("/file.bin");

    EXPECT_EQ(HttpFetch(url), payload);

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& r = requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/file.bin");
    EXPECT_EQ(r.Header("Accept"), "*/*");
    // With no Referer line of its own, the request names its own address as the referrer.
    EXPECT_EQ(r.Header("Referer"), url);
    EXPECT_EQ(r.Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(r.Header("User-Agent"), kUserAgent);
    EXPECT_EQ(r.IndexOf("Content-Type"), -1);
    EXPECT_EQ(r.Count("Cookie"), 0);
    // IndexOf returns the position of a header line, so these checks pin the default lines to the
    // order Accept, Referer, Accept-Language, User-Agent.
    EXPECT_LT(r.IndexOf("Accept"), r.IndexOf("Referer"));
    EXPECT_LT(r.IndexOf("Referer"), r.IndexOf("Accept-Language"));
    EXPECT_LT(r.IndexOf("Accept-Language"), r.IndexOf("User-Agent"));
}

TEST(HttpFetchTest, PostSendsTheTextBodyAndHandsBackTheResponseDetails) {
    LocalHttpServer server(
        [](const ReceivedRequest&) { return HttpReply(201, "Created", "made", "X-Reply: yes\r\n"); });
    const std::string url = server.Url("/form");
    const std::string text = "name=\xE5\x90\x8D&v=1";  // UTF-8 goes out as it is
    std::string headers;
    std::string responseHeaders = "stale";
    // Both out-values start non-empty, so the test shows that HttpFetch overwrites them.
    int status = -1;

    std::string body =
        HttpFetch(url, kMethodPost, text, nullptr, nullptr, &headers, &responseHeaders, &status);

    EXPECT_EQ(body, "made");
    EXPECT_EQ(status, 201);
    EXPECT_NE(responseHeaders.find("X-Reply: yes"), std::string::npos) << responseHeaders;
    // The empty headers string comes back as the completed header text, with Content-Type added
    // last because the method is POST.
    EXPECT_EQ(headers, "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\nUser-Agent: " +
                           kUserAgent + "\r\nContent-Type: application/x-www-form-urlencoded");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, text);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_GT(requests[0].IndexOf("Content-Type"), requests[0].IndexOf("User-Agent"));
}

TEST(HttpFetchTest, ByteBodyIsSentInsteadOfTheText) {
    LocalHttpServer server(AlwaysOk);
    const std::string bytes("\x00\x10\x80\xFF", 4);
    // Method 3 goes out as PUT, and the non-empty byte body is what reaches the server, not the
    // text "ignored".
    HttpFetch(server.Url("/upload"), 3, "ignored", nullptr, nullptr, nullptr, nullptr, nullptr, false, bytes);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, bytes);
}

TEST(HttpFetchTest, SendsTheMethodOfTheTableAndGetForAnythingElse) {
    const struct {
        int method;
        const char* sent;
    } cases[] = {{0, "GET"},    {1, "POST"}, {3, "PUT"}, {4, "OPTIONS"},
                 {5, "DELETE"}, {8, "GET"},  {9, "GET"}, {-1, "GET"}};
    LocalHttpServer server(AlwaysOk);
    for (const auto& c : cases) {
        HttpFetch(server.Url("/m"), c.method);
    }
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, cases[i].sent) << "method " << cases[i].method;
    }
}

TEST(HttpFetchTest, CompletesNormalisesAndSendsTheCallersHeaderLines) {
    LocalHttpServer server(AlwaysOk);
    const std::string url = server.Url("/h");
    std::string headers = "accept: text/html\r\nx-custom-thing: 1\r\nConnection: close";

    HttpFetch(url, kMethodGet, {}, nullptr, nullptr, &headers);

    // The caller's lines are normalised and kept first. Because an Accept line is present no
    // default one is added, and the missing defaults follow. The string itself is rewritten with
    // the result.
    EXPECT_EQ(headers, "Accept: text/html\r\nX-Custom-Thing: 1\r\nConnection: close\r\nReferer: " + url +
                           "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kUserAgent);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // There is only one Accept line, because the caller's line stands in for the default rather
    // than joining it.
    EXPECT_EQ(requests[0].Count("Accept"), 1);
    EXPECT_EQ(requests[0].Header("Accept"), "text/html");
    EXPECT_EQ(requests[0].Header("X-Custom-Thing"), "1");
}

TEST(HttpFetchTest, LeavesTheHeaderLinesAloneWhenAskedTo) {
    LocalHttpServer server(AlwaysOk);
    std::string headers = "x-accept: a\r\nx-lower: 1";
    // With the switches given here the header text is neither normalised nor completed, so the
    // lower-case names stay and no default lines are added.
    HttpFetch(server.Url("/h"), kMethodPost, {}, nullptr, nullptr, &headers, nullptr, nullptr, false, {}, {},
              0, {}, {}, kCredentialsForProxy, nullptr, true, false, false);
    EXPECT_EQ(headers, "x-accept: a\r\nx-lower: 1");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("X-Lower"), "1");
    EXPECT_EQ(requests[0].IndexOf("Referer"), -1);
    EXPECT_EQ(requests[0].IndexOf("Accept-Language"), -1);
}

TEST(HttpFetchTest, SendsTheCookiesAndMergesWhatTheResponseSets) {
    LocalHttpServer server([](const ReceivedRequest&) {
        return HttpReply(200, "OK", "ok", "Set-Cookie: b=3; path=/\r\nSet-Cookie: c=4\r\n");
    });
    std::string cookies = "Cookie: a=1; b=2";
    std::string responseCookies;

    HttpFetch(server.Url("/c"), kMethodGet, {}, &cookies, &responseCookies);

    // The request sends the cookie text without its label. The response's b=3 and c=4 then come
    // first, b=2 is replaced and a=1 follows, and both strings hold this merged text.
    EXPECT_EQ(responseCookies, "b=3; c=4; a=1");
    EXPECT_EQ(cookies, "b=3; c=4; a=1");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Cookie"), "a=1; b=2");
}

TEST(HttpFetchTest, WithoutMergingHandsBackOnlyTheResponseCookies) {
    LocalHttpServer server([](const ReceivedRequest&) {
        return HttpReply(200, "OK", "ok", "Set-Cookie: b=3; path=/\r\nSet-Cookie: c=4\r\n");
    });
    std::string cookies = "Cookie: a=1; b=2";
    std::string responseCookies;
    // The false after the request-object argument turns merging off, so responseCookies holds only
    // what the response set and the cookies string is not merged.
    HttpFetch(server.Url("/c"), kMethodGet, {}, &cookies, &responseCookies, nullptr, nullptr, nullptr, false,
              {}, {}, 0, {}, {}, kCredentialsForProxy, nullptr, false);
    EXPECT_EQ(responseCookies, "b=3; c=4");
    EXPECT_EQ(cookies, " a=1; b=2");  // only the label is removed
}

TEST(HttpFetchTest, ReturnsTheBodyAndStatusOfAnErrorResponse) {
    LocalHttpServer server([](const ReceivedRequest&) { return HttpReply(404, "Not Found", "missing"); });
    // An error status is no failure: its body and status are returned like any other.
    int status = 0;
    EXPECT_EQ(HttpFetch(server.Url("/nothing"), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, &status),
              "missing");
    EXPECT_EQ(status, 404);
}

TEST(HttpFetchTest, FollowsRedirectsUnlessTurnedOff) {
    LocalHttpServer server([](const ReceivedRequest& r) {
        if (r.target == "/moved") {
            return HttpReply(302, "Found", "moved away", "Location: /target\r\n");
        }
        return HttpReply(200, "OK", "arrived");
    });
    int status = 0;
    // The 302 is followed to /target, so the body and status are those of the final response.
    EXPECT_EQ(HttpFetch(server.Url("/moved"), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, &status),
              "arrived");
    EXPECT_EQ(status, 200);

    status = 0;
    EXPECT_EQ(
        HttpFetch(server.Url("/moved"), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, &status, true),
        "moved away");
    EXPECT_EQ(status, 302);
    // There are three requests: /moved and /target for the first call, and /moved alone for the
    // second.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpFetchTest, AFailedRequestGivesEmptyResults) {
    // Headers, then the body stalls: the receive time-out ends the request.
    LocalHttpServer stalling([](const ReceivedRequest&) {
        // The reply promises 100 body bytes but sends only 7, so the client waits until the
        // one-second time-out of its row ends the request.
        return ServerReply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", true);
    });
    LocalHttpServer hangingUp([](const ReceivedRequest&) { return ServerReply(""); });
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    const struct {
        std::string url;
        int timeoutSeconds;
    } cases[] = {
        {stalling.Url("/slow"), 1},
        {hangingUp.Url("/closed"), 0},  // connection closed without an answer
        {unreachable, 0},               // nobody listens
        {"not an address", 0},          // the request object rejects Open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string cookies = "a=1";
        std::string responseCookies = "stale";
        std::string responseHeaders = "stale";
        int status = -1;
        // The cookies carry no label and the failed request collects nothing, so after merging
        // both strings hold "a=1", and the stale out-values are cleared.
        std::string body = HttpFetch(c.url, kMethodGet, {}, &cookies, &responseCookies, nullptr,
                                     &responseHeaders, &status, false, {}, {}, c.timeoutSeconds);
        EXPECT_EQ(body, "");
        EXPECT_EQ(responseHeaders, "");
        EXPECT_EQ(status, 0);
        // Merging with nothing leaves the request's cookies.
        EXPECT_EQ(responseCookies, "a=1");
        EXPECT_EQ(cookies, "a=1");
    }
    // Each listener saw exactly one request, so a failed call is not repeated.
    EXPECT_EQ(stalling.Requests().size(), 1u);
    EXPECT_EQ(hangingUp.Requests().size(), 1u);
}

// The proxy and the server are the same local listener: Windows sends the
// request to the proxy (target: the whole address), Wine's request object
// accepts SetProxy but goes to the server directly (target: the path). The
// header lines that reach the listener are the same either way.
TEST(HttpFetchTest, OffersProxyCredentialsOnlyThroughAProxy) {
    LocalHttpServer server(AlwaysOk);
    const std::string proxy = "127.0.0.1:" + std::to_string(server.Port());
    const std::string password = "p\xC3\xA4ss:word";  // UTF-8, with a colon
    // Sends viaProxy as the proxy with "user" and the password, and target chooses whether those
    // credentials are meant for the proxy or for the server.
    auto fetch = [&](const char* path, std::string_view viaProxy, int target) {
        return HttpFetch(server.Url(path), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                         {}, viaProxy, 0, "user", password, target);
    };

    EXPECT_EQ(fetch("/proxy", proxy, kCredentialsForProxy), "ok");
    // Credentials for the server are the request object's to offer (Wine's
    // sends them at once, Windows' when challenged); no proxy header goes.
    EXPECT_EQ(fetch("/server", proxy, kCredentialsForServer), "ok");
    // A user without a proxy sets no credentials.
    EXPECT_EQ(fetch("/direct", {}, kCredentialsForProxy), "ok");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // The proxy gets Basic credentials built from "user:" followed by the password, whose own
    // colon is kept as it is.
    EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic " + Base64Encode("user:" + password));
    EXPECT_EQ(requests[1].Count("Proxy-Authorization"), 0);
    EXPECT_EQ(requests[2].Count("Proxy-Authorization"), 0);
    // The direct request carries neither kind of authorization line.
    EXPECT_EQ(requests[2].Count("Authorization"), 0);
}

TEST(HttpFetchTest, UsesAGivenRequestObjectAndLeavesItWithTheCaller) {
    LocalHttpServer server([](const ReceivedRequest& r) {
        return HttpReply(r.target == "/second" ? 202 : 200, "OK", r.target);
    });
    // A WinHttp request object that the caller creates through COM.
    ComPtr<IDispatch> request = CreateDispatchObject("WinHttp.WinHttpRequest.5.1");
    ASSERT_TRUE(request);

    // Passing the object makes HttpFetch send the request through it instead of creating its own.
    EXPECT_EQ(HttpFetch(server.Url("/first"), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
                        false, {}, {}, 0, {}, {}, kCredentialsForProxy, request.Get()),
              "/first");
    EXPECT_EQ(HttpFetch(server.Url("/second"), kMethodGet, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
                        false, {}, {}, 0, {}, {}, kCredentialsForProxy, request.Get()),
              "/second");
    // The object answered the last request and is still the caller's to use.
    DispatchResult status = DispatchGet(request.Get(), "Status");
    ASSERT_TRUE(status.Succeeded());
    // Its Status property reads 202, the reply to /second, so both calls used this object and it
    // still answers afterwards.
    EXPECT_EQ(status.value.ToTruncatedInt(), 202);
}
