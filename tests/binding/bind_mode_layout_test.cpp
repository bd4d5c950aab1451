/*
 * Checks the mode chooser's control table against a hand-written list of its fifteen radio
 * buttons. For each radio it checks the kind, caption, parent group and the edit box that choosing
 * it fills. It then checks the grid the radios form and the labels that head the keyboard and
 * mouse rows. Finally it checks that every control fits a fixed client area and its group's frame
 * without overlapping another. Lookups go through Spec, which searches BindModeControls by name
 * and turns an absent name into a failed expectation rather than a crash.
 */
#include "binding/bind_mode_layout.h"
#include "binding/binding_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected radio: its name in the control table, the caption it shows, the group box it sits
// in, its place in that group's grid and the box that choosing it fills.
struct Radio {
    const char* name;
    const char* caption;
    const char* group;
    int column;  // within its group: the display modes' column, or 1..3 after the row label
    // Grid row within the group. Only its order against other rows of the same group is checked,
    // never its value.
    int row;
    const char* box;
};

// The dialog's fifteen mode names, where they sit and which box they fill.
const Radio kRadios[] = {
    {kDisplayNormalRadio, "normal", kModeDisplayGroup, 1, 1, kDisplayBox},
    {kDisplayGdiRadio, "gdi", kModeDisplayGroup, 1, 2, kDisplayBox},
    {kDisplayGdi2Radio, "gdi2", kModeDisplayGroup, 1, 3, kDisplayBox},
    {kDisplayDxRadio, "dx", kModeDisplayGroup, 2, 1, kDisplayBox},
    {kDisplayDx2Radio, "dx2", kModeDisplayGroup, 2, 2, kDisplayBox},
    {kDisplayDx3Radio, "dx3", kModeDisplayGroup, 2, 3, kDisplayBox},
    {kDisplayDx2dRadio, "dx.graphic.2d", kModeDisplayGroup, 3, 1, kDisplayBox},
    {kDisplayOpenGlEsRadio, "dx.graphic.opengl.esv2", kModeDisplayGroup, 3, 2, kDisplayBox},
    {kDisplayOpenGlRadio, "dx.graphic.opengl", kModeDisplayGroup, 3, 3, kDisplayBox},
    {kKeypadNormalRadio, "normal", kModeInputGroup, 1, 1, kKeypadBox},
    {kKeypadWindowsRadio, "windows", kModeInputGroup, 2, 1, kKeypadBox},
    {kKeypadDxRadio, "dx.keypad.api", kModeInputGroup, 3, 1, kKeypadBox},
    {kMouseNormalRadio, "normal", kModeInputGroup, 1, 2, kMouseBox},
    {kMouseWindowsRadio, "windows", kModeInputGroup, 2, 2, kMouseBox},
    {kMouseWindows3Radio, "windows3", kModeInputGroup, 3, 2, kMouseBox},
};

// Searches BindModeControls alone. An absent name fails the test through EXPECT_NE and returns a
// static, empty, zero-sized Label row, so the caller's later checks fail on its values instead of
// dereferencing null.
const ControlRow& Spec(std::string_view name) {
    ControlTable tables[] = {BindModeControls()};
    const ControlRow* spec = FindControlRow(tables, name);
    EXPECT_NE(spec, nullptr) << name;
    static const ControlRow missing{"", ControlKind::Label, "", 0, 0, 0, 0};
    return spec ? *spec : missing;
}

TEST(BindModeLayout, EachModeHasItsCaptionGroupAndBox) {
    int radios = 0;
    for (const ControlRow& spec : BindModeControls()) {
        // A bool added to an int counts 1 for each Radio row, so the sum is the number of radios
        // in the whole table and must equal the fifteen rows of kRadios.
        radios += spec.kind == ControlKind::Radio;
    }
    EXPECT_EQ(radios, 15);
    for (const Radio& r : kRadios) {
        const ControlRow& spec = Spec(r.name);
        EXPECT_EQ(spec.kind, ControlKind::Radio) << r.name;
        EXPECT_EQ(spec.caption, r.caption) << r.name;
        EXPECT_EQ(spec.parent, r.group) << r.name;
        EXPECT_EQ(ModeTargetBox(r.name), r.box) << r.name;
    }
    EXPECT_EQ(Spec(kModeDisplayGroup).caption, "图色");
    EXPECT_EQ(Spec(kModeInputGroup).caption, "键盘鼠标");
    // None of these names is a radio: a group box, a label, an arbitrary string, a target box
    // itself and the empty name. Each must map to no box.
    for (const char* other : {kModeDisplayGroup, kModeKeypadCaption, "单选框", kDisplayBox, ""}) {
        EXPECT_TRUE(ModeTargetBox(other).empty()) << other;
    }
}

// Compares every pair in the same group, including a radio with itself. Equal rows need equal tops
// and equal columns need equal lefts; otherwise the order of tops and lefts must follow the order
// of rows and columns. For example dx (column 2, row 1) against gdi2 (column 1, row 3) needs dx
// higher and further right.
TEST(BindModeLayout, RadiosFormTheirRowsAndColumns) {
    for (const Radio& a : kRadios) {
        for (const Radio& b : kRadios) {
            // Groups are compared by their text, not by pointer, so two literals with the same
            // text count as one group.
            if (std::string(a.group) != b.group) {
                continue;
            }
            const ControlRow& sa = Spec(a.name);
            const ControlRow& sb = Spec(b.name);
            if (a.row == b.row) {
                EXPECT_EQ(sa.top, sb.top) << a.name << " " << b.name;
            } else {
                EXPECT_EQ(sa.top < sb.top, a.row < b.row) << a.name << " " << b.name;
            }
            if (a.column == b.column) {
                EXPECT_EQ(sa.left, sb.left) << a.name << " " << b.name;
            } else {
                EXPECT_EQ(sa.left < sb.left, a.column < b.column) << a.name << " " << b.name;
            }
        }
    }
    // Each keyboard/mouse row is headed by its label, left of its radios.
    struct Heading {
        const char* label;
        const char* caption;
        const char* firstRadio;
    };
    for (const Heading& h : {Heading{kModeKeypadCaption, "键盘:", kKeypadNormalRadio},
                             Heading{kModeMouseCaption, "鼠标:", kMouseNormalRadio}}) {
        const ControlRow& label = Spec(h.label);
        const ControlRow& radio = Spec(h.firstRadio);
        EXPECT_EQ(label.caption, h.caption);
        EXPECT_EQ(label.parent, kModeInputGroup);
        // The label must end at or before the radio's left edge, and the two vertical spans must
        // intersect: the label's top above the radio's bottom and the label's bottom below the
        // radio's top.
        EXPECT_LE(label.left + label.width, radio.left) << h.label;
        EXPECT_LT(label.top, radio.top + radio.height) << h.label;
        EXPECT_GT(label.top + label.height, radio.top) << h.label;
    }
}

// Both axes must intersect strictly. Edges that only touch, such as a.left + a.width == b.left, do
// not count as overlap.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Each control is resolved to client coordinates and checked against the client area. A control
// with a parent is also checked in its own group-relative coordinates against the group's size.
TEST(BindModeLayout, FitsTheDialogWithoutOverlaps) {
    // The client area of a 407 x 213 captioned window, with room to spare
    // for thicker frames and captions.
    constexpr int kClientWidth = 395;
    constexpr int kClientHeight = 175;
    ControlTable tables[] = {BindModeControls()};
    std::vector<const ControlRow*> specs;
    for (const ControlRow& spec : BindModeControls()) {
        specs.push_back(&spec);
        ControlRect rect = ResolveRect(tables, spec);
        EXPECT_GE(rect.left, 0) << spec.name;
        EXPECT_GE(rect.top, 0) << spec.name;
        EXPECT_LE(rect.left + rect.width, kClientWidth) << spec.name;
        EXPECT_LE(rect.top + rect.height, kClientHeight) << spec.name;
        if (!spec.parent.empty()) {
            const ControlRow& group = Spec(spec.parent);
            // Inside the group box's frame, below its caption.
            EXPECT_GE(spec.left, 4) << spec.name;
            EXPECT_GE(spec.top, 14) << spec.name;
            EXPECT_LE(spec.left + spec.width, group.width - 4) << spec.name;
            EXPECT_LE(spec.top + spec.height, group.height - 4) << spec.name;
        }
    }
    // Checks every ordered pair of distinct controls, so each pair is checked twice. Group boxes
    // are skipped because the controls inside them lie over them.
    for (const ControlRow* a : specs) {
        for (const ControlRow* b : specs) {
            if (a == b || a->kind == ControlKind::GroupBox || b->kind == ControlKind::GroupBox) {
                continue;
            }
            EXPECT_FALSE(Overlap(ResolveRect(tables, *a), ResolveRect(tables, *b)))
                << a->name << " " << b->name;
        }
    }
    // The two group boxes are excluded from the pair loop, so they are checked against each other
    // here.
    EXPECT_FALSE(
        Overlap(ResolveRect(tables, Spec(kModeDisplayGroup)), ResolveRect(tables, Spec(kModeInputGroup))));
}

}  // namespace
