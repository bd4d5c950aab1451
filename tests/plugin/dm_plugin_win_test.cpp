/*
 * Tests DmPlugin, which forwards each call by name through IDispatch, against FakeDispatch objects
 * that record each call's name, flags, argument types and values and return scripted results. The
 * tests cover how arguments are passed, how numeric and text results come back, what an empty
 * object or a failing call answers, and how copies share one COM reference. They also check which
 * object Create builds: a class registered under the plug-in's ProgID when one resolves, otherwise
 * the built-in component.
 */
#include <gtest/gtest.h>

#include <functional>

#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"
#include "tests/plugin/fake_dispatch_win.h"

namespace {

// Every argument is passed by reference, so the recorded types are these by-reference forms of
// 32-bit integers, BSTR texts and doubles.
constexpr VARTYPE kInt = VT_BYREF | VT_I4;
constexpr VARTYPE kText = VT_BYREF | VT_BSTR;
constexpr VARTYPE kReal = VT_BYREF | VT_R8;

// A plug-in whose FindMultiColor reports the given position.
ComPtr<FakeDispatch> FindsAt(int32_t x, int32_t y) {
    // Indices 8 and 9 are the x and y outputs in the call's own argument order. The answer is a
    // double, so the wrapper's conversion to an integer is in play.
    auto fake = FakeDispatch::Make();
    fake->On("FindMultiColor", [x, y](std::span<VARIANT*> args, VARIANT* result) {
        *V_I4REF(args[8]) = x;
        *V_I4REF(args[9]) = y;
        V_VT(result) = VT_R8;
        V_R8(result) = 1;
        return S_OK;
    });
    return fake;
}

}  // namespace

// Each case gets a new fake and must cause exactly one call, made with DISPATCH_METHOD.
TEST(DmPlugin, CallsEachMethodByNameWithEveryArgumentByReference) {
    struct Case {
        std::function<void(DmPlugin&)> call;
        std::string method;
        std::vector<VARTYPE> types;
        std::vector<std::string> values;
    };
    // The outputs hold 5 and 6, and those values appear among the recorded ones: outputs go by
    // reference with their current contents.
    int32_t x = 5;
    int32_t y = 6;
    // In the recorded values the double 1.0 appears as 1 and 0.9 appears as 0.9, while texts such
    // as the non-ASCII path pass through unchanged.
    const Case cases[] = {
        {[](DmPlugin& p) { p.SetShowErrorMsg(0); }, "SetShowErrorMsg", {kInt}, {"0"}},
        {[](DmPlugin& p) { p.SetParam64ToPointer(); }, "SetParam64ToPointer", {}, {}},
        {[](DmPlugin& p) { p.UnBindWindow(); }, "UnBindWindow", {}, {}},
        {[](DmPlugin& p) { p.BindWindowEx(1234, "gdi", "windows", "normal", "", 0); },
         "BindWindowEx",
         {kInt, kText, kText, kText, kText, kInt},
         {"1234", "gdi", "windows", "normal", "", "0"}},
        {[](DmPlugin& p) { p.MoveTo(-3, 7); }, "MoveTo", {kInt, kInt}, {"-3", "7"}},
        {[](DmPlugin& p) { p.LeftClick(); }, "LeftClick", {}, {}},
        {[](DmPlugin& p) { p.Ver(); }, "Ver", {}, {}},
        {[&](DmPlugin& p) { p.FindMultiColor(1, 2, 300, 400, "FF0000", "3|4|00FF00", 0.9, 2, x, y); },
         "FindMultiColor",
         {kInt, kInt, kInt, kInt, kText, kText, kReal, kInt, kInt, kInt},
         {"1", "2", "300", "400", "FF0000", "3|4|00FF00", "0.9", "2", "5", "6"}},
        {[](DmPlugin& p) { p.SetPath("C:\\临时\\"); }, "SetPath", {kText}, {"C:\\临时\\"}},
        {[&](DmPlugin& p) { p.FindPic(0, 0, 99, 99, "screen.bmp", "101010", 1.0, 0, x, y); },
         "FindPic",
         {kInt, kInt, kInt, kInt, kText, kText, kReal, kInt, kInt, kInt},
         {"0", "0", "99", "99", "screen.bmp", "101010", "1", "0", "5", "6"}},
        {[](DmPlugin& p) { p.FindPicE(0, 0, 99, 99, "a.bmp|b.bmp", "", 0.5, 4); },
         "FindPicE",
         {kInt, kInt, kInt, kInt, kText, kText, kReal, kInt},
         {"0", "0", "99", "99", "a.bmp|b.bmp", "", "0.5", "4"}},
        {[](DmPlugin& p) { p.Capture(10, 20, 30, 40, "screen.bmp"); },
         "Capture",
         {kInt, kInt, kInt, kInt, kText},
         {"10", "20", "30", "40", "screen.bmp"}},
    };
    for (const Case& c : cases) {
        auto fake = FakeDispatch::Make();
        DmPlugin wrapper(fake.Get());
        c.call(wrapper);
        ASSERT_EQ(fake->calls.size(), 1u) << c.method;
        const RecordedCall& call = fake->calls[0];
        EXPECT_EQ(call.name, c.method);
        EXPECT_TRUE(call.flags & DISPATCH_METHOD) << c.method;
        EXPECT_EQ(call.types, c.types) << c.method;
        EXPECT_EQ(call.values, c.values) << c.method;
    }
}

// Numeric results are truncated toward zero: 1.9 gives 1, −1.9 gives −1 and 0.2 gives 0.
TEST(DmPlugin, ReadsIntegerResultsAsNumbersTruncatedTowardZeroAndTextsUnchanged) {
    struct Case {
        double answer;
        int32_t expected;
    } cases[] = {{1.9, 1}, {-1.9, -1}, {1.0, 1}, {0.2, 0}};
    for (const Case& c : cases) {
        auto fake = FakeDispatch::Make();
        fake->ReturnsNumber("BindWindowEx", c.answer);
        fake->ReturnsNumber("FindPic", c.answer);
        DmPlugin wrapper(fake.Get());
        EXPECT_EQ(wrapper.BindWindowEx(1, "normal", "normal", "normal", "", 0), c.expected) << c.answer;
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_EQ(wrapper.FindPic(0, 0, 9, 9, "a.bmp", "", 1.0, 0, x, y), c.expected) << c.answer;
    }

    // Text results come back exactly as given, with surrounding spaces and non-ASCII characters
    // kept.
    auto fake = FakeDispatch::Make();
    fake->ReturnsText("Ver", " 7.2 版 ");
    fake->ReturnsText("FindPicE", "1|20|-1");
    DmPlugin wrapper(fake.Get());
    EXPECT_EQ(wrapper.Ver(), " 7.2 版 ");
    EXPECT_EQ(wrapper.FindPicE(0, 0, 9, 9, "a.bmp", "", 1.0, 0), "1|20|-1");
}

TEST(DmPlugin, FoundPositionLandsInTheCallersVariables) {
    auto fake = FindsAt(10, 25);
    // Here FindPic answers with a 32-bit integer rather than a double, and its −1 for y still
    // reaches the caller.
    fake->On("FindPic", [](std::span<VARIANT*> args, VARIANT* result) {
        *V_I4REF(args[8]) = 31;
        *V_I4REF(args[9]) = -1;
        V_VT(result) = VT_I4;
        V_I4(result) = 2;
        return S_OK;
    });
    DmPlugin wrapper(fake.Get());
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_EQ(wrapper.FindMultiColor(0, 0, 99, 99, "FFFFFF", "", 1.0, 0, x, y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 25);
    EXPECT_EQ(wrapper.FindPic(0, 0, 99, 99, "a.bmp", "", 1.0, 0, x, y), 2);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, -1);
}

// A click happens only when one is asked for and both found coordinates are above 0. MoveTo gets
// the found position plus the offsets, so 10 + 3 and 25 − 2 give 13 and 23. Zero on either axis,
// or −1 for a miss, gives no move and no click.
TEST(DmPlugin, FindMultiColorAndClickClicksOnlyAtAPositionInsideBothAxes) {
    struct Case {
        int32_t foundX, foundY;
        bool click;
        int32_t offsetX, offsetY;
        std::vector<std::string> expectedCalls;
        std::vector<std::string> moveValues;
    } cases[] = {
        {10, 25, true, 3, -2, {"FindMultiColor", "MoveTo", "LeftClick"}, {"13", "23"}},
        {10, 25, true, 0, 0, {"FindMultiColor", "MoveTo", "LeftClick"}, {"10", "25"}},
        {0, 25, true, 3, -2, {"FindMultiColor"}, {}},
        {10, 0, true, 3, -2, {"FindMultiColor"}, {}},
        {-1, -1, true, 0, 0, {"FindMultiColor"}, {}},
        {10, 25, false, 3, -2, {"FindMultiColor"}, {}},
    };
    for (const Case& c : cases) {
        auto fake = FindsAt(c.foundX, c.foundY);
        DmPlugin wrapper(fake.Get());
        int32_t x = 0;
        int32_t y = 0;
        wrapper.FindMultiColorAndClick(0, 0, 99, 99, "FFFFFF", "", 1.0, 0, x, y, c.click, c.offsetX,
                                       c.offsetY);
        EXPECT_EQ(fake->CallNames(), c.expectedCalls) << c.foundX << "," << c.foundY;
        // Whether it clicks or not, the found position stays in the caller's variables.
        EXPECT_EQ(x, c.foundX);
        EXPECT_EQ(y, c.foundY);
        // calls[1] is read only when a second call exists, so a wrong call list fails on the names
        // alone.
        if (!c.moveValues.empty() && fake->calls.size() > 1) {
            EXPECT_EQ(fake->calls[1].values, c.moveValues);
        }
    }

    // Without the optional arguments nothing is clicked.
    auto fake = FindsAt(10, 25);
    DmPlugin wrapper(fake.Get());
    int32_t x = 0;
    int32_t y = 0;
    wrapper.FindMultiColorAndClick(0, 0, 99, 99, "FFFFFF", "", 1.0, 0, x, y);
    EXPECT_EQ(fake->CallNames(), std::vector<std::string>{"FindMultiColor"});
}

// A default-constructed DmPlugin has no object. Every call answers 0 or empty text, FindPic
// answers −1, and the outputs keep 7 and 8.
TEST(DmPlugin, EmptyObjectAnswersNothingFoundAndLeavesOutputsAlone) {
    DmPlugin empty;
    EXPECT_FALSE(empty.IsCreated());
    int32_t x = 7;
    int32_t y = 8;
    EXPECT_EQ(empty.SetShowErrorMsg(0), 0);
    EXPECT_EQ(empty.SetParam64ToPointer(), 0);
    EXPECT_EQ(empty.BindWindowEx(1, "normal", "normal", "normal", "", 0), 0);
    EXPECT_EQ(empty.UnBindWindow(), 0);
    EXPECT_EQ(empty.MoveTo(1, 1), 0);
    EXPECT_EQ(empty.LeftClick(), 0);
    EXPECT_EQ(empty.Ver(), "");
    EXPECT_EQ(empty.SetPath("C:\\"), 0);
    EXPECT_EQ(empty.FindMultiColor(0, 0, 9, 9, "FFFFFF", "", 1.0, 0, x, y), 0);
    EXPECT_EQ(empty.FindPic(0, 0, 9, 9, "a.bmp", "", 1.0, 0, x, y), -1);  // 0 would be "picture 0 found"
    EXPECT_EQ(empty.FindPicE(0, 0, 9, 9, "a.bmp", "", 1.0, 0), "");
    EXPECT_EQ(empty.Capture(0, 0, 9, 9, "screen.bmp"), 0);
    empty.FindMultiColorAndClick(0, 0, 9, 9, "FFFFFF", "", 1.0, 0, x, y, true, 1, 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

// Every name lookup fails here, so each call answers as if there were no object and the outputs
// are not written.
TEST(DmPlugin, FailedCallsAnswerNothingFoundAndLeaveOutputsAlone) {
    auto fake = FakeDispatch::Make();
    fake->KnowOnlyHandledNames();  // no method is known
    DmPlugin wrapper(fake.Get());
    int32_t x = 7;
    int32_t y = 8;
    EXPECT_EQ(wrapper.FindMultiColor(0, 0, 9, 9, "FFFFFF", "", 1.0, 0, x, y), 0);
    EXPECT_EQ(wrapper.FindPic(0, 0, 9, 9, "a.bmp", "", 1.0, 0, x, y), -1);
    EXPECT_EQ(wrapper.BindWindowEx(1, "normal", "normal", "normal", "", 0), 0);
    EXPECT_EQ(wrapper.Ver(), "");
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

// Even when the invoke reports an exception, FindPic answers −1.
TEST(DmPlugin, APictureSearchThePluginFailsIsNotFoundNotPictureZero) {
    auto fake = FakeDispatch::Make();
    fake->Throws("FindPic");
    DmPlugin wrapper(fake.Get());
    int32_t x = 7;
    int32_t y = 8;
    EXPECT_EQ(wrapper.FindPic(0, 0, 9, 9, "a.bmp", "", 1.0, 0, x, y), -1);
}

// References() counts the test's own fake pointer too, so two DmPlugins sharing the object make 3.
TEST(DmPlugin, HoldsOneReferenceSharedByCopiesAndReleasesIt) {
    auto fake = FakeDispatch::Make();
    {
        DmPlugin first(fake.Get());
        DmPlugin copy = first;
        EXPECT_EQ(copy.Object(), first.Object());
        EXPECT_EQ(fake->References(), 3u);
        // Release drops only the reference held by first; copy still holds the object.
        first.Release();
        EXPECT_FALSE(first.IsCreated());
        EXPECT_EQ(fake->References(), 2u);
        first = copy;
        // Self-assignment leaves the count at 3.
        first = first;
        EXPECT_EQ(fake->References(), 3u);
    }
    // Leaving the scope releases both wrappers, which returns the count to the test's single
    // reference.
    EXPECT_EQ(fake->References(), 1u);
}

// When no class resolves under the plug-in's ProgID, Create builds the built-in component, which
// reports kBuiltinComponentVersion and answers 1 to SetShowErrorMsg.
TEST(DmPlugin, CreateFallsBackToTheBuiltInComponent) {
    DmPlugin created;
    created.Create();
    ASSERT_TRUE(created.IsCreated());
    EXPECT_EQ(created.Ver(), kBuiltinComponentVersion);
    EXPECT_EQ(created.SetShowErrorMsg(0), 1);
    // Creating again replaces the object.
    created.Create();
    EXPECT_EQ(created.Ver(), kBuiltinComponentVersion);
}

namespace {

// Serves one fake object as the class behind a ProgID, for this process.
class FakeFactory final : public IClassFactory {
public:
    // Keeps a plain pointer without AddRef, so the object must outlive the factory's registration;
    // the test's fake does.
    explicit FakeFactory(IDispatch* object) : object_(object) {}
    // Answers only for IUnknown and IClassFactory and clears the output for any other interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Counts every request, aggregated ones included, and hands out the one object through its own
    // QueryInterface, so every instance is that same object.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        ++created;
        return outer ? CLASS_E_NOAGGREGATION : object_->QueryInterface(riid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
    // The number of CreateInstance calls, expected to be 1 after Create.
    int created = 0;

private:
    IDispatch* object_;
};

// The ProgID dm.dmsoft pointing at a class registered in this process only,
// for the test's duration. Per-user registration comes first; where the
// system does not look there (Wine), the machine-wide classes are used.
class RegisteredProgId {
public:
    // Registers the factory for this process, then writes the ProgID's CLSID value under each root
    // in turn. It keeps the first root where the write succeeds and the ProgID resolves, and
    // removes the key from any root that fails. If no root works, root_ ends null and the
    // destructor deletes no key.
    RegisteredProgId(const CLSID& clsid, IClassFactory* factory) {
        // StringFromGUID2 writes the braced text form, 39 characters with the null, which fits the
        // 64-character buffer.
        StringFromGUID2(clsid, clsidText_, 64);
        CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
            root_ = root;
            if (Write() && Resolves()) {
                return;
            }
            Remove();
        }
        root_ = nullptr;
    }
    // Revokes the process registration and deletes the key the constructor kept.
    ~RegisteredProgId() {
        CoRevokeClassObject(cookie_);
        Remove();
    }
    // The test skips when this fails, because Create could then not reach the fake through the
    // ProgID.
    bool Resolves() const {
        CLSID found{};
        return SUCCEEDED(CLSIDFromProgID(L"dm.dmsoft", &found));
    }

private:
    // Per-user classes live under Software\Classes of HKEY_CURRENT_USER, while HKEY_CLASSES_ROOT
    // holds the ProgID at its top.
    const wchar_t* Path() const {
        return root_ == HKEY_CURRENT_USER ? L"Software\\Classes\\dm.dmsoft" : L"dm.dmsoft";
    }
    bool Write() {
        std::wstring path = std::wstring(Path()) + L"\\CLSID";
        HKEY key = nullptr;
        if (RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        // The size is in bytes and includes the terminating null.
        LONG written = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsidText_),
                                      static_cast<DWORD>((wcslen(clsidText_) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return written == ERROR_SUCCESS;
    }
    void Remove() {
        if (root_) {
            // Deletes the ProgID key together with its CLSID subkey.
            RegDeleteTreeW(root_, Path());
        }
    }

    wchar_t clsidText_[64] = {};
    HKEY root_ = nullptr;
    DWORD cookie_ = 0;
};

}  // namespace

// Create must ask the factory once and keep the very object it hands out. It must call
// SetParam64ToPointer and then SetShowErrorMsg with 0 before anything else, and Ver then comes
// from the fake.
TEST(DmPlugin, CreateUsesTheRegisteredPluginClassFirstAndPreparesIt) {
    // {6A3C1E52-7F0B-4C55-9E3A-2B51D0C7A901}
    const CLSID kFakeClass = {0x6a3c1e52, 0x7f0b, 0x4c55, {0x9e, 0x3a, 0x2b, 0x51, 0xd0, 0xc7, 0xa9, 0x01}};
    auto fake = FakeDispatch::Make();
    fake->ReturnsText("Ver", "7.0");
    FakeFactory factory(fake.Get());
    RegisteredProgId registered(kFakeClass, &factory);
    if (!registered.Resolves()) {
        GTEST_SKIP() << "the class cannot be registered here";
    }
    DmPlugin created;
    created.Create();
    EXPECT_EQ(factory.created, 1);
    EXPECT_EQ(created.Object(), static_cast<IDispatch*>(fake.Get()));
    EXPECT_EQ(fake->CallNames(), (std::vector<std::string>{"SetParam64ToPointer", "SetShowErrorMsg"}));
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[1].values, std::vector<std::string>{"0"});
    EXPECT_EQ(created.Ver(), "7.0");
}
