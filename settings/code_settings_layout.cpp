#include "settings/code_settings_layout.h"

namespace {

constexpr char kYiyuyanDescription[] =
    "返回值 = 大漠.FindMultiColor(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y)";
constexpr char kAnjianDescription[] =
    "返回值 = 大漠.FindMultiColor(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y)";
constexpr char kLewanDescription[] =
    "返回值 = 乐玩.找色_多点(范围,首点色,偏移色,相似度,查找方向,返回X,返回Y,0,找到点击,0,0,0)";

// Maker's contact line.
constexpr char kContactLine[] = "Tessel 作者：Ovand";

// Each group: the description on the first line; "是否有返回值" (and in the
// third group "找到点击") with the result name on the second; the object
// name, X and Y on the third. Coordinates inside the group box.
constexpr ControlSpec kCodeSettings[] = {
    {"分组框1", ControlKind::GroupBox, "易语言", 2, 2, 500, 86},
    {"标签1", ControlKind::Label, kYiyuyanDescription, 6, 18, 490, 16, kNone, "分组框1"},
    {"选择框_易", ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, "分组框1"},
    {"标签2", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, "分组框1"},
    {"编辑框_返回值_易", ControlKind::Edit, "", 220, 38, 100, 20, kNone, "分组框1"},
    {"标签3", ControlKind::Label, "大漠:", 8, 63, 36, 16, kNone, "分组框1"},
    {"编辑框_大漠_易", ControlKind::Edit, "", 44, 60, 110, 20, kNone, "分组框1"},
    {"标签4", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, "分组框1"},
    {"编辑框_返回X_易", ControlKind::Edit, "", 220, 60, 100, 20, kNone, "分组框1"},
    {"标签5", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, "分组框1"},
    {"编辑框_返回Y_易", ControlKind::Edit, "", 380, 60, 100, 20, kNone, "分组框1"},

    {"分组框2", ControlKind::GroupBox, "按键精灵", 2, 90, 500, 86},
    {"标签6", ControlKind::Label, kAnjianDescription, 6, 18, 490, 16, kNone, "分组框2"},
    {"选择框_按键", ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, "分组框2"},
    {"标签7", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, "分组框2"},
    {"编辑框_返回值_按键", ControlKind::Edit, "", 220, 38, 100, 20, kNone, "分组框2"},
    {"标签8", ControlKind::Label, "大漠:", 8, 63, 36, 16, kNone, "分组框2"},
    {"编辑框_大漠_按键", ControlKind::Edit, "", 44, 60, 110, 20, kNone, "分组框2"},
    {"标签9", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, "分组框2"},
    {"编辑框_返回X_按键", ControlKind::Edit, "", 220, 60, 100, 20, kNone, "分组框2"},
    {"标签10", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, "分组框2"},
    {"编辑框_返回Y_按键", ControlKind::Edit, "", 380, 60, 100, 20, kNone, "分组框2"},

    {"分组框3", ControlKind::GroupBox, "乐玩插件", 2, 178, 500, 86},
    {"标签11", ControlKind::Label, kLewanDescription, 6, 18, 490, 16, kNone, "分组框3"},
    {"选择框_乐玩", ControlKind::CheckBox, "是否有返回值", 8, 38, 94, 20, kNone, "分组框3"},
    {"选择框_找到点击", ControlKind::CheckBox, "找到点击", 104, 38, 70, 20, kNone, "分组框3"},
    {"标签12", ControlKind::Label, "返回值:", 178, 41, 42, 16, kNone, "分组框3"},
    {"编辑框_返回值_乐玩", ControlKind::Edit, "", 220, 38, 100, 20, kNone, "分组框3"},
    {"标签13", ControlKind::Label, "乐玩:", 8, 63, 36, 16, kNone, "分组框3"},
    {"编辑框_大漠_乐玩", ControlKind::Edit, "", 44, 60, 110, 20, kNone, "分组框3"},
    {"标签14", ControlKind::Label, "返回X:", 178, 63, 42, 16, kNone, "分组框3"},
    {"编辑框_返回X_乐玩", ControlKind::Edit, "", 220, 60, 100, 20, kNone, "分组框3"},
    {"标签15", ControlKind::Label, "返回Y:", 338, 63, 42, 16, kNone, "分组框3"},
    {"编辑框_返回Y_乐玩", ControlKind::Edit, "", 380, 60, 100, 20, kNone, "分组框3"},

    {"标签16", ControlKind::Label, kContactLine, 8, 275, 300, 16},
    {kCodeSettingsSaveButton, ControlKind::Button, "保存配置", 414, 270, 84, 26},
};

constexpr std::string_view kHasReturn = "是否有返回值";
constexpr std::string_view kReturnName = "返回名称";
constexpr std::string_view kObjectName = "对象名称";
constexpr std::string_view kReturnX = "返回X";
constexpr std::string_view kReturnY = "返回Y";
constexpr std::string_view kClickWhenFound = "找到点击";

FormField Text(std::string_view control, const std::string& text) { return {control, false, text, false}; }

FormField Check(std::string_view control, bool checked) { return {control, true, {}, checked}; }

}  // namespace

std::string SaveFailedMessage(std::string_view settingsPath) {
    std::string message = "保存失败!无法写入配置文件 ";
    message += settingsPath;
    return message;
}

ControlTable CodeSettingsControls() { return kCodeSettings; }

std::string TextToSave(const std::vector<ShownText>& shown, std::string_view control, std::string boxText) {
    for (const ShownText& box : shown) {
        if (box.control == control && box.shown == boxText) return box.value;
    }
    return boxText;
}

std::vector<FormField> CodeSettingsFields(const AppSettings& source) {
    return {
        Text("编辑框_大漠_易", source.yiyuyan.objectName),
        Text("编辑框_大漠_乐玩", source.lewan.objectName),
        Text("编辑框_大漠_按键", source.anjian.objectName),
        Text("编辑框_返回值_易", source.yiyuyan.returnName),
        Text("编辑框_返回值_按键", source.anjian.returnName),
        Text("编辑框_返回值_乐玩", source.lewan.returnName),
        Text("编辑框_返回X_易", source.yiyuyan.returnX),
        Text("编辑框_返回X_按键", source.anjian.returnX),
        Text("编辑框_返回X_乐玩", source.lewan.returnX),
        Text("编辑框_返回Y_易", source.yiyuyan.returnY),
        Text("编辑框_返回Y_按键", source.anjian.returnY),
        Text("编辑框_返回Y_乐玩", source.lewan.returnY),
        Check("选择框_易", source.yiyuyan.hasReturn),
        Check("选择框_按键", source.anjian.hasReturn),
        Check("选择框_乐玩", source.lewan.hasReturn),
        Check("选择框_找到点击", source.lewan.clickWhenFound),
    };
}

std::vector<SettingsSection> CodeSettingsSections(const std::function<std::string(std::string_view)>& textOf,
                                                  const std::function<bool(std::string_view)>& isChecked) {
    auto flag = [&](std::string_view control) { return BoolToText(isChecked(control)); };
    return {
        {"易语言",
         {{std::string(kHasReturn), flag("选择框_易")},
          {std::string(kReturnName), textOf("编辑框_返回值_易")},
          {std::string(kObjectName), textOf("编辑框_大漠_易")},
          {std::string(kReturnX), textOf("编辑框_返回X_易")},
          {std::string(kReturnY), textOf("编辑框_返回Y_易")}}},
        {"按键",
         {{std::string(kHasReturn), flag("选择框_按键")},
          {std::string(kReturnName), textOf("编辑框_返回值_按键")},
          {std::string(kObjectName), textOf("编辑框_大漠_按键")},
          {std::string(kReturnX), textOf("编辑框_返回X_按键")},
          {std::string(kReturnY), textOf("编辑框_返回Y_按键")}}},
        {"乐玩",
         {{std::string(kHasReturn), flag("选择框_乐玩")},
          {std::string(kReturnName), textOf("编辑框_返回值_乐玩")},
          {std::string(kObjectName), textOf("编辑框_大漠_乐玩")},
          {std::string(kClickWhenFound), flag("选择框_找到点击")},
          {std::string(kReturnX), textOf("编辑框_返回X_乐玩")},
          {std::string(kReturnY), textOf("编辑框_返回Y_乐玩")}}},
    };
}
