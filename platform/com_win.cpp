/*
 * Wraps COM automation for UTF-8 callers: BSTR and VARIANT holders, VARIANT conversion, late-bound
 * calls by name, and object creation from a ProgID. Texts cross into COM as wide BSTRs and come
 * back as UTF-8. Every conversion runs in the invariant locale through ConvertVariant, which first
 * reads through references. DispatchCall turns a name into a DISPID, then invokes it with the
 * arguments reversed. Its failures, including C++ exceptions, come back as HRESULTs in the
 * DispatchResult rather than as throws.
 */
#include "platform/com_win.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "platform/text_convert.h"
#include "platform/text_win.h"

namespace {

// Conversions between texts and numbers must not follow the user's regional
// settings (a decimal comma would turn "1.5" into 15 or fail).
constexpr LCID kConversionLocale = LOCALE_INVARIANT;

// The explicit length keeps embedded nulls. The result is null when allocation fails.
BSTR AllocBstr(std::wstring_view wide) {
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace

ScopedBstr::ScopedBstr(std::string_view utf8) : b_(AllocBstr(ToWide(utf8))) {}

std::string ScopedBstr::ToUtf8() const { return BstrToUtf8(b_); }

// A null BSTR is the empty text. SysStringLen gives the length, so embedded nulls survive.
std::string BstrToUtf8(BSTR b) {
    if (b == nullptr) {
        return {};
    }
    return ::ToUtf8(std::wstring_view(b, SysStringLen(b)));
}

ScopedVariant ScopedVariant::Int(int32_t value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_I4;
    V_I4(&v.v_) = value;
    return v;
}

ScopedVariant ScopedVariant::Double(double value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_R8;
    V_R8(&v.v_) = value;
    return v;
}

ScopedVariant ScopedVariant::Bool(bool value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BOOL;
    V_BOOL(&v.v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

ScopedVariant ScopedVariant::Text(std::string_view utf8) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BSTR;
    V_BSTR(&v.v_) = AllocBstr(ToWide(utf8));
    return v;
}

// The variant takes a reference of its own. A null object is stored as VT_DISPATCH with a null
// pointer and no AddRef.
ScopedVariant ScopedVariant::Dispatch(IDispatch* object) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_DISPATCH;
    V_DISPATCH(&v.v_) = object;
    if (object) {
        object->AddRef();
    }
    return v;
}

// The By-reference kinds point at the caller's storage and own nothing. The target must outlive
// every use of the variant, and a callee may write through it.
ScopedVariant ScopedVariant::RefInt(LONG* value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BYREF | VT_I4;
    V_I4REF(&v.v_) = value;
    return v;
}

ScopedVariant ScopedVariant::RefDouble(double* value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BYREF | VT_R8;
    V_R8REF(&v.v_) = value;
    return v;
}

ScopedVariant ScopedVariant::RefText(BSTR* value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&v.v_) = value;
    return v;
}

ScopedVariant ScopedVariant::RefVariant(VARIANT* value) {
    ScopedVariant v;
    V_VT(&v.v_) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v.v_) = value;
    return v;
}

// A bitwise copy: no string is duplicated and no reference added, so whatever `owned` held now
// belongs to the result.
ScopedVariant ScopedVariant::Adopt(const VARIANT& owned) {
    ScopedVariant v;
    v.v_ = owned;
    return v;
}

bool ConvertVariant(const VARIANT& value, VARTYPE type, VARIANT& out) {
    // Initialised first, so `out` is empty on every failure path.
    VariantInit(&out);
    // VariantCopyInd looks through VT_BYREF (also a reference to a VARIANT).
    VARIANT direct;
    VariantInit(&direct);
    if (FAILED(VariantCopyInd(&direct, const_cast<VARIANT*>(&value)))) {
        return false;
    }
    // Flags 0 and the invariant locale, so "1.5" converts the same way on every machine.
    HRESULT hr = VariantChangeTypeEx(&out, &direct, kConversionLocale, 0, type);
    VariantClear(&direct);
    if (FAILED(hr)) {
        // A failed change leaves no value behind for the caller to clear.
        VariantInit(&out);
        return false;
    }
    return true;
}

std::optional<double> ScopedVariant::ToDouble() const {
    VARIANT converted;
    if (!ConvertVariant(v_, VT_R8, converted)) {
        return std::nullopt;
    }
    // A VT_R8 owns nothing, so no VariantClear is needed.
    return V_R8(&converted);
}

std::optional<std::string> ScopedVariant::ToText() const {
    VARIANT converted;
    if (!ConvertVariant(v_, VT_BSTR, converted)) {
        return std::nullopt;
    }
    std::string text = BstrToUtf8(V_BSTR(&converted));
    // The converted BSTR is freed after its copy into UTF-8.
    VariantClear(&converted);
    return text;
}

std::optional<int32_t> ScopedVariant::ToTruncatedInt() const {
    std::optional<double> number = ToDouble();
    // NaN is rejected here because it has no integer value.
    if (!number || std::isnan(*number)) {
        return std::nullopt;
    }
    return TruncateToInt32(*number);
}

ComPtr<IDispatch> ScopedVariant::ToDispatch() const {
    VARIANT converted;
    if (!ConvertVariant(v_, VT_DISPATCH, converted)) {
        return {};
    }
    // The reference held by `converted` passes to the ComPtr instead of being cleared, so no extra
    // AddRef or Release happens.
    return ComPtr<IDispatch>::Adopt(V_DISPATCH(&converted));
}

DispatchResult DispatchCall(IDispatch* object, std::string_view name, std::span<VARIANT> args,
                            DispatchKind kind) {
    DispatchResult result;
    if (object == nullptr) {
        result.hr = E_POINTER;
        return result;
    }
    try {
        std::wstring wideName = ToWide(name);
        LPOLESTR names[] = {wideName.data()};
        DISPID id = DISPID_UNKNOWN;
        result.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(result.hr)) {
            return result;
        }

        // Invoke takes the arguments last to first.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{};
        params.rgvarg = reversed.empty() ? nullptr : reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        // A property put is invoked with one named argument, DISPID_PROPERTYPUT.
        DISPID putId = DISPID_PROPERTYPUT;
        WORD flags = DISPATCH_METHOD;
        switch (kind) {
            case DispatchKind::Method:
                flags = DISPATCH_METHOD;
                break;
            case DispatchKind::PropertyGet:
                flags = DISPATCH_PROPERTYGET;
                break;
            case DispatchKind::PropertyPut:
                flags = DISPATCH_PROPERTYPUT;
                params.rgdispidNamedArgs = &putId;
                params.cNamedArgs = 1;
                break;
        }

        EXCEPINFO exception{};
        UINT argError = 0;
        // Puts return no value, so no result slot is passed.
        VARIANT* resultSlot = kind == DispatchKind::PropertyPut ? nullptr : result.value.Put();
        result.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, resultSlot, &exception,
                                   &argError);
        if (result.hr == DISP_E_EXCEPTION) {
            // The server may defer filling in the exception; the callback supplies the
            // description.
            if (exception.pfnDeferredFillIn) {
                exception.pfnDeferredFillIn(&exception);
            }
            result.error = BstrToUtf8(exception.bstrDescription);
            result.exceptionCode = exception.scode;
        }
        // Freed on every path. SysFreeString ignores null.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    } catch (const std::bad_alloc&) {
        result.hr = E_OUTOFMEMORY;
    } catch (...) {
        result.hr = E_UNEXPECTED;
    }
    return result;
}

// Resolves the ProgID to a CLSID, then creates the object in-process or as a local server. On any
// failure the pointer is null, and `failure`, when given, receives the last HRESULT.
ComPtr<IDispatch> CreateDispatchObject(std::string_view progId, HRESULT* failure) {
    ComPtr<IDispatch> object;
    CLSID clsid{};
    std::wstring wideId = ToWide(progId);
    HRESULT hr = CLSIDFromProgID(wideId.c_str(), &clsid);
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              object.PutVoid());
    }
    if (FAILED(hr)) {
        object.Reset();
    }
    if (failure) {
        *failure = hr;
    }
    return object;
}
