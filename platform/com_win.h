// COM at the Win32 edge: owning holders for interface pointers, BSTRs and
// VARIANTs, and the one late-binding call (GetIDsOfNames + Invoke) that the
// plug-in wrapper and the HTTP request both go through.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <oleauto.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// An owned reference to a COM interface. Constructing from a raw pointer or
// copying adds a reference; Attach adopts one the caller already owns.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(T* p) : p_(p) {
        if (p_) {
            p_->AddRef();
        }
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) {
            Reset(other.p_);
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            ReleaseHeld();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { ReleaseHeld(); }

    // Adopts a reference the caller owns (no AddRef).
    static ComPtr Adopt(T* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    void Attach(T* p) {
        ReleaseHeld();
        p_ = p;
    }
    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(p_, nullptr); }
    // Holds p (with a reference of its own), releasing what was held.
    void Reset(T* p = nullptr) {
        if (p) {
            p->AddRef();
        }
        ReleaseHeld();
        p_ = p;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what is held and returns the slot.
    T** Put() {
        ReleaseHeld();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    template <typename U>
    HRESULT As(ComPtr<U>& out) const {
        if (!p_) {
            out.Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(__uuidof(U), out.PutVoid());
    }

private:
    void ReleaseHeld() {
        if (T* old = std::exchange(p_, nullptr)) {
            old->Release();
        }
    }
    T* p_ = nullptr;
};

// An owned BSTR. Texts are UTF-8 on our side; a BSTR may hold embedded
// zeros, which survive both conversions.
class ScopedBstr {
public:
    ScopedBstr() = default;
    explicit ScopedBstr(std::string_view utf8);
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    ScopedBstr(ScopedBstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    ScopedBstr& operator=(ScopedBstr&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.b_, nullptr));
        }
        return *this;
    }
    ~ScopedBstr() { Reset(); }

    BSTR Get() const { return b_; }
    // The slot itself, for by-reference arguments: the callee may free the
    // text and store another, which this holder then owns.
    BSTR* Slot() { return &b_; }
    BSTR Detach() { return std::exchange(b_, nullptr); }
    void Reset(BSTR b = nullptr) {
        if (b_ != b) {
            SysFreeString(b_);
        }
        b_ = b;
    }
    std::string ToUtf8() const;

private:
    BSTR b_ = nullptr;
};

std::string BstrToUtf8(BSTR b);

// An owned VARIANT (VariantClear at the end). By-reference variants point at
// the caller's storage, which they do not own.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    ScopedVariant(ScopedVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    ScopedVariant& operator=(ScopedVariant&& other) noexcept {
        if (this != &other) {
            VariantClear(&v_);
            v_ = other.v_;
            VariantInit(&other.v_);
        }
        return *this;
    }
    ~ScopedVariant() { VariantClear(&v_); }

    static ScopedVariant Int(int32_t value);
    static ScopedVariant Double(double value);
    static ScopedVariant Bool(bool value);
    static ScopedVariant Text(std::string_view utf8);
    // Shares the object (adds a reference).
    static ScopedVariant Dispatch(IDispatch* object);
    static ScopedVariant RefInt(LONG* value);
    static ScopedVariant RefDouble(double* value);
    static ScopedVariant RefText(BSTR* value);
    static ScopedVariant RefVariant(VARIANT* value);
    // Adopts a VARIANT the caller owns.
    static ScopedVariant Adopt(const VARIANT& owned);

    VARIANT* Get() { return &v_; }
    const VARIANT& Value() const { return v_; }
    VARTYPE Type() const { return V_VT(&v_); }
    bool IsEmpty() const { return V_VT(&v_) == VT_EMPTY; }
    // Clears the held value and returns the now empty VARIANT to fill.
    VARIANT* Put() {
        VariantClear(&v_);
        return &v_;
    }
    VARIANT Detach() {
        VARIANT out = v_;
        VariantInit(&v_);
        return out;
    }

    // Conversions that look through by-reference values and do not depend
    // on the user's locale; nullopt when the value does not convert.
    std::optional<double> ToDouble() const;
    std::optional<std::string> ToText() const;
    // A number truncated toward zero and clamped to the 32-bit range; NaN
    // and values that do not convert give nullopt.
    std::optional<int32_t> ToTruncatedInt() const;
    ComPtr<IDispatch> ToDispatch() const;

private:
    VARIANT v_;
};

// `value` converted (locale-independently) into the given type; looks
// through by-reference values. False when the conversion fails.
bool ConvertVariant(const VARIANT& value, VARTYPE type, VARIANT& out);

enum class DispatchKind {
    Method,       // DISPATCH_METHOD
    PropertyGet,  // DISPATCH_PROPERTYGET
    PropertyPut,  // DISPATCH_PROPERTYPUT; the last argument is the value
};

struct DispatchResult {
    HRESULT hr = E_FAIL;
    ScopedVariant value;
    // When the callee raised an exception (hr is DISP_E_EXCEPTION): its own
    // description and error code.
    std::string error;
    HRESULT exceptionCode = S_OK;
    bool Succeeded() const { return SUCCEEDED(hr); }
};

// Calls `name` on the object late-bound: GetIDsOfNames, then Invoke with the
// arguments in the order given (the first one is the callee's first). An
// argument may be by reference (VT_BYREF…) to the caller's variables; the
// callee's writes land there. A null object gives E_POINTER. No exception
// leaves this function.
DispatchResult DispatchCall(IDispatch* object, std::string_view name, std::span<VARIANT> args,
                            DispatchKind kind = DispatchKind::Method);

// The same with the arguments listed: DispatchCall(object, "Open", a, b).
template <typename... Args>
DispatchResult DispatchCall(IDispatch* object, std::string_view name, Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return DispatchCall(object, name, std::span<VARIANT>(), DispatchKind::Method);
    } else {
        // Shallow copies: Invoke neither frees nor replaces its argument
        // array, so the holders keep owning their values.
        VARIANT list[] = {*args.Get()...};
        return DispatchCall(object, name, std::span<VARIANT>(list), DispatchKind::Method);
    }
}

template <typename... Args>
DispatchResult DispatchGet(IDispatch* object, std::string_view name, Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return DispatchCall(object, name, std::span<VARIANT>(), DispatchKind::PropertyGet);
    } else {
        VARIANT list[] = {*args.Get()...};
        return DispatchCall(object, name, std::span<VARIANT>(list), DispatchKind::PropertyGet);
    }
}

// Sets a property: object.name = value.
inline DispatchResult DispatchPut(IDispatch* object, std::string_view name, ScopedVariant& value) {
    VARIANT list[] = {*value.Get()};
    return DispatchCall(object, name, std::span<VARIANT>(list), DispatchKind::PropertyPut);
}

// Creates an object by ProgID (in-process or local server) and returns its
// IDispatch; empty when the class is not registered or creation fails.
ComPtr<IDispatch> CreateDispatchObject(std::string_view progId, HRESULT* failure = nullptr);
