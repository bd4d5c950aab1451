/*
 * Holds the code-settings window's fixed layout and the mappings between its controls, the
 * in-memory settings and the saved file sections. The control table places each control, with
 * child rows naming their group box and using coordinates inside it. CodeSettingsFields turns an
 * AppSettings into values for the controls. TextToSave and CodeSettingsSections run the other way
 * when saving, reading each control's current value through callbacks the window supplies. The
 * control names from the header are the shared key that ties the table, the fields and the
 * sections together.
 */
#include "settings/code_settings_layout.h"

namespace {

// Description label of the first group; the second group's string below holds the same text, yet a
// change to one does not carry over to the other.
constexpr char kYiyuyanDescription[] =
    "返回值 = 大漠.FindMultiColor(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y)";
constexpr char kAnjianDescription[] =
    "返回值 = 大漠.FindMultiColor(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y)";
// Only this description lists the extra trailing arguments, and only this group has the extra
// click check box.
constexpr char kLewanDescription[] =
    "返回值 = 乐玩.找色_多点(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y,0,找到点击,0,0,0)";

// Maker's contact line.
constexpr char kContactLine[] = "Tessel 作者：Ovand";

// Each group: the description on the first line; "是否有返回值" (and in the
// third group "找到点击") with the result name on the second; the object
// name, X and Y on the third. Coordinates inside the group box.
constexpr ControlRow kCodeSettings[] = {
    {kYiyuyanGroup, ControlKind::GroupBox, "易语言", 2, 2, 500, 86},
    {"标签1", ControlKind::Label, kYiyuyanDescription, 6, 18, 490, 16, kNone, kYiyuyanGroup},
    {kYiyuyanReturnCheck, ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, kYiyuyanGroup},
    {"标签2", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, kYiyuyanGroup},
    {kYiyuyanReturnEdit, ControlKind::Edit, "", 220, 38, 100, 20, kNone, kYiyuyanGroup},
    {"标签3", ControlKind::Label, "大漠:", 8, 63, 36, 16, kNone, kYiyuyanGroup},
    {kYiyuyanObjectEdit, ControlKind::Edit, "", 44, 60, 110, 20, kNone, kYiyuyanGroup},
    {"标签4", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, kYiyuyanGroup},
    {kYiyuyanReturnXEdit, ControlKind::Edit, "", 220, 60, 100, 20, kNone, kYiyuyanGroup},
    {"标签5", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, kYiyuyanGroup},
    {kYiyuyanReturnYEdit, ControlKind::Edit, "", 380, 60, 100, 20, kNone, kYiyuyanGroup},

    {kAnjianGroup, ControlKind::GroupBox, "按键精灵", 2, 90, 500, 86},
    {"标签6", ControlKind::Label, kAnjianDescription, 6, 18, 490, 16, kNone, kAnjianGroup},
    {kAnjianReturnCheck, ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, kAnjianGroup},
    {"标签7", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, kAnjianGroup},
    {kAnjianReturnEdit, ControlKind::Edit, "", 220, 38, 100, 20, kNone, kAnjianGroup},
    {"标签8", ControlKind::Label, "大漠:", 8, 63, 36, 16, kNone, kAnjianGroup},
    {kAnjianObjectEdit, ControlKind::Edit, "", 44, 60, 110, 20, kNone, kAnjianGroup},
    {"标签9", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, kAnjianGroup},
    {kAnjianReturnXEdit, ControlKind::Edit, "", 220, 60, 100, 20, kNone, kAnjianGroup},
    {"标签10", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, kAnjianGroup},
    {kAnjianReturnYEdit, ControlKind::Edit, "", 380, 60, 100, 20, kNone, kAnjianGroup},

    {kLewanGroup, ControlKind::GroupBox, "乐玩插件", 2, 178, 500, 86},
    {"标签11", ControlKind::Label, kLewanDescription, 6, 18, 490, 16, kNone, kLewanGroup},
    {kLewanReturnCheck, ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, kLewanGroup},
    {kLewanClickCheck, ControlKind::CheckBox, "找到点击", 104, 38, 70, 20, kNone, kLewanGroup},
    {"标签12", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, kLewanGroup},
    {kLewanReturnEdit, ControlKind::Edit, "", 220, 38, 100, 20, kNone, kLewanGroup},
    {"标签13", ControlKind::Label, "乐玩:", 8, 63, 36, 16, kNone, kLewanGroup},
    {kLewanObjectEdit, ControlKind::Edit, "", 44, 60, 110, 20, kNone, kLewanGroup},
    {"标签14", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, kLewanGroup},
    {kLewanReturnXEdit, ControlKind::Edit, "", 220, 60, 100, 20, kNone, kLewanGroup},
    {"标签15", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, kLewanGroup},
    {kLewanReturnYEdit, ControlKind::Edit, "", 380, 60, 100, 20, kNone, kLewanGroup},

    {kContactCaption, ControlKind::Label, kContactLine, 8, 275, 300, 16},
    {kCodeSettingsSaveButton, ControlKind::Button, "保存配置", 414, 270, 84, 26},
};

// Key names written inside each saved section. They are separate from the control names, so
// renaming a control leaves the file format unchanged, while changing one of these changes the
// keys that a saved file holds.
constexpr std::string_view kHasReturn = "是否有返回值";
constexpr std::string_view kReturnName = "返回名称";
constexpr std::string_view kObjectName = "对象名称";
constexpr std::string_view kReturnX = "返回X";
constexpr std::string_view kReturnY = "返回Y";
// Written only in the third section.
constexpr std::string_view kClickWhenFound = "找到点击";

// Edit-box field: `isCheckBox` and `checked` stay false. Every caller here passes a header
// constant with static storage, so the stored string_view outlives the call.
FormField Text(std::string_view control, const std::string& text) { return {control, false, text, false}; }

// Check-box field: the text is left empty.
FormField Check(std::string_view control, bool checked) { return {control, true, {}, checked}; }

}  // namespace

// The path is appended as given, right after the prefix's trailing space, with no quoting.
std::string SaveFailedMessage(std::string_view settingsPath) {
    std::string message = "保存失败!无法写入配置文件 ";
    message += settingsPath;
    return message;
}

ControlTable CodeSettingsControls() { return kCodeSettings; }

// Returns the stored value only when an entry for this control exists and its box still shows
// exactly the text it showed when filled. Example: a value that is not UTF-8 is shown altered; if
// the author leaves the box alone, the original bytes are saved, but if they type anything, the
// box text is saved instead. If several entries match, the first one wins; with an empty `shown`,
// this returns `boxText` unchanged.
std::string TextToSave(const std::vector<ShownText>& shown, std::string_view control, std::string boxText) {
    for (const ShownText& box : shown) {
        if (box.control == control && box.shown == boxText) return box.value;
    }
    return boxText;
}

// Returns sixteen fields: twelve edit boxes, then four check boxes. The click check box is the
// only one with no counterpart in the other two groups.
std::vector<FormField> CodeSettingsFields(const AppSettings& source) {
    return {
        Text(kYiyuyanObjectEdit, source.yiyuyan.objectName),
        Text(kLewanObjectEdit, source.lewan.objectName),
        Text(kAnjianObjectEdit, source.anjian.objectName),
        Text(kYiyuyanReturnEdit, source.yiyuyan.returnName),
        Text(kAnjianReturnEdit, source.anjian.returnName),
        Text(kLewanReturnEdit, source.lewan.returnName),
        Text(kYiyuyanReturnXEdit, source.yiyuyan.returnX),
        Text(kAnjianReturnXEdit, source.anjian.returnX),
        Text(kLewanReturnXEdit, source.lewan.returnX),
        Text(kYiyuyanReturnYEdit, source.yiyuyan.returnY),
        Text(kAnjianReturnYEdit, source.anjian.returnY),
        Text(kLewanReturnYEdit, source.lewan.returnY),
        Check(kYiyuyanReturnCheck, source.yiyuyan.hasReturn),
        Check(kAnjianReturnCheck, source.anjian.hasReturn),
        Check(kLewanReturnCheck, source.lewan.hasReturn),
        Check(kLewanClickCheck, source.lewan.clickWhenFound),
    };
}

// Reads every value at call time through the callbacks, one call per key, in the order the keys
// are listed here. In the third section, the click key comes between the object name and X.
std::vector<SettingsSection> CodeSettingsSections(const std::function<std::string(std::string_view)>& textOf,
                                                  const std::function<bool(std::string_view)>& isChecked) {
    // Check boxes are saved as text through BoolToText.
    auto flag = [&](std::string_view control) { return BoolToText(isChecked(control)); };
    // Section names are their own strings, not the group box captions (the second and third
    // captions differ from them), so each must be kept in step on its own.
    return {
        {"易语言",
         {{std::string(kHasReturn), flag(kYiyuyanReturnCheck)},
          {std::string(kReturnName), textOf(kYiyuyanReturnEdit)},
          {std::string(kObjectName), textOf(kYiyuyanObjectEdit)},
          {std::string(kReturnX), textOf(kYiyuyanReturnXEdit)},
          {std::string(kReturnY), textOf(kYiyuyanReturnYEdit)}}},
        {"按键",
         {{std::string(kHasReturn), flag(kAnjianReturnCheck)},
          {std::string(kReturnName), textOf(kAnjianReturnEdit)},
          {std::string(kObjectName), textOf(kAnjianObjectEdit)},
          {std::string(kReturnX), textOf(kAnjianReturnXEdit)},
          {std::string(kReturnY), textOf(kAnjianReturnYEdit)}}},
        {"乐玩",
         {{std::string(kHasReturn), flag(kLewanReturnCheck)},
          {std::string(kReturnName), textOf(kLewanReturnEdit)},
          {std::string(kObjectName), textOf(kLewanObjectEdit)},
          {std::string(kClickWhenFound), flag(kLewanClickCheck)},
          {std::string(kReturnX), textOf(kLewanReturnXEdit)},
          {std::string(kReturnY), textOf(kLewanReturnYEdit)}}},
    };
}
