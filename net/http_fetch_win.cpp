#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstring>

#include "net/http_fetch.h"
#include "platform/com_win.h"

namespace {

constexpr char kRequestProgId[] = "WinHttp.WinHttpRequest.5.1";

// Arguments of the request object's operations.
constexpr int32_t kProxySettingNamedProxy = 2;  // SetProxy: use the proxy given
constexpr int32_t kOptionEnableRedirects = 6;   // index of Option

// A VARIANT holding the bytes as an array of VT_UI1, the form Send takes for
// a body that must reach the server unchanged.
ScopedVariant ByteArray(std::string_view bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (array == nullptr) {
        return ScopedVariant();
    }
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = array;
    return ScopedVariant::Adopt(v);
}

// The bytes of a one-dimensional byte array (also by reference); empty for
// anything else.
std::string BytesOf(const VARIANT& value) {
    SAFEARRAY* array = nullptr;
    if (V_VT(&value) == (VT_ARRAY | VT_UI1)) {
        array = V_ARRAY(&value);
    } else if (V_VT(&value) == (VT_BYREF | VT_ARRAY | VT_UI1) && V_ARRAYREF(&value) != nullptr) {
        array = *V_ARRAYREF(&value);
    }
    LONG lower = 0;
    LONG upper = -1;
    if (array == nullptr || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < lower) {
        return {};
    }
    std::string bytes;
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        bytes.assign(static_cast<const char*>(data),
                     static_cast<size_t>(upper) - static_cast<size_t>(lower) + 1);
        SafeArrayUnaccessData(array);
    }
    return bytes;
}

// The same limit for all four phases: resolve, connect, send, receive.
void SetTimeouts(IDispatch* request, std::optional<int> milliseconds) {
    if (!milliseconds) {
        return;
    }
    ScopedVariant resolve = ScopedVariant::Int(*milliseconds);
    ScopedVariant connect = ScopedVariant::Int(*milliseconds);
    ScopedVariant send = ScopedVariant::Int(*milliseconds);
    ScopedVariant receive = ScopedVariant::Int(*milliseconds);
    DispatchCall(request, "SetTimeouts", resolve, connect, send, receive);
}

struct FetchArguments {
    HttpRequestOptions options;
    std::string_view body;
    std::string_view byteBody;
    std::string* cookies;
    std::string* responseCookies;
    std::string* headers;
    std::string* responseHeaders;
    int* status;
    IDispatch* requestObject;
    bool mergeCookies;
};

// What the response gave; stays empty where the request failed.
struct Response {
    std::string body;
    std::string headers;
    int status = 0;
};

// Replays the plan on the request object. Failures of single operations are
// not fatal: a rejected header line is skipped and the rest still sent, and
// whatever makes the request itself fail shows in Send.
Response Exchange(IDispatch* request, const HttpRequestPlan& plan, const FetchArguments& a) {
    SetTimeouts(request, plan.timeoutMilliseconds);
    if (plan.useProxy) {
        ScopedVariant setting = ScopedVariant::Int(kProxySettingNamedProxy);
        ScopedVariant server = ScopedVariant::Text(a.options.proxy);
        DispatchCall(request, "SetProxy", setting, server);
    }
    {
        ScopedVariant method = ScopedVariant::Text(plan.methodName);
        ScopedVariant url = ScopedVariant::Text(a.options.url);
        ScopedVariant async = ScopedVariant::Bool(false);
        DispatchCall(request, "Open", method, url, async);
    }
    // Some implementations of the request object (Wine's) put the time-outs
    // back to their defaults in Open; setting them again keeps the limits.
    SetTimeouts(request, plan.timeoutMilliseconds);
    if (!plan.followRedirects) {
        // An indexed property: the index first, the value last.
        ScopedVariant index = ScopedVariant::Int(kOptionEnableRedirects);
        ScopedVariant enabled = ScopedVariant::Bool(false);
        VARIANT option[] = {*index.Get(), *enabled.Get()};
        DispatchCall(request, "Option", std::span<VARIANT>(option), DispatchKind::PropertyPut);
    }
    if (plan.setCredentials) {
        ScopedVariant user = ScopedVariant::Text(a.options.proxyUser);
        ScopedVariant password = ScopedVariant::Text(a.options.proxyPassword);
        ScopedVariant target = ScopedVariant::Int(a.options.credentialTarget);
        DispatchCall(request, "SetCredentials", user, password, target);
    }
    for (const HeaderField& field : plan.requestHeaders) {
        ScopedVariant name = ScopedVariant::Text(field.name);
        ScopedVariant value = ScopedVariant::Text(field.value);
        DispatchCall(request, "SetRequestHeader", name, value);
    }

    // Both bodies go out as bytes, so a text body reaches the server in our
    // own encoding (UTF-8) rather than one the request object picks.
    std::string_view payload = a.byteBody.empty() ? a.body : a.byteBody;
    ScopedVariant sendBody = payload.empty() ? ScopedVariant::Text("") : ByteArray(payload);
    if (!DispatchCall(request, "Send", sendBody).Succeeded()) {
        return {};
    }

    Response response;
    DispatchResult body = DispatchGet(request, "ResponseBody");
    if (body.Succeeded()) {
        response.body = BytesOf(body.value.Value());
    }
    DispatchResult headers = DispatchCall(request, "GetAllResponseHeaders");
    if (headers.Succeeded()) {
        response.headers = headers.value.ToText().value_or(std::string());
    }
    DispatchResult status = DispatchGet(request, "Status");
    if (status.Succeeded()) {
        response.status = status.value.ToTruncatedInt().value_or(0);
    }
    return response;
}

// Everything between initialising COM and uninitialising it; the request
// object is released on return, before COM goes.
std::string FetchWithCom(FetchArguments& a) {
    ComPtr<IDispatch> request = a.requestObject != nullptr ? ComPtr<IDispatch>(a.requestObject)
                                                           : CreateDispatchObject(kRequestProgId);
    if (!request) {
        return {};
    }

    std::string ownHeaders;
    std::string& headers = a.headers != nullptr ? *a.headers : ownHeaders;
    HttpRequestPlan plan = PlanHttpRequest(a.options, headers, a.cookies);

    Response response = Exchange(request.Get(), plan, a);

    if (a.responseHeaders != nullptr) {
        *a.responseHeaders = response.headers;
    }
    if (a.status != nullptr) {
        *a.status = response.status;
    }
    std::string ownResponseCookies;
    std::string& responseCookies = a.responseCookies != nullptr ? *a.responseCookies : ownResponseCookies;
    SettleResponseCookies(response.headers, a.mergeCookies, a.cookies, responseCookies);
    return std::move(response.body);
}

}  // namespace

std::string HttpFetch(const std::string& url, int method, std::string_view body, std::string* cookies,
                      std::string* responseCookies, std::string* headers, std::string* responseHeaders,
                      int* status, bool noRedirect, std::string_view byteBody, std::string_view proxy,
                      int timeoutSeconds, std::string_view proxyUser, std::string_view proxyPassword,
                      int credentialTarget, IDispatch* requestObject, bool mergeCookies, bool completeHeaders,
                      bool normaliseHeaderNames) {
    FetchArguments a{};
    a.options.url = url;
    a.options.method = method;
    a.options.noRedirect = noRedirect;
    a.options.proxy = proxy;
    a.options.timeoutSeconds = timeoutSeconds;
    a.options.proxyUser = proxyUser;
    a.options.proxyPassword = proxyPassword;
    a.options.credentialTarget = credentialTarget;
    a.options.completeHeaders = completeHeaders;
    a.options.normaliseHeaderNames = normaliseHeaderNames;
    a.body = body;
    a.byteBody = byteBody;
    a.cookies = cookies;
    a.responseCookies = responseCookies;
    a.headers = headers;
    a.responseHeaders = responseHeaders;
    a.status = status;
    a.requestObject = requestObject;
    a.mergeCookies = mergeCookies;

    // Any thread may fetch: COM is set up for the call and taken down after.
    // A thread already in the multithreaded apartment keeps it.
    HRESULT com = CoInitialize(nullptr);
    std::string result = FetchWithCom(a);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return result;
}
