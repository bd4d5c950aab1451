/*
 * Checks the binding subsystem's control table: each control's kind, caption and parent, the
 * picker's fixed place and size, and which controls carry the notify flag. It then resolves every
 * binding control against the main window's four tables. A control on no page must stay above the
 * tab control; a paged one must sit below the tab strip and inside the tab control, and must fit
 * any group box it is in. Outer binding controls must not overlap another subsystem's visible
 * outer controls on the same page, and the binding group's own controls must not overlap each
 * other.
 */
#include "binding/binding_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_layout.h"
#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "ui/page_names.h"

namespace {

// The four tables the main window is built from, so that parent lookups can cross from binding
// rows into rows defined by other subsystems.
std::vector<ControlTable> MainTables() {
    return {MainFrameControls(), BindingControls(), ColourControls(), ImageSearchControls()};
}

TEST(BindingLayout, ControlsHaveTheirKindsCaptionsAndPlaces) {
    struct Case {
        const char* name;
        ControlKind kind;
        const char* caption;
        const char* parent;
    };
    // The top-row controls have an empty parent, the group hangs from kColourPageControl, and the
    // labels and boxes hang from the group.
    const Case cases[] = {
        {kPickerBox, ControlKind::PictureBox, "", ""},
        {kHandleCaption, ControlKind::Label, "窗口句柄：", ""},
        {kHandleBox, ControlKind::Edit, "", ""},
        {kBindButton, ControlKind::Button, "绑定", ""},
        {kBindingGroup, ControlKind::GroupBox, "绑定设置", kColourPageControl},
        {kDisplayCaption, ControlKind::Label, "图色：", kBindingGroup},
        {kDisplayBox, ControlKind::Edit, "gdi", kBindingGroup},
        {kMouseCaption, ControlKind::Label, "鼠标：", kBindingGroup},
        {kMouseBox, ControlKind::Edit, "windows", kBindingGroup},
        {kKeypadCaption, ControlKind::Label, "键盘：", kBindingGroup},
        {kKeypadBox, ControlKind::Edit, "windows", kBindingGroup},
        {kModeCaption, ControlKind::Label, "模式：", kBindingGroup},
        {kModeBox, ControlKind::Edit, "", kBindingGroup},
        {kPublicCaption, ControlKind::Label, "公共属性：", kBindingGroup},
        {kPublicBox, ControlKind::Edit, "", kBindingGroup},
    };
    // Only the binding table is searched, so a name that exists only in another subsystem's table
    // is not found and stops the test at the ASSERT.
    ControlTable own[] = {BindingControls()};
    for (const Case& c : cases) {
        const ControlRow* spec = FindControlRow(own, c.name);
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(spec->kind, c.kind) << c.name;
        EXPECT_EQ(spec->caption, c.caption) << c.name;
        EXPECT_EQ(spec->parent, c.parent) << c.name;
    }
    const ControlRow* picker = FindControlRow(own, kPickerBox);
    EXPECT_EQ(picker->left, 0);
    EXPECT_EQ(picker->top, 0);
    EXPECT_EQ(picker->width, 33);
    EXPECT_EQ(picker->height, 33);
    // The picker reports presses; the three mode labels report double clicks.
    for (const char* name : {kPickerBox, kDisplayCaption, kMouseCaption, kKeypadCaption}) {
        // flags is a bit set; only the kNotify bit is required, whatever other bits are set.
        EXPECT_TRUE(FindControlRow(own, name)->flags & kNotify) << name;
    }
}

// Same strict test as in the mode layout checks: touching edges do not overlap.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// The page a control ends up on ("" for the top row), following parents.
std::string PageOf(const std::vector<ControlTable>& tables, const ControlRow& spec) {
    // Climbs parent links until it reaches a Page row. A parent name found in no table ends the
    // climb as if there were no page, which yields the same empty string as a top-row control.
    const ControlRow* parent = spec.parent.empty() ? nullptr : FindControlRow(tables, spec.parent);
    while (parent && parent->kind != ControlKind::Page) {
        parent = parent->parent.empty() ? nullptr : FindControlRow(tables, parent->parent);
    }
    return parent ? std::string(parent->name) : std::string();
}

// Placed on the window or a page directly, not inside a group box.
bool IsOuter(const std::vector<ControlTable>& tables, const ControlRow& spec) {
    // Looks only one level up. A control whose parent is a group box is inner even when that group
    // sits on a page. An empty or unknown parent name counts as outer.
    const ControlRow* parent = spec.parent.empty() ? nullptr : FindControlRow(tables, spec.parent);
    return parent == nullptr || parent->kind == ControlKind::Page;
}

TEST(BindingLayout, SharesTheWindowWithoutOverlaps) {
    std::vector<ControlTable> tables = MainTables();
    const ControlRow* tab = FindControlRow(tables, kMainTab);
    ASSERT_NE(tab, nullptr);
    // The tab control's rectangle in window coordinates is the reference for both the top row and
    // the paged controls.
    ControlRect tabRect = ResolveRect(tables, *tab);
    for (const ControlRow& mine : BindingControls()) {
        ControlRect rect = ResolveRect(tables, mine);
        std::string page = PageOf(tables, mine);
        if (page.empty()) {
            // The top row stays above the tab control.
            EXPECT_LE(rect.top + rect.height, tabRect.top) << mine.name;
        } else {
            // Below the tab strip and inside the tab control.
            EXPECT_GE(rect.top, tabRect.top + 22) << mine.name;
            EXPECT_LE(rect.left + rect.width, tabRect.left + tabRect.width) << mine.name;
            EXPECT_LE(rect.top + rect.height, tabRect.top + tabRect.height) << mine.name;
        }
        // A parent that is not the page itself is treated as an enclosing box, and the control's
        // relative place must fit within it. For example, a box at left 100 and 60 wide needs a
        // group at least 160 wide.
        if (!mine.parent.empty() && mine.parent != page) {
            const ControlRow* group = FindControlRow(tables, mine.parent);
            EXPECT_LE(mine.left + mine.width, group->width) << mine.name;
            EXPECT_LE(mine.top + mine.height, group->height) << mine.name;
        }
        // Nothing of another subsystem lies on it, on the same page; what
        // sits in a group box is compared through the group box.
        if (!IsOuter(tables, mine)) {
            continue;
        }
        // The binding table is recognised by its data pointer, which relies on BindingControls
        // handing out the same rows on every call.
        for (ControlTable table : tables) {
            if (table.data() == BindingControls().data()) {
                continue;
            }
            for (const ControlRow& other : table) {
                // Skips another subsystem's control when it sits in a group box, is the tab
                // control or a page, is hidden, or lies on a different page. What remains are the
                // visible outer controls that share this control's page.
                if (!IsOuter(tables, other) || other.kind == ControlKind::Tab ||
                    other.kind == ControlKind::Page || (other.flags & kHidden) ||
                    PageOf(tables, other) != page) {
                    continue;
                }
                EXPECT_FALSE(Overlap(rect, ResolveRect(tables, other))) << mine.name << " " << other.name;
            }
        }
    }
}

// Compares only siblings inside kBindingGroup, each pair in both orders. The tables are needed to
// resolve their places through the group and its ancestors.
TEST(BindingLayout, ModeBoxesDoNotOverlapEachOther) {
    std::vector<ControlTable> tables = MainTables();
    for (const ControlRow& a : BindingControls()) {
        for (const ControlRow& b : BindingControls()) {
            if (&a != &b && a.parent == kBindingGroup && b.parent == kBindingGroup) {
                EXPECT_FALSE(Overlap(ResolveRect(tables, a), ResolveRect(tables, b)))
                    << a.name << " " << b.name;
            }
        }
    }
}

}  // namespace
