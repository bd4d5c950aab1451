#include "binding/bind_mode_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Radio {
    const char* name;
    const char* caption;
    const char* group;
    int column;  // within its group: the display modes' column, or 1..3 after the row label
    int row;
    const char* box;
};

// The dialog's fifteen mode names, where they sit and which box they fill.
const Radio kRadios[] = {
    {"单选框1", "normal", "分组框1", 1, 1, "编辑框_图色"},
    {"单选框2", "gdi", "分组框1", 1, 2, "编辑框_图色"},
    {"单选框3", "gdi2", "分组框1", 1, 3, "编辑框_图色"},
    {"单选框4", "dx", "分组框1", 2, 1, "编辑框_图色"},
    {"单选框5", "dx2", "分组框1", 2, 2, "编辑框_图色"},
    {"单选框6", "dx3", "分组框1", 2, 3, "编辑框_图色"},
    {"单选框7", "dx.graphic.2d", "分组框1", 3, 1, "编辑框_图色"},
    {"单选框8", "dx.graphic.opengl.esv2", "分组框1", 3, 2, "编辑框_图色"},
    {"单选框9", "dx.graphic.opengl", "分组框1", 3, 3, "编辑框_图色"},
    {"单选框10", "normal", "分组框2", 1, 1, "编辑框_键盘"},
    {"单选框11", "windows", "分组框2", 2, 1, "编辑框_键盘"},
    {"单选框12", "dx.keypad.api", "分组框2", 3, 1, "编辑框_键盘"},
    {"单选框13", "normal", "分组框2", 1, 2, "编辑框_鼠标"},
    {"单选框14", "windows", "分组框2", 2, 2, "编辑框_鼠标"},
    {"单选框15", "windows3", "分组框2", 3, 2, "编辑框_鼠标"},
};

const ControlSpec& Spec(std::string_view name) {
    ControlTable tables[] = {BindModeControls()};
    const ControlSpec* spec = FindSpec(tables, name);
    EXPECT_NE(spec, nullptr) << name;
    static const ControlSpec missing{"", ControlKind::Label, "", 0, 0, 0, 0};
    return spec ? *spec : missing;
}

TEST(BindModeLayout, EachModeHasItsCaptionGroupAndBox) {
    int radios = 0;
    for (const ControlSpec& spec : BindModeControls()) {
        radios += spec.kind == ControlKind::Radio;
    }
    EXPECT_EQ(radios, 15);
    for (const Radio& r : kRadios) {
        const ControlSpec& spec = Spec(r.name);
        EXPECT_EQ(spec.kind, ControlKind::Radio) << r.name;
        EXPECT_EQ(spec.caption, r.caption) << r.name;
        EXPECT_EQ(spec.parent, r.group) << r.name;
        EXPECT_EQ(ModeTargetBox(r.name), r.box) << r.name;
    }
    EXPECT_EQ(Spec("分组框1").caption, "图色");
    EXPECT_EQ(Spec("分组框2").caption, "键盘鼠标");
    for (const char* other : {"分组框1", "标签1", "单选框", "编辑框_图色", ""}) {
        EXPECT_TRUE(ModeTargetBox(other).empty()) << other;
    }
}

TEST(BindModeLayout, RadiosFormTheirRowsAndColumns) {
    for (const Radio& a : kRadios) {
        for (const Radio& b : kRadios) {
            if (std::string(a.group) != b.group) {
                continue;
            }
            const ControlSpec& sa = Spec(a.name);
            const ControlSpec& sb = Spec(b.name);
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
    for (const Heading& h : {Heading{"标签1", "键盘:", "单选框10"}, Heading{"标签2", "鼠标:", "单选框13"}}) {
        const ControlSpec& label = Spec(h.label);
        const ControlSpec& radio = Spec(h.firstRadio);
        EXPECT_EQ(label.caption, h.caption);
        EXPECT_EQ(label.parent, "分组框2");
        EXPECT_LE(label.left + label.width, radio.left) << h.label;
        EXPECT_LT(label.top, radio.top + radio.height) << h.label;
        EXPECT_GT(label.top + label.height, radio.top) << h.label;
    }
}

bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST(BindModeLayout, FitsTheDialogWithoutOverlaps) {
    // The client area of a 407 x 213 captioned window, with room to spare
    // for thicker frames and captions.
    constexpr int kClientWidth = 395;
    constexpr int kClientHeight = 175;
    ControlTable tables[] = {BindModeControls()};
    std::vector<const ControlSpec*> specs;
    for (const ControlSpec& spec : BindModeControls()) {
        specs.push_back(&spec);
        ControlRect rect = ResolveRect(tables, spec);
        EXPECT_GE(rect.left, 0) << spec.name;
        EXPECT_GE(rect.top, 0) << spec.name;
        EXPECT_LE(rect.left + rect.width, kClientWidth) << spec.name;
        EXPECT_LE(rect.top + rect.height, kClientHeight) << spec.name;
        if (!spec.parent.empty()) {
            const ControlSpec& group = Spec(spec.parent);
            // Inside the group box's frame, below its caption.
            EXPECT_GE(spec.left, 4) << spec.name;
            EXPECT_GE(spec.top, 14) << spec.name;
            EXPECT_LE(spec.left + spec.width, group.width - 4) << spec.name;
            EXPECT_LE(spec.top + spec.height, group.height - 4) << spec.name;
        }
    }
    for (const ControlSpec* a : specs) {
        for (const ControlSpec* b : specs) {
            if (a == b || a->kind == ControlKind::GroupBox || b->kind == ControlKind::GroupBox) {
                continue;
            }
            EXPECT_FALSE(Overlap(ResolveRect(tables, *a), ResolveRect(tables, *b)))
                << a->name << " " << b->name;
        }
    }
    EXPECT_FALSE(Overlap(ResolveRect(tables, Spec("分组框1")), ResolveRect(tables, Spec("分组框2"))));
}

}  // namespace
