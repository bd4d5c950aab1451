#include "app/menu_win.h"

#include "app/help_window_win.h"
#include "settings/code_settings_win.h"
#include "settings/plugin_settings_win.h"

namespace {

constexpr std::string_view kPluginSettingsItem = "大漠配置";
constexpr std::string_view kCodeSettingsItem = "代码设置";
constexpr std::string_view kHelpItem = "使用说明";

constexpr std::string_view kMenuItems[] = {kPluginSettingsItem, kCodeSettingsItem, kHelpItem};

// The settings windows stay open beside the main window; the usage text
// blocks it until it is closed. `source` is the main window.
void OnPluginSettingsItem(HWND source) { PluginSettingsDialog::Open(source); }

void OnCodeSettingsItem(HWND source) { CodeSettingsDialog::Open(source); }

void OnHelpItem(HWND source) { HelpWindow::ShowModal(source); }

constexpr EventBinding kMenuEvents[] = {
    {kPluginSettingsItem, UiEvent::Click, OnPluginSettingsItem},
    {kCodeSettingsItem, UiEvent::Click, OnCodeSettingsItem},
    {kHelpItem, UiEvent::Click, OnHelpItem},
};

}  // namespace

std::span<const std::string_view> MenuItems() { return kMenuItems; }

EventTable MenuEvents() { return kMenuEvents; }
