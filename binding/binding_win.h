#pragma once

#include <windows.h>

#include "binding/binding.h"
#include "overlay/overlay_layout.h"
#include "ui/events_win.h"

// Handlers of the handle picker, bind button and mode labels.
EventTable BindingEvents();

// What became of the window of a handle (0: none).
TargetWindowState WindowStateOf(std::int32_t handle);

// What became of the window whose handle stands in the handle box.
TargetWindowState HandleBoxWindowState();

// True when the handle box names no window or one that is on the screen;
// otherwise a message owned by `owner` says that it is closed or minimised,
// and whoever was about to open the overlay for it opens nothing.
bool HandleBoxWindowReady(HWND owner);

// The bound window's state; None while nothing is bound.
TargetWindowState BoundWindowState();

// The outer rectangle of the window whose handle stands in the handle box,
// empty when there is none: what the overlay measures its results from.
WindowBounds HandleBoxWindowBounds();

// Bind the plug-in to the window in the handle box with the modes of the
// mode boxes, or unbind it; the button's caption names the next action.
void OnBindButton(HWND source);

// The picker: pressing on its icon starts a drag that shows, once per tick,
// the handle of the top-level window under the pointer and flashes a frame
// around it; releasing ends it. Tessel's own windows are never picked, and
// the last handle shown stays when the pointer is over no window.
void OnPickerMouseDown(HWND picker);
void OnPickerTick(HWND source);
void OnPickerMouseUp(HWND picker);

// The top-level window at a screen point that the picker would pick, or
// nullptr for none (no window there, the desktop, or a Tessel window).
HWND PickableWindowAt(POINT screenPoint);

// Inverts the picker's frame around a window rectangle on the screen;
// drawing it a second time puts the pixels back as they were.
void InvertPickerFrame(const RECT& windowRect);
