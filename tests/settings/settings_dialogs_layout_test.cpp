/*
 * Checks the code-generation and plugin settings windows as data, without creating any window. The
 * tables from CodeSettingsControls and PluginSettingsControls must have unique names, members
 * inside their group boxes and no overlap, and the code-settings table must also have its
 * three-line group layout. The file also checks that CodeSettingsFields turns AppSettings into
 * fill instructions in a fixed order, and that CodeSettingsSections reads controls back through
 * two callbacks into sections. Further tests cover what PluginSettingsSection builds and how
 * TextToSave maps an unchanged box text back to the value the box was filled with. Raw row fields
 * are compared where controls share a line or group, and ResolveRect results are compared where
 * containment or overlap across the table matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/code_settings_layout.h"
#include "settings/plugin_settings_layout.h"

namespace {

// Strict comparisons, so rects that only share an edge do not overlap: a at left 0 width 10 and b
// at left 10 fail the first test because 10 < 10 is false.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Edges may coincide: a member whose right edge equals its group's right edge still counts as
// inside.
bool Inside(const ControlRect& inner, const ControlRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

// Controls other than group boxes never overlap; each one lies inside its
// group box, below the group's caption.
void ExpectTidy(ControlTable table) {
    // FindControlRow and ResolveRect search a list of tables, so the single table is wrapped in a
    // one-element vector.
    std::vector<ControlTable> tables = {table};
    std::set<std::string_view> names;
    for (const ControlRow& spec : table) {
        // insert(...).second is false when the name was already seen, which reports the duplicate
        // but keeps checking the rest.
        EXPECT_TRUE(names.insert(spec.name).second) << "duplicate " << spec.name;
        // Rows with an empty parent are top level and skip the group checks.
        if (!spec.parent.empty()) {
            const ControlRow* group = FindControlRow(tables, spec.parent);
            // ASSERT returns from ExpectTidy only, so a missing group ends the checks of this
            // table while the calling test goes on.
            ASSERT_NE(group, nullptr) << spec.name;
            EXPECT_EQ(group->kind, ControlKind::GroupBox) << spec.name;
            // The raw top of a member is read as its offset within the group, and 16 keeps it
            // clear of the group's caption line.
            EXPECT_GE(spec.top, 16) << spec.name << " under the caption of " << group->name;
            EXPECT_TRUE(Inside(ResolveRect(tables, spec), ResolveRect(tables, *group))) << spec.name;
        }
    }
    // Each unordered pair is checked once because j starts at i + 1.
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) {
            const ControlRow& a = table[i];
            const ControlRow& b = table[j];
            // A group box and its own member are expected to overlap; any other pair, including
            // two group boxes or a member and a group it does not belong to, must not.
            bool groupAndMember = a.name == b.parent || b.name == a.parent;
            if (!groupAndMember) {
                EXPECT_FALSE(Overlap(ResolveRect(tables, a), ResolveRect(tables, b)))
                    << a.name << " / " << b.name;
            }
        }
    }
}

// Looks a row up by name in a freshly built code-settings table; callers treat a null result as a
// missing control.
const ControlRow* CodeSpec(std::string_view name) {
    std::vector<ControlTable> tables = {CodeSettingsControls()};
    return FindControlRow(tables, name);
}

}  // namespace

// Runs the shared uniqueness, containment and overlap checks on the code-settings table.
TEST(CodeSettingsLayout, ControlsDoNotOverlapAndStayInTheirGroups) { ExpectTidy(CodeSettingsControls()); }

TEST(PluginSettingsLayout, ControlsDoNotOverlap) { ExpectTidy(PluginSettingsControls()); }

// Each group: description on the first line, the return flag with the result
// name on the second, object name, X and Y on the third.
TEST(CodeSettingsLayout, EachGroupHasItsThreeLines) {
    // Control names of one group plus the texts it must show; objectLabel differs between groups,
    // hence a field of its own.
    struct Group {
        const char* box;
        const char* caption;
        const char* hasReturn;
        const char* returnName;
        const char* objectName;
        const char* objectLabel;
        const char* x;
        const char* y;
    };
    // Listed in the order the groups must appear from top to bottom.
    const Group groups[] = {
        {kYiyuyanGroup, "易语言", kYiyuyanReturnCheck, kYiyuyanReturnEdit, kYiyuyanObjectEdit,
         "大漠:", kYiyuyanReturnXEdit, kYiyuyanReturnYEdit},
        {kAnjianGroup, "按键精灵", kAnjianReturnCheck, kAnjianReturnEdit, kAnjianObjectEdit,
         "大漠:", kAnjianReturnXEdit, kAnjianReturnYEdit},
        {kLewanGroup, "乐玩插件", kLewanReturnCheck, kLewanReturnEdit, kLewanObjectEdit,
         "乐玩:", kLewanReturnXEdit, kLewanReturnYEdit},
    };
    ControlTable table = CodeSettingsControls();
    // Starting at -1 lets the first group sit at top 0 and still pass the ordering check.
    int previousTop = -1;
    for (const Group& g : groups) {
        const ControlRow* box = CodeSpec(g.box);
        ASSERT_NE(box, nullptr) << g.box;
        EXPECT_EQ(box->caption, g.caption);
        EXPECT_GT(box->top, previousTop) << "groups stacked top to bottom";
        previousTop = box->top;

        // The labels of the group, by caption, and its description line.
        std::map<std::string_view, const ControlRow*> labels;
        const ControlRow* description = nullptr;
        for (const ControlRow& spec : table) {
            // Only labels of this group are taken; the label whose caption contains either search
            // text is the description line, every other label is keyed by its caption.
            if (spec.parent == g.box && spec.kind == ControlKind::Label) {
                if (spec.caption.find("FindMultiColor") != std::string_view::npos ||
                    spec.caption.find("找色_多点") != std::string_view::npos) {
                    description = &spec;
                } else {
                    // A second label with the same caption would replace the first in the map.
                    labels[spec.caption] = &spec;
                }
            }
        }
        ASSERT_NE(description, nullptr) << g.box;
        const ControlRow* hasReturn = CodeSpec(g.hasReturn);
        ASSERT_NE(hasReturn, nullptr);
        EXPECT_EQ(hasReturn->kind, ControlKind::CheckBox);
        EXPECT_EQ(hasReturn->caption, "是否有返回值");
        int line2 = hasReturn->top;
        // The check box must start at or below the description's bottom edge, which puts it on
        // line two.
        EXPECT_GE(line2, description->top + description->height);

        struct Labelled {
            const char* box;
            const char* label;
            // Chooses whether the edit's top must equal line2, the check box's top, or line3, the
            // object-name box's top.
            bool onSecondLine;
        };
        const Labelled boxes[] = {
            {g.returnName, "返回值:", true},
            {g.objectName, g.objectLabel, false},
            {g.x, "返回X:", false},
            {g.y, "返回Y:", false},
        };
        // Line three is defined by the top of the object-name box, and each third-line edit must
        // share it exactly.
        int line3 = CodeSpec(g.objectName)->top;
        EXPECT_GT(line3, line2);
        for (const Labelled& l : boxes) {
            const ControlRow* edit = CodeSpec(l.box);
            ASSERT_NE(edit, nullptr) << l.box;
            EXPECT_EQ(edit->kind, ControlKind::Edit) << l.box;
            EXPECT_EQ(edit->parent, g.box) << l.box;
            EXPECT_EQ(edit->top, l.onSecondLine ? line2 : line3) << l.box;
            // Its caption sits just left of it on the same line.
            ASSERT_TRUE(labels.count(l.label)) << g.box << " " << l.label;
            const ControlRow* label = labels[l.label];
            // The label's right edge must equal the edit's left edge exactly, so a gap or overlap
            // of even one unit fails.
            EXPECT_EQ(label->left + label->width, edit->left) << l.label;
            // These two checks only require the label and edit to share some vertical span, not
            // equal tops.
            EXPECT_LT(label->top, edit->top + edit->height) << l.label;
            EXPECT_GT(label->top + label->height, edit->top) << l.label;
        }
        // The third line reads left to right: object name, then X, then Y.
        EXPECT_LT(CodeSpec(g.objectName)->left, CodeSpec(g.x)->left);
        EXPECT_LT(CodeSpec(g.x)->left, CodeSpec(g.y)->left);
    }
    // "找到点击" follows "是否有返回值" on the third group's second line.
    const ControlRow* click = CodeSpec(kLewanClickCheck);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->caption, "找到点击");
    // The click check box shares the return check box's top and sits strictly between it and the
    // result-name edit horizontally.
    EXPECT_EQ(click->top, CodeSpec(kLewanReturnCheck)->top);
    EXPECT_GT(click->left, CodeSpec(kLewanReturnCheck)->left);
    EXPECT_LT(click->left, CodeSpec(kLewanReturnEdit)->left);

    // The contact line and the save button below the groups, the button on the right.
    const ControlRow* save = CodeSpec(kCodeSettingsSaveButton);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->caption, "保存配置");
    const ControlRow* contact = CodeSpec(kContactCaption);
    ASSERT_NE(contact, nullptr);
    const ControlRow* lastGroup = CodeSpec(kLewanGroup);
    // Both bottom controls start at or below the last group's bottom edge, and the save button
    // starts right of the contact label's right edge.
    EXPECT_GE(save->top, lastGroup->top + lastGroup->height);
    EXPECT_GE(contact->top, lastGroup->top + lastGroup->height);
    EXPECT_GT(save->left, contact->left + contact->width);
}

// Edits carry text with checked false, and check boxes carry checked with empty text. The expected
// order is the object names, return names, X boxes and Y boxes, then the four check boxes. The
// object-name row takes the dialects in a different order from the other rows: first, third,
// second.
TEST(CodeSettingsFields, FillsFromSettingsInTheWindowsOrder) {
    AppSettings source;
    // Initializer order is dialect, return name, has-return flag, object name, X, Y; the third
    // dialect's initializer has a second flag after the first, which the expected list shows as
    // the click flag.
    source.yiyuyan = {"易语言", "r易", false, "o易", "x易", "y易"};
    source.anjian = {"按键", "r按", true, "o按", "x按", "y按"};
    source.lewan = {"乐玩", "r乐", true, false, "o乐", "x乐", "y乐"};
    struct Expected {
        const char* control;
        bool isCheckBox;
        const char* text;
        bool checked;
    };
    const Expected expected[] = {
        {kYiyuyanObjectEdit, false, "o易", false},  {kLewanObjectEdit, false, "o乐", false},
        {kAnjianObjectEdit, false, "o按", false},   {kYiyuyanReturnEdit, false, "r易", false},
        {kAnjianReturnEdit, false, "r按", false},   {kLewanReturnEdit, false, "r乐", false},
        {kYiyuyanReturnXEdit, false, "x易", false}, {kAnjianReturnXEdit, false, "x按", false},
        {kLewanReturnXEdit, false, "x乐", false},   {kYiyuyanReturnYEdit, false, "y易", false},
        {kAnjianReturnYEdit, false, "y按", false},  {kLewanReturnYEdit, false, "y乐", false},
        {kYiyuyanReturnCheck, true, "", false},     {kAnjianReturnCheck, true, "", true},
        {kLewanReturnCheck, true, "", true},        {kLewanClickCheck, true, "", false},
    };
    std::vector<FormField> fields = CodeSettingsFields(source);
    // The size is asserted first so the indexed loop cannot read past expected.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (size_t i = 0; i < fields.size(); ++i) {
        // Tags every failure in this iteration with the control's name.
        SCOPED_TRACE(expected[i].control);
        EXPECT_EQ(fields[i].control, expected[i].control);
        EXPECT_EQ(fields[i].isCheckBox, expected[i].isCheckBox);
        EXPECT_EQ(fields[i].text, expected[i].text);
        EXPECT_EQ(fields[i].checked, expected[i].checked);
        // Every field names a control of the window of the matching kind.
        const ControlRow* spec = CodeSpec(fields[i].control);
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->kind, expected[i].isCheckBox ? ControlKind::CheckBox : ControlKind::Edit);
    }
}

// Each callback answer is built from the control's name padded with spaces, so every expected
// value shows which control it came from and that its ends were kept.
TEST(CodeSettingsSections, TakesEveryControlAsItIs) {
    // Each box holds a text of its own, with spaces at the ends; two check
    // boxes are checked.
    std::set<std::string_view> asked;
    // Every control read through either callback is recorded in asked.
    auto textOf = [&](std::string_view control) {
        asked.insert(control);
        return " " + std::string(control) + " ";
    };
    auto isChecked = [&](std::string_view control) {
        asked.insert(control);
        // Only the second group's return check and the click check answer true, which the expected
        // sections show as 真; every other flag becomes 假.
        return control == kAnjianReturnCheck || control == kLewanClickCheck;
    };
    std::vector<SettingsSection> sections = CodeSettingsSections(textOf, isChecked);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The third section carries an extra click flag, placed after the object name and before X.
    const std::vector<SettingsSection> expected = {
        {"易语言", Pairs{{"是否有返回值", "假"},
                         {"返回名称", " 编辑框_返回值_易 "},
                         {"对象名称", " 编辑框_大漠_易 "},
                         {"返回X", " 编辑框_返回X_易 "},
                         {"返回Y", " 编辑框_返回Y_易 "}}},
        {"按键", Pairs{{"是否有返回值", "真"},
                       {"返回名称", " 编辑框_返回值_按键 "},
                       {"对象名称", " 编辑框_大漠_按键 "},
                       {"返回X", " 编辑框_返回X_按键 "},
                       {"返回Y", " 编辑框_返回Y_按键 "}}},
        {"乐玩", Pairs{{"是否有返回值", "假"},
                       {"返回名称", " 编辑框_返回值_乐玩 "},
                       {"对象名称", " 编辑框_大漠_乐玩 "},
                       {"找到点击", "真"},
                       {"返回X", " 编辑框_返回X_乐玩 "},
                       {"返回Y", " 编辑框_返回Y_乐玩 "}}},
    };
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].key, expected[i].key);
        EXPECT_EQ(sections[i].values, expected[i].values) << sections[i].key;
    }
    // Only controls of the window are read.
    for (std::string_view control : asked) {
        EXPECT_NE(CodeSpec(control), nullptr) << control;
    }
    // The set drops repeated reads, so this counts distinct controls: twelve edits and four check
    // boxes.
    EXPECT_EQ(asked.size(), 16u);
}

TEST(PluginSettingsSection, SavesBothAddressesAsTyped) {
    // Neither address is trimmed: the leading space and the empty second address go into the
    // section unchanged.
    SettingsSection section = PluginSettingsSection(" http://a/dm.dll", "");
    EXPECT_EQ(section.key, "大漠");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(section.values, (Pairs{{"dm", " http://a/dm.dll"}, {"dmreg", ""}}));
    std::vector<ControlTable> tables = {PluginSettingsControls()};
    for (const char* box : {kDmUrlBox, kDmregUrlBox}) {
        const ControlRow* spec = FindControlRow(tables, box);
        ASSERT_NE(spec, nullptr) << box;
        EXPECT_EQ(spec->kind, ControlKind::Edit);
    }
    EXPECT_EQ(FindControlRow(tables, kDmUrlCaption)->caption, "dm.dll网络地址:");
    EXPECT_EQ(FindControlRow(tables, kDmregUrlCaption)->caption, "dmreg.dll网络地址:");
    EXPECT_EQ(FindControlRow(tables, kPluginSettingsSaveButton)->caption, "保存");
}

TEST(TextToSave, AnUntouchedBoxGivesBackTheValueItWasFilledWith) {
    // Each entry names a control, the value it was filled with and the text the box displays for
    // that value.
    const std::vector<ShownText> shown = {
        {kYiyuyanReturnXEdit, "x\xFF", "x\xEF\xBF\xBD"},        // not UTF-8: the box shows U+FFFD
        {kYiyuyanReturnYEdit, "\xED\xA0\x80", "\xEF\xBF\xBD"},  // a lone surrogate
        {kYiyuyanObjectEdit, "dm", "dm"},
    };
    struct Case {
        const char* control;
        const char* boxText;
        const char* saved;
    } cases[] = {
        {kYiyuyanReturnXEdit, "x\xEF\xBF\xBD", "x\xFF"},
        {kYiyuyanReturnYEdit, "\xEF\xBF\xBD", "\xED\xA0\x80"},
        {kYiyuyanReturnXEdit, "typed", "typed"},
        {kYiyuyanObjectEdit, "dm", "dm"},
        {kYiyuyanObjectEdit, " dm ", " dm "},
        {kYiyuyanReturnEdit, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // a box that was not filled
    };
    // A box text equal to the shown text recorded for that control gives back the filled value,
    // and any other text is returned as is, even one differing only by spaces. A control with no
    // entry keeps its box text.
    for (const Case& c : cases) {
        EXPECT_EQ(TextToSave(shown, c.control, c.boxText), c.saved) << c.control << " " << c.boxText;
    }
}
