// A tiny HTTP server for tests, inside the test process on 127.0.0.1: one
// thread accepts connections, records each request and answers it with what
// the test's responder returns, one request per connection.
#pragma once

// Winsock before windows.h, which would otherwise bring the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// One parsed request as Read builds it. Header names keep the spelling the client sent, and
// repeated headers all stay, in arrival order. Every lookup below matches names without regard to
// letter case.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;

    // Position of the first header with the name (any letter case), or -1.
    int IndexOf(std::string_view name) const {
        for (size_t i = 0; i < headers.size(); ++i) {
            if (SameName(headers[i].first, name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Counts every header whose name matches in any letter case. For example, two "Accept" lines
    // and one "accept" line give 3, so a test can check that a header was sent exactly once.
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& h : headers) {
            n += SameName(h.first, name) ? 1 : 0;
        }
        return n;
    }
    // Returns the value of the first matching header, or an empty string when there is none. An
    // empty result cannot tell a missing header from one sent with an empty value; IndexOf or
    // Count can.
    std::string Header(std::string_view name) const {
        int i = IndexOf(name);
        return i < 0 ? std::string() : headers[static_cast<size_t>(i)].second;
    }

private:
    // Compares byte by byte after ASCII lowering. Each byte is cast to unsigned char because
    // std::tolower is undefined for negative char values. Names of different lengths fail before
    // any byte is looked at.
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    }
};

// A complete response with Content-Length and Connection: close.
inline std::string HttpReply(int status, std::string_view reason, std::string_view body,
                             std::string_view extraHeaderLines = {}) {
    // Content-Length is the byte size of body. Each of extraHeaderLines must end in "\r\n",
    // because the blank line follows it directly. Example: HttpReply(200, "OK", "hi") gives
    // "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi".
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    reply += "Connection: close\r\n";
    reply += extraHeaderLines;
    reply += "\r\n";
    reply += body;
    return reply;
}

// What the server sends back: the bytes, after which it closes the
// connection, or with holdOpen keeps it open and silent until the server
// stops (a server that stalls).
struct ServerReply {
    // The constructor is not explicit, so a responder can return a plain string such as an
    // HttpReply, which gets holdOpen false.
    ServerReply(std::string replyBytes, bool hold = false) : bytes(std::move(replyBytes)), holdOpen(hold) {}
    std::string bytes;
    bool holdOpen;
};

// The constructor binds a listener to a free loopback port and starts the one serving thread. The
// destructor stops that thread before it releases the socket and the event. Requests are recorded
// under mutex_ because tests read them from their own thread while the server appends.
class LocalHttpServer {
public:
    using Responder = std::function<ServerReply(const ReceivedRequest&)>;

    // Port 0 asks the system for any free port, and getsockname reads back the one chosen. If
    // socket, bind or listen fails, no thread starts and port_ stays 0. stop_ is a manual-reset
    // event, so once set it stays set for every later wait.
    explicit LocalHttpServer(Responder respond) : respond_(std::move(respond)) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener_ != INVALID_SOCKET &&
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(listener_, 16) == 0) {
            int size = sizeof(address);
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
            port_ = ntohs(address.sin_port);
            thread_ = std::thread([this] { Serve(); });
        }
    }
    // Setting stop_ first lets both the select loop and a holdOpen wait in Handle return, so the
    // join can finish. The listener is closed only after the thread that uses it has ended.
    // WSACleanup pairs with the WSAStartup in the constructor.
    ~LocalHttpServer() {
        SetEvent(stop_);
        if (thread_.joinable()) thread_.join();
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        CloseHandle(stop_);
        WSACleanup();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The port is 0 when the listener could not be set up, and Url then names port 0.
    int Port() const { return port_; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Returns a copy taken under the lock, because the server thread may append at any moment. A
    // request appears here once it has been read, which can be before its reply has been sent.
    std::vector<ReceivedRequest> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Waits zero milliseconds, so this only asks whether the destructor has set stop_.
    bool Stopping() const { return WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0; }

    // Connections are served one after another on this thread. The 50 ms select timeout makes the
    // loop check Stopping at least that often instead of blocking in accept. A holdOpen reply
    // keeps Handle busy until stop, so later connections wait in the listen backlog.
    void Serve() {
        while (!Stopping()) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(listener_, &ready);
            timeval wait{0, 50 * 1000};
            if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) continue;
            Handle(client);
            closesocket(client);
        }
    }

    // Reads until the end of the headers and then the Content-Length body.
    std::optional<ReceivedRequest> Read(SOCKET client) {
        // The 5-second receive timeout makes recv fail on a client that stalls mid-request, so the
        // server thread is not stuck for good.
        DWORD timeout = 5000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        std::string data;
        size_t headerEnd;
        char buffer[4096];
        // If the connection closes, fails or times out before the blank line that ends the
        // headers, no request is returned, and Handle neither records nor answers it.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            int got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) return std::nullopt;
            data.append(buffer, static_cast<size_t>(got));
        }
        ReceivedRequest request;
        std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // Example: for "GET /a?b=1 HTTP/1.1", space1 is 3 and space2 is 10. That gives method
        // "GET" and target substr(4, 6), which is "/a?b=1".
        size_t space1 = requestLine.find(' ');
        size_t space2 = requestLine.find(' ', space1 + 1);
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        // Header lines start after the request line's CRLF. When the head is the request line
        // alone, at equals head.size() and the loop does not run.
        size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size()) {
            size_t end = head.find("\r\n", at);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(at, end - at);
            // A line without a colon is dropped. The name is kept exactly as sent, and only spaces
            // right after the colon are skipped from the value.
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t valueStart = line.find_first_not_of(' ', colon + 1);
                request.headers.emplace_back(line.substr(0, colon),
                                             valueStart == std::string::npos ? "" : line.substr(valueStart));
            }
            at = end + 2;
        }
        // A missing or non-numeric Content-Length parses as 0. The body begins with whatever bytes
        // already arrived after the blank line, then reading goes on until it holds at least
        // length bytes. A close or timeout ends the reading early and keeps the partial body.
        size_t length =
            static_cast<size_t>(std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10));
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < length) {
            int got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.body.append(buffer, static_cast<size_t>(got));
        }
        return request;
    }

    // The request is recorded before the responder runs, so it shows in Requests even when the
    // reply is held open.
    void Handle(SOCKET client) {
        std::optional<ReceivedRequest> request = Read(client);
        if (!request) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(*request);
        }
        ServerReply reply = respond_(*request);
        size_t sent = 0;
        // send may take only part of the buffer, so the loop resends the rest. A failed send
        // simply stops sending.
        while (sent < reply.bytes.size()) {
            int n = send(client, reply.bytes.data() + sent, static_cast<int>(reply.bytes.size() - sent), 0);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        // Blocks the server thread until the destructor sets stop_. The client meanwhile sees an
        // open, silent connection, and Serve closes the socket afterwards.
        if (reply.holdOpen) {
            WaitForSingleObject(stop_, INFINITE);
            return;
        }
        // SD_SEND sends the end of stream, so the client learns the reply is complete. Reading
        // until the client closes, or for up to 1 second, keeps unread incoming data from making
        // closesocket reset the connection.
        shutdown(client, SD_SEND);
        // Let the client read everything before the socket goes.
        char drain[256];
        DWORD timeout = 1000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        while (recv(client, drain, sizeof(drain), 0) > 0) {
        }
    }

    // requests_ is guarded by mutex_. mutex_ is mutable so that the const Requests can lock it.
    // port_, listener_ and thread_ are set only in the constructor.
    Responder respond_;
    HANDLE stop_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};
