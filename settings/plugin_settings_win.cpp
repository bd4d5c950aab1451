/*
 * Runs the "大漠设置" window, which shows and saves the two plug-in download addresses. On WM_CREATE
 * the controls are built from the layout table, then OnPluginSettingsCreated fills both boxes from
 * the global settings and records in shown_ what each box was given. A save passes each box's
 * current text and shown_ through TextToSave and writes one "大漠" section. Enter or the save button
 * saves, and Esc destroys the window; the global settings are not updated by a save.
 */
#include "settings/plugin_settings_win.h"

#include <memory>

#include "platform/folders.h"
#include "platform/text_win.h"
#include "settings/code_settings_layout.h"
#include "settings/plugin_settings_layout.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kPluginSettingsClass[] = L"TesselPluginSettings";

}  // namespace

PluginSettingsDialog* PluginSettingsDialog::Find() {
    return static_cast<PluginSettingsDialog*>(OwnedWindow::FindOpen(kPluginSettingsClass));
}

PluginSettingsDialog* PluginSettingsDialog::Open(HWND owner) {
    const OwnedWindowSpec spec{kPluginSettingsClass, kPluginSettingsCaption, kPluginSettingsWidth,
                               kPluginSettingsHeight};
    return static_cast<PluginSettingsDialog*>(
        OpenOnce(spec, owner, [] { return std::unique_ptr<OwnedWindow>(new PluginSettingsDialog()); }));
}

void PluginSettingsDialog::OnPluginSettingsCreated() {
    // The addresses loaded at start: a save changes the file only, so after
    // one these are still what a download would use in this run.
    for (const auto& [box, value] :
         {std::pair{kDmUrlBox, &settings.damo.dmUrl}, std::pair{kDmregUrlBox, &settings.damo.dmregUrl}}) {
        SetWindowTextUtf8(Control(box), *value);
        // Keeps the loaded value together with the text the box holds after filling; the save
        // hands both to TextToSave.
        shown_.push_back({box, *value, GetWindowTextUtf8(Control(box))});
    }
}

void PluginSettingsDialog::OnPluginSettingsSave() {
    auto textOf = [this](std::string_view name) {
        return TextToSave(shown_, name, GetWindowTextUtf8(Control(name)));
    };
    SettingsSection section = PluginSettingsSection(textOf(kDmUrlBox), textOf(kDmregUrlBox));
    // False also when the file, read back, lacks a saved value; the message names the settings
    // file in the work folder.
    if (!SaveSettingsSection({section})) {
        ShowMessage(Hwnd(), SaveFailedMessage(folders.workFolder + std::string(kSettingsFileName)));
        return;
    }
    ShowMessage(Hwnd(), kSavedMessage);
}

LRESULT PluginSettingsDialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            // The font must exist before Build, which applies it to every control.
            font_.Reset(CreateUiFont());
            controls_.Build(Hwnd(), {PluginSettingsControls()}, font_.Get());
            OnPluginSettingsCreated();
            UseDialogKeys();
            return 0;
        case WM_COMMAND: {
            // Enter saves and Esc closes, as in every dialog.
            if (LOWORD(wp) == IDOK) {
                OnPluginSettingsSave();
                return 0;
            }
            if (LOWORD(wp) == IDCANCEL) {
                DestroyWindow(Hwnd());
                return 0;
            }
            const ControlSet::Entry* entry = controls_.FindById(LOWORD(wp));
            // Notifications from other controls, and from the button other than clicks, are
            // ignored.
            if (entry && HIWORD(wp) == BN_CLICKED && entry->name == kPluginSettingsSaveButton) {
                OnPluginSettingsSave();
            }
            return 0;
        }
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}
