// How handlers are bound to the controls of the main window: each subsystem
// lists (control, event, handler) rows; the window looks the control up by
// name when a notification arrives.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

enum class UiEvent {
    Click,        // button clicked, menu item chosen (control = item caption)
    DoubleClick,  // label double-clicked
    Changed,      // edit box content changed
    Selected,     // combo box item selected
    MouseDown,    // left button pressed on a picture box
    MouseUp,      // left button released on a picture box
    PageChanged,  // tab control page changed
    CursorMoved,  // grid cursor row changed
    Timer,        // timer tick (control = timer name)
    Created,      // the window's controls exist (control = "MainWindow")
    DpiChanged,   // the window moved to a monitor with another scale; its table controls
                  // and fonts are rescaled already (control = "MainWindow")
    ContextMenu,  // right-click or the menu key on a control (source = that control)
};

struct EventBinding {
    std::string_view control;
    UiEvent event;
    void (*handler)(HWND source);
};

using EventTable = std::span<const EventBinding>;
