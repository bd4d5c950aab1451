/*
 * Checks where a new window opens beside its owner on a monitor's work area, and how controls move
 * and grow with the client area by shares of its change in size. ScreenRect holds edges as left,
 * top, right and bottom.
 */
#include "platform/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, OpensBesideTheOwnerWhollyOnTheWorkArea) {
    const ScreenRect work{0, 0, 1280, 760};  // 1280 × 800 with a task bar
    struct Case {
        const char* what;
        ScreenRect owner;
        int width, height;
        ScreenRect expected;
    } cases[] = {
        {"right of the owner", {0, 50, 500, 500}, 700, 600, {500, 50, 1200, 650}},
        {"left of the owner", {700, 50, 1200, 500}, 600, 600, {100, 50, 700, 650}},
        {"neither side: as far right as it goes", {500, 0, 1000, 500}, 1170, 600, {110, 0, 1280, 600}},
        {"moved up to fit", {0, 400, 500, 700}, 700, 600, {500, 160, 1200, 760}},
        {"taller than the work area", {0, 100, 500, 700}, 700, 900, {500, 0, 1200, 760}},
        {"wider than the work area", {0, 100, 500, 700}, 2000, 300, {0, 100, 1280, 400}},
        {"owner off the work area", {-900, 900, -100, 1200}, 400, 300, {880, 460, 1280, 760}},
    };
    // The right of the owner is tried first, then the left. The first case fits because 500 + 700
    // = 1200 ≤ 1280. The second would reach 1800 on the right, so it takes 700 - 600 = 100. When
    // neither side fits, the window sits against the right edge. Its top moves up until the bottom
    // is inside: 400 + 600 passes 760, so the top becomes 160.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect placed = PlaceBesideOwner(c.owner, work, c.width, c.height);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.right, c.expected.right);
        EXPECT_EQ(placed.bottom, c.expected.bottom);
    }
    // A monitor whose work area does not start at 0.
    const ScreenRect second{1280, 40, 2560, 1024};
    // An owner spanning 1300 to 1800 leaves no room for 900 pixels on either side within 1280 to
    // 2560. The window therefore goes to 2560 - 900, and its top follows the work area's 40.
    const ScreenRect placed = PlaceBesideOwner({1300, 0, 1800, 400}, second, 900, 500);
    EXPECT_EQ(placed.left, 2560 - 900);
    EXPECT_EQ(placed.top, 40);
}

TEST(WindowPlacement, ControlsFollowTheClientArea) {
    const ControlFollow picture{"picture", 0, 0.65, 0, 0.7};
    const ControlFollow column{"column", 0.65, 0.35, 0, 0.7};
    const ControlFollow below{"below", 0, 1, 0.7, 0.3};
    struct Case {
        int dx, dy;
    } cases[] = {{0, 0}, {100, 50}, {-120, -200}, {1, 1}, {-1, -1}, {333, -77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        // As the assertions show, a rule's shares set how much of dx moves the left edge and
        // widens the control, and how much of dy moves the top and heightens it. The picture
        // widens by 0.65 dx and the column moves by that same amount, so the 10-pixel gap stays
        // exact.
        const ControlRect p = FollowRect({10, 30, 480, 300}, picture, c.dx, c.dy);
        const ControlRect k = FollowRect({500, 30, 250, 300}, column, c.dx, c.dy);
        const ControlRect b = FollowRect({10, 442, 740, 130}, below, c.dx, c.dy);
        // The gap between the picture and the column stays, the column ends
        // where the window's edge went (within the rounding of two shares),
        // and the part below starts where the picture's growth ended.
        EXPECT_EQ(k.left - (p.left + p.width), 10);
        EXPECT_NEAR(k.left + k.width, 750 + c.dx, 1);
        EXPECT_EQ(b.top - (p.top + p.height), 442 - 330);
        EXPECT_NEAR(b.top + b.height, 572 + c.dy, 1);
        EXPECT_EQ(b.width, 740 + c.dx);
    }
    // Shrinking past zero leaves a width of 0.
    EXPECT_EQ(FollowRect({0, 0, 50, 20}, below, -100, -100).width, 0);
    const ControlFollow rules[] = {picture, column};
    EXPECT_EQ(FindFollow(rules, "column"), &rules[1]);
    EXPECT_EQ(FindFollow(rules, "other"), nullptr);
}

}  // namespace
