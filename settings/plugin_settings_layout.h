// PluginSettingsDialog's design data: its controls and the section it saves.
#pragma once

#include <string>

#include "platform/control_table.h"
#include "settings/settings.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kDmUrlCaption[] = "标签1";
inline constexpr char kDmregUrlCaption[] = "标签2";

inline constexpr char kPluginSettingsCaption[] = "大漠设置";
// Outer size of PluginSettingsDialog.
inline constexpr int kPluginSettingsWidth = 342;
inline constexpr int kPluginSettingsHeight = 170;

inline constexpr char kDmUrlBox[] = "编辑框_大漠地址";
inline constexpr char kDmregUrlBox[] = "编辑框_大漠REG";
inline constexpr char kPluginSettingsSaveButton[] = "按钮_保存";

ControlTable PluginSettingsControls();

// The "大漠" section with the two addresses exactly as typed.
SettingsSection PluginSettingsSection(const std::string& dmUrl, const std::string& dmregUrl);
