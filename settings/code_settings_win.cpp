/*
 * A dialog for editing code settings. On creation it builds its controls, fills each field from
 * `settings`, and records, for each text box, the settings text and the text the box reads back.
 * Saving collects text and check states, writes them, reloads `settings`, and refreshes those
 * records. Enter or the save button saves; Esc destroys the window.
 */
#include "settings/code_settings_win.h"

#include <memory>

#include "platform/folders.h"
#include "platform/text_win.h"
#include "settings/code_settings_layout.h"
#include "settings/settings.h"

namespace {

// Find and Open both use this class name, so Find locates the window Open made.
constexpr wchar_t kCodeSettingsClass[] = L"TesselCodeSettings";

}  // namespace

CodeSettingsDialog* CodeSettingsDialog::Find() {
    return static_cast<CodeSettingsDialog*>(OwnedWindow::FindOpen(kCodeSettingsClass));
}

CodeSettingsDialog* CodeSettingsDialog::Open(HWND owner) {
    // A second window would show values the first one may overwrite.
    const OwnedWindowSpec spec{kCodeSettingsClass, kCodeSettingsCaption, kCodeSettingsWidth,
                               kCodeSettingsHeight};
    return static_cast<CodeSettingsDialog*>(
        OpenOnce(spec, owner, [] { return std::unique_ptr<OwnedWindow>(new CodeSettingsDialog()); }));
}

void CodeSettingsDialog::OnCodeSettingsCreated() {
    for (const FormField& field : CodeSettingsFields(settings)) {
        HWND control = Control(field.control);
        if (field.isCheckBox) {
            SendMessageW(control, BM_SETCHECK, field.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        } else {
            SetWindowTextUtf8(control, field.text);
            // Keeps the settings text beside what the box actually reads back; TextToSave gets
            // this list with the box's current text.
            shown_.push_back({std::string(field.control), field.text, GetWindowTextUtf8(control)});
        }
    }
}

void CodeSettingsDialog::OnCodeSettingsSave() {
    auto textOf = [this](std::string_view name) {
        return TextToSave(shown_, name, GetWindowTextUtf8(Control(name)));
    };
    auto isChecked = [this](std::string_view name) {
        return SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    // The three sections go into the file in one read and one write.
    bool saved = SaveSettingsSection(CodeSettingsSections(textOf, isChecked));
    if (!saved) {
        // The file still holds the old values, and so does `settings`.
        ShowMessage(Hwnd(), SaveFailedMessage(folders.workFolder + std::string(kSettingsFileName)));
        return;
    }
    // Reloading first makes `settings` match the file before the records below are refreshed.
    LoadSettings();
    // The boxes' values are now what the file holds.
    for (ShownText& box : shown_) {
        // textOf still sees this box's old record here, because `shown` is only updated on the
        // next line.
        box.value = textOf(box.control);
        box.shown = GetWindowTextUtf8(Control(box.control));
    }
    ShowMessage(Hwnd(), kSavedMessage);
}

LRESULT CodeSettingsDialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            font_.Reset(CreateUiFont());
            controls_.Build(Hwnd(), {CodeSettingsControls()}, font_.Get());
            OnCodeSettingsCreated();
            UseDialogKeys();
            return 0;
        case WM_COMMAND: {
            // Enter saves and Esc closes, as in every dialog.
            if (LOWORD(wp) == IDOK) {
                OnCodeSettingsSave();
                return 0;
            }
            if (LOWORD(wp) == IDCANCEL) {
                DestroyWindow(Hwnd());
                return 0;
            }
            const ControlSet::Entry* entry = controls_.FindById(LOWORD(wp));
            // Only a click on the named save button saves; other notifications and unknown ids
            // fall through to return 0.
            if (entry && HIWORD(wp) == BN_CLICKED && entry->name == kCodeSettingsSaveButton) {
                OnCodeSettingsSave();
            }
            return 0;
        }
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}
