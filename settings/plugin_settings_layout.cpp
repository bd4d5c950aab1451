#include "settings/plugin_settings_layout.h"

namespace {

// Maker's contact line.
constexpr char kContactLine[] = "Tessel 作者：Ovand";

// Each address box sits under its caption and spans the window, since the
// addresses are long.
constexpr ControlRow kPluginSettings[] = {
    {kDmUrlCaption, ControlKind::Label, "dm.dll网络地址:", 8, 8, 200, 16},
    {kDmUrlBox, ControlKind::Edit, "", 8, 26, 318, 22},
    {kDmregUrlCaption, ControlKind::Label, "dmreg.dll网络地址:", 8, 56, 200, 16},
    {kDmregUrlBox, ControlKind::Edit, "", 8, 74, 318, 22},
    {"标签5", ControlKind::Label, kContactLine, 8, 112, 200, 16},
    {kPluginSettingsSaveButton, ControlKind::Button, "保存", 250, 106, 76, 26},
};

}  // namespace

ControlTable PluginSettingsControls() { return kPluginSettings; }

SettingsSection PluginSettingsSection(const std::string& dmUrl, const std::string& dmregUrl) {
    return {"大漠", {{"dm", dmUrl}, {"dmreg", dmregUrl}}};
}
