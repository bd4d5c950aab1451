// PluginSettingsDialog "大漠设置": the two download addresses of the
// plug-in's DLLs, shown from `settings` and saved into the settings file.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"
#include "settings/code_settings_layout.h"

class PluginSettingsDialog : public OwnedWindow {
public:
    // Opens the window, non-modal and owned by `owner`; when it is already
    // open it is brought to the front as it is. Nullptr when it could not be
    // created. The window deletes itself when it is destroyed.
    static PluginSettingsDialog* Open(HWND owner);
    // The open window, or nullptr.
    static PluginSettingsDialog* Find();

    HWND Control(std::string_view name) const { return controls_.Find(name); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    PluginSettingsDialog() = default;
    void OnPluginSettingsCreated();
    void OnPluginSettingsSave();

    ScopedFont font_;
    ControlSet controls_;
    std::vector<ShownText> shown_;  // what the boxes were filled with
};
