// A scriptable IDispatch for tests: records every call made on it by name
// (flags, argument types and values) and answers with handlers or fixed
// results.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <oleauto.h>

#include <atomic>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/com_win.h"

// One Invoke as seen by the fake, captured before any handler or thrown result runs, so failing
// calls are recorded too.
struct RecordedCall {
    std::string name;
    WORD flags = 0;
    bool namedPut = false;            // DISPID_PROPERTYPUT was the named argument
    std::vector<VARTYPE> types;       // each argument's type, in call order
    // Each argument is copied with VariantCopyInd, which reads through a by-reference pointer,
    // then turned to text; "<?>" stands where no text form comes back.
    std::vector<std::string> values;  // each argument's value as text, by-reference ones followed
};

// Names become DISPIDs on their first GetIDsOfNames lookup, and Invoke maps them back to names.
// Invoke then records the call and answers from the thrown set first, then from the handler table,
// then with a bare S_OK. Tests read the public calls list afterwards.
class FakeDispatch final : public IDispatch {
public:
    // Arguments in call order; the handler fills the result.
    using Handler = std::function<HRESULT(std::span<VARIANT*> args, VARIANT* result)>;

    // The constructor and destructor are private and references_ starts at 1, so each object is
    // made here on the heap and ends only through Release.
    static ComPtr<FakeDispatch> Make() { return ComPtr<FakeDispatch>::Adopt(new FakeDispatch()); }

    // A later registration for the same name replaces the earlier handler. Registering a name also
    // makes it known when KnowOnlyHandledNames is on.
    void On(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
    // The result VARIANT is written only when the caller passed one, and it is not cleared first.
    void ReturnsNumber(const std::string& name, double value) {
        On(name, [value](std::span<VARIANT*>, VARIANT* result) {
            if (result) {
                V_VT(result) = VT_R8;
                V_R8(result) = value;
            }
            return S_OK;
        });
    }
    void ReturnsText(const std::string& name, const std::string& text) {
        On(name, [text](std::span<VARIANT*>, VARIANT* result) {
            if (result) {
                *result = ScopedVariant::Text(text).Detach();
            }
            return S_OK;
        });
    }
    // Only names with a handler are known; others fail in GetIDsOfNames.
    void KnowOnlyHandledNames() { knowOnlyHandled_ = true; }

    // Appended once per Invoke whose DISPID was handed out, in the order the calls arrive.
    std::vector<RecordedCall> calls;
    // Counts every GetIDsOfNames call, including names it rejects and repeat lookups of a known
    // name.
    int namesLookedUp = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is copied into left before delete, because members cannot be read once the object
    // is gone.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    ULONG References() const { return references_; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only names[0] is read. IDs are 1-based positions in ids_, found by a linear search. For
    // example, looking up "Foo" gives 1, then "Bar" gives 2, then "Foo" again gives 1.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        ++namesLookedUp;
        std::string name = Narrow(names[0]);
        // The rejection comes before any id is assigned, so an unknown name never enters ids_ and
        // cannot be invoked later.
        if (knowOnlyHandled_ && handlers_.count(name) == 0) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == name) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        ids_.push_back(name);
        ids[0] = static_cast<DISPID>(ids_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override {
        // DISPID 0, negative ids such as DISPID_UNKNOWN, and ids never handed out all fail here,
        // before anything is recorded.
        if (id < 1 || static_cast<size_t>(id) > ids_.size()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        RecordedCall call;
        call.name = ids_[id - 1];
        call.flags = flags;
        // True only when there is exactly one named argument and it is DISPID_PROPERTYPUT, as in a
        // property put.
        call.namedPut = params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
        std::vector<VARIANT*> args;
        // DISPPARAMS stores arguments last-first, so walking down from cArgs restores call order.
        // With two arguments, rgvarg[1] is the first one.
        for (UINT i = params->cArgs; i-- > 0;) {
            VARIANT* arg = &params->rgvarg[i];
            args.push_back(arg);
            call.types.push_back(V_VT(arg));
            ScopedVariant copy;
            VariantCopyInd(copy.Get(), arg);
            call.values.push_back(copy.ToText().value_or("<?>"));
        }
        calls.push_back(call);
        // This check runs before the handler lookup, so the handler installed by Throws never
        // runs; the exception pointer is written unchecked.
        if (thrown_.count(call.name)) {
            exception->bstrDescription = SysAllocString(L"broken");
            exception->scode = E_ACCESSDENIED;
            return DISP_E_EXCEPTION;
        }
        auto handler = handlers_.find(call.name);
        // An unhandled name succeeds and leaves result untouched.
        if (handler == handlers_.end()) {
            return S_OK;
        }
        return handler->second(args, result);
    }

    // The named method raises an exception with the description "broken".
    void Throws(const std::string& name) {
        thrown_[name] = true;
        // The do-nothing handler keeps the name known when KnowOnlyHandledNames is on.
        On(name, [](std::span<VARIANT*>, VARIANT*) { return S_OK; });
    }

    // Names of the calls made, in order.
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const RecordedCall& call : calls) {
            names.push_back(call.name);
        }
        return names;
    }

private:
    FakeDispatch() = default;
    ~FakeDispatch() = default;

    // Each wide character keeps only its low byte, so only ASCII names survive unchanged.
    static std::string Narrow(const wchar_t* wide) {
        std::string out;
        for (; *wide; ++wide) {
            out.push_back(static_cast<char>(*wide));
        }
        return out;
    }

    std::atomic<ULONG> references_{1};
    bool knowOnlyHandled_ = false;
    // The name at index i has DISPID i + 1.
    std::vector<std::string> ids_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, bool> thrown_;
};
