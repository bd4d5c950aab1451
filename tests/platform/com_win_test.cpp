/*
 * Exercises the COM helpers against a scripted fake IDispatch. DispatchCall, DispatchGet and
 * DispatchPut invoke by name, and the fake records each invocation's flags, argument types and
 * entry values. ScopedVariant converts values into numbers, text and dispatch pointers, following
 * by-reference variants to what they point at. ComPtr and the dispatch variant are checked to add
 * and release exactly one reference per owner.
 */
#include "platform/com_win.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/plugin/fake_dispatch_win.h"

TEST(DispatchCall, PassesArgumentsInOrderAndTheCalleesWritesReachTheCallersVariables) {
    auto fake = FakeDispatch::Make();
    // The handler frees the string the slot held before storing a new one, so the caller's
    // ScopedBstr ends up holding only the new string.
    fake->On("Swap", [](std::span<VARIANT*> args, VARIANT* result) {
        *V_I4REF(args[0]) = 42;
        SysFreeString(*V_BSTRREF(args[1]));
        *V_BSTRREF(args[1]) = SysAllocString(L"后");
        V_VT(result) = VT_I4;
        V_I4(result) = 7;
        return S_OK;
    });
    LONG number = 1;
    ScopedBstr text("前");
    auto a = ScopedVariant::RefInt(&number);
    auto b = ScopedVariant::RefText(text.Slot());
    auto c = ScopedVariant::Double(0.5);
    // The handler's args[0] is a and args[1] is b, so arguments reach the callee in call order.
    DispatchResult result = DispatchCall(fake.Get(), "Swap", a, b, c);

    ASSERT_EQ(result.hr, S_OK);
    // The handler returned VT_I4 7, which passes through ToTruncatedInt unchanged.
    EXPECT_EQ(result.value.ToTruncatedInt(), 7);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text.ToUtf8(), "后");
    ASSERT_EQ(fake->calls.size(), 1u);
    const RecordedCall& call = fake->calls[0];
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    EXPECT_EQ(call.types, (std::vector<VARTYPE>{VT_BYREF | VT_I4, VT_BYREF | VT_BSTR, VT_R8}));
    // Values are recorded as they were on entry, before the handler's writes: "1" and "前", not 42
    // and "后".
    EXPECT_EQ(call.values, (std::vector<std::string>{"1", "前", "0.5"}));
}

TEST(DispatchCall, ReadsAndWritesProperties) {
    auto fake = FakeDispatch::Make();
    fake->ReturnsText("Status", "200");
    EXPECT_EQ(DispatchGet(fake.Get(), "Status").value.ToText(), "200");

    auto value = ScopedVariant::Text("on");
    EXPECT_EQ(DispatchPut(fake.Get(), "Option", value).hr, S_OK);

    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].flags, DISPATCH_PROPERTYGET);
    // COM passes a property put's value as the DISPID_PROPERTYPUT named argument, so only the put
    // is expected to set namedPut.
    EXPECT_FALSE(fake->calls[0].namedPut);
    EXPECT_EQ(fake->calls[1].flags, DISPATCH_PROPERTYPUT);
    EXPECT_TRUE(fake->calls[1].namedPut);
    EXPECT_EQ(fake->calls[1].values, std::vector<std::string>{"on"});
}

TEST(DispatchCall, ReportsFailuresAndTheCalleesException) {
    // A null object fails with E_POINTER before any name lookup or invocation.
    EXPECT_EQ(DispatchCall(nullptr, "Ver").hr, E_POINTER);

    auto fake = FakeDispatch::Make();
    // After this, names the fake has no handler for fail at lookup, so "Missing" never reaches an
    // invocation and nothing is recorded.
    fake->KnowOnlyHandledNames();
    fake->Throws("Send");
    EXPECT_EQ(DispatchCall(fake.Get(), "Missing").hr, DISP_E_UNKNOWNNAME);
    EXPECT_TRUE(fake->calls.empty());

    // The description and scode the fake fills in for the thrown exception come back as error and
    // exceptionCode.
    DispatchResult thrown = DispatchCall(fake.Get(), "Send");
    EXPECT_EQ(thrown.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(thrown.error, "broken");
    EXPECT_EQ(thrown.exceptionCode, E_ACCESSDENIED);
}

TEST(ComValues, NumbersBecomeIntegersByTruncationTowardZero) {
    struct Case {
        double input;
        int32_t expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {0.999, 0},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {3e9, std::numeric_limits<int32_t>::max()},
        {-3e9, std::numeric_limits<int32_t>::min()},
    };
    // NaN has no integer, so no value comes back. Past the int32 range, values clamp to its ends
    // instead of wrapping, as 3e9 and -3e9 show.
    EXPECT_EQ(ScopedVariant::Double(std::numeric_limits<double>::quiet_NaN()).ToTruncatedInt(), std::nullopt);
    for (const Case& c : cases) {
        EXPECT_EQ(ScopedVariant::Double(c.input).ToTruncatedInt().value_or(0), c.expected) << c.input;
    }
}

TEST(ComValues, ConversionsFollowReferencesAndIgnoreTheUserLocale) {
    // A point is read and written as the decimal separator whatever the user locale uses.
    EXPECT_EQ(ScopedVariant::Text("1.5").ToDouble(), 1.5);
    EXPECT_EQ(ScopedVariant::Double(2.25).ToText(), "2.25");
    EXPECT_EQ(ScopedVariant::Int(-3).ToText(), "-3");
    EXPECT_EQ(ScopedVariant::Text("abc").ToDouble(), std::nullopt);
    // An empty variant converts to empty text.
    EXPECT_EQ(ScopedVariant().ToText(), "");

    LONG number = 9;
    // By-reference variants are read through the pointer they hold: the LONG here, and the inner
    // variant below.
    EXPECT_EQ(ScopedVariant::RefInt(&number).ToDouble(), 9.0);
    ScopedVariant inner = ScopedVariant::Text("大漠");
    EXPECT_EQ(ScopedVariant::RefVariant(inner.Get()).ToText(), "大漠");
}

TEST(ComPtr, HoldsExactlyOneReferencePerOwner) {
    auto fake = FakeDispatch::Make();
    // Make's own holder is the first reference.
    EXPECT_EQ(fake->References(), 1u);
    {
        ComPtr<IDispatch> copy(fake.Get());
        ComPtr<IDispatch> second = copy;
        // Wrapping the raw pointer and copying each add one reference, giving 1 + 2.
        EXPECT_EQ(fake->References(), 3u);
        ComPtr<IDispatch> moved = std::move(second);
        // The move transfers second's reference without adding one.
        EXPECT_EQ(fake->References(), 3u);
        moved.Reset();
        EXPECT_EQ(fake->References(), 2u);
        // The variant holds a reference of its own, bringing the count back to 3.
        auto held = ScopedVariant::Dispatch(fake.Get());
        EXPECT_EQ(fake->References(), 3u);
        EXPECT_EQ(held.ToDispatch().Get(), static_cast<IDispatch*>(fake.Get()));
    }
    // Leaving the scope releases copy, the variant and ToDispatch's result, leaving only Make's
    // reference.
    EXPECT_EQ(fake->References(), 1u);
}
