/*
 * Exercises the binding's pure helpers with tables of inputs. BoxNumber trims and reads a leading
 * number, BoxText trims blanks at the ends, and HandleText writes a handle back as text.
 * OutcomeOfBind maps the plug-in's answer to a bound flag, caption and message, and
 * ResetBindingGlobals clears the shared binding state.
 */
#include "binding/binding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(BoxNumber, TrimsThenReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // After trimming, only a leading signed decimal is read: 12abc gives 12, " 1 2 " gives 1, and
    // 0x1F stops after its 0. Text with no digits gives 0, and overflow clamps, so 99999999999
    // gives INT32_MAX.
    const Case cases[] = {
        {"  1234  ", 1234},
        {"1234", 1234},
        {"\t77\r\n", 77},
        {" -5 ", -5},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"窗口", 0},
        {"12abc", 12},
        {" 1 2 ", 1},
        {"0x1F", 0},
        {"+9", 9},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(BoxText, DropsBlanksAtBothEndsOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"gdi", "gdi"},
        {"  windows ", "windows"},
        {"\tdx.graphic.2d\r\n", "dx.graphic.2d"},
        {"", ""},
        {"   ", ""},
        {" dx  keypad ", "dx  keypad"},
        {"图色 ", "图色"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HandleText, ReadsBackAsTheSameHandle) {
    // The round trip must keep INT32_MAX and -2 exactly, so negative values are written with their
    // sign.
    for (std::int32_t handle : {0, 1, 65832, 2147483647, -2}) {
        EXPECT_EQ(BoxNumber(HandleText(handle)), handle);
    }
    EXPECT_EQ(HandleText(65832), "65832");
}

TEST(OutcomeOfBind, OnlyZeroAndOneChangeAnything) {
    struct Case {
        std::int32_t result;
        std::int32_t isBound;
        std::optional<std::string> caption;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {1, 1, "解绑", std::nullopt},
        {0, 0, std::nullopt, "绑定失败"},
        {2, 0, std::nullopt, std::nullopt},
        {-1, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        BindOutcome outcome = OutcomeOfBind(c.result);
        EXPECT_EQ(outcome.isBound, c.isBound) << c.result;
        EXPECT_EQ(outcome.caption, c.caption) << c.result;
        EXPECT_EQ(outcome.message, c.message) << c.result;
    }
}

// Both globals are set to non-default values first, so the test proves the reset clears them
// rather than finding them already empty.
TEST(ResetBindingGlobals, StartsUnboundWithoutAHeldIcon) {
    isBound = 1;
    pickerPicture = {1, 2, 3};
    ResetBindingGlobals();
    EXPECT_EQ(isBound, 0);
    EXPECT_TRUE(pickerPicture.empty());
}

}  // namespace
