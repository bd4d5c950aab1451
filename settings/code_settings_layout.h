// CodeSettingsDialog's design data: its controls, which settings field each
// box shows, and which file key each box is saved under.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control_table.h"
#include "settings/settings.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kYiyuyanGroup[] = "分组框1";
inline constexpr char kYiyuyanReturnCheck[] = "选择框_易";
inline constexpr char kYiyuyanReturnEdit[] = "编辑框_返回值_易";
inline constexpr char kYiyuyanObjectEdit[] = "编辑框_大漠_易";
inline constexpr char kYiyuyanReturnXEdit[] = "编辑框_返回X_易";
inline constexpr char kYiyuyanReturnYEdit[] = "编辑框_返回Y_易";
inline constexpr char kAnjianGroup[] = "分组框2";
inline constexpr char kAnjianReturnCheck[] = "选择框_按键";
inline constexpr char kAnjianReturnEdit[] = "编辑框_返回值_按键";
inline constexpr char kAnjianObjectEdit[] = "编辑框_大漠_按键";
inline constexpr char kAnjianReturnXEdit[] = "编辑框_返回X_按键";
inline constexpr char kAnjianReturnYEdit[] = "编辑框_返回Y_按键";
inline constexpr char kLewanGroup[] = "分组框3";
inline constexpr char kLewanReturnCheck[] = "选择框_乐玩";
inline constexpr char kLewanClickCheck[] = "选择框_找到点击";
inline constexpr char kLewanReturnEdit[] = "编辑框_返回值_乐玩";
inline constexpr char kLewanObjectEdit[] = "编辑框_大漠_乐玩";
inline constexpr char kLewanReturnXEdit[] = "编辑框_返回X_乐玩";
inline constexpr char kLewanReturnYEdit[] = "编辑框_返回Y_乐玩";
inline constexpr char kContactCaption[] = "标签16";

inline constexpr char kCodeSettingsCaption[] = "代码生成设置";
// Outer size of CodeSettingsDialog.
inline constexpr int kCodeSettingsWidth = 510;
inline constexpr int kCodeSettingsHeight = 333;

inline constexpr char kCodeSettingsSaveButton[] = "按钮_保存";

// The confirmations of both settings windows.
inline constexpr char kSavedMessage[] = "保存成功!";
// Shown instead when the settings file could not be written: the user must
// not believe the new values are kept.
std::string SaveFailedMessage(std::string_view settingsPath);

ControlTable CodeSettingsControls();

// One control's value: the text of an edit box, or the state of a check box.
struct FormField {
    std::string_view control;
    bool isCheckBox = false;
    std::string text;
    bool checked = false;
};

// What the window shows for `source`, in the order the window fills it: the
// object-name boxes (易语言, 乐玩, 按键), the result-name boxes (易语言, 按键,
// 乐玩), the X boxes, the Y boxes, then the four check boxes.
std::vector<FormField> CodeSettingsFields(const AppSettings& source);

// An edit box's value as a settings window filled it in, and the text the
// box then showed. A box cannot show every value exactly (bytes that are not
// UTF-8, a lone surrogate), so a save takes the value itself from a box the
// author left as it was.
struct ShownText {
    std::string control;
    std::string value;
    std::string shown;
};

// What a save writes for `control` whose box now holds `boxText`.
std::string TextToSave(const std::vector<ShownText>& shown, std::string_view control, std::string boxText);

// The sections a save writes, "易语言", "按键", "乐玩" in this order, from the
// controls' values exactly as they are (texts untrimmed, flags as "真"/"假").
std::vector<SettingsSection> CodeSettingsSections(const std::function<std::string(std::string_view)>& textOf,
                                                  const std::function<bool(std::string_view)>& isChecked);
