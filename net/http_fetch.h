// One HTTP or HTTPS request, carried out by the system's request object
// (WinHttp.WinHttpRequest.5.1, called late-bound by name).
//
// The decisions about the request (method, time-out, header lines, cookies,
// proxy credentials) are made by PlanHttpRequest and SettleResponseCookies;
// HttpFetch only replays them on the request object and reads the answer.
// Nothing here logs or shows anything, the proxy password least of all.
#pragma once

#include <string>
#include <string_view>

#include "net/http_text.h"

struct IDispatch;

// Performs the request and returns the response body (bytes).
//
// In/out and out parameters are pointers to the caller's variables; null
// means "not given". Not given, an in/out text works on an empty text of its
// own, and an output is simply not returned.
//
//  url                  the address, also the default Referer
//  method               index into GET, POST, HEAD, PUT, OPTIONS, DELETE,
//                       TRACE, CONNECT; anything else is a GET
//  body                 text body, sent when byteBody is empty
//  cookies              in/out: request cookies ("a=1; b=2"); given (even
//                       empty) it is sent as the Cookie header, with any
//                       "Cookie:" label removed in the caller's text first,
//                       and receives the merged cookies when mergeCookies
//  responseCookies      out: cookies the response set (or the merged ones)
//  headers              in/out: request header lines separated by CR LF;
//                       receives them completed and normalised
//  responseHeaders      out: the response's header lines
//  status               out: the HTTP status code
//  noRedirect           true: redirects are not followed
//  byteBody             byte body; sent instead of body when not empty
//  proxy                proxy server, empty for none
//  timeoutSeconds       -1 keeps the request object's own time-outs; below 1
//                       means 15 seconds
//  proxyUser, proxyPassword, credentialTarget
//                       credentials for the proxy (kCredentialsForProxy) or
//                       the server (kCredentialsForServer); used only with a
//                       proxy and a user
//  requestObject        a request object to use instead of a new one; it
//                       stays the caller's
//  mergeCookies         merge the response cookies into cookies
//  completeHeaders      add the default header lines headers lacks
//  normaliseHeaderNames write header names with capitalised words
//
// When no request object can be had the result is empty and no output is
// touched. A request that fails (no connection, time-out, certificate,
// rejected operation) gives an empty body, empty response headers, status 0
// and the response cookies of nothing. An HTTP error status is no failure:
// its body is returned and status holds the code.
// One parameter a line, in their order.
// clang-format off
std::string HttpFetch(const std::string& url,
                      int method = kMethodGet,
                      std::string_view body = {},
                      std::string* cookies = nullptr,
                      std::string* responseCookies = nullptr,
                      std::string* headers = nullptr,
                      std::string* responseHeaders = nullptr,
                      int* status = nullptr,
                      bool noRedirect = false,
                      std::string_view byteBody = {},
                      std::string_view proxy = {},
                      int timeoutSeconds = 0,
                      std::string_view proxyUser = {},
                      std::string_view proxyPassword = {},
                      int credentialTarget = kCredentialsForProxy,
                      IDispatch* requestObject = nullptr,
                      bool mergeCookies = true,
                      bool completeHeaders = true,
                      bool normaliseHeaderNames = true);
// clang-format on
