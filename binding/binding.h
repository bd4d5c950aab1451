// Binding state and the texts of the binding controls, without any window:
// the handlers in binding_win.cpp read the boxes and apply these rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/globals.h"

// Both globals (ui/globals.h) back to their start values.
void ResetBindingGlobals();

inline constexpr char kBindCaption[] = "绑定";
inline constexpr char kUnbindCaption[] = "解绑";
inline constexpr char kBindFailedMessage[] = "绑定失败";
// Binding to a Tessel window by its handle is refused, as the picker never
// picks one: the plug-in would then search and click the workbench itself.
inline constexpr char kBindOwnWindowMessage[] = "不能绑定 Tessel 自己的窗口，请用准星选取要操作的窗口。";

// What became of the window a handle names.
enum class TargetWindowState {
    None,       // no handle: positions are screen positions
    Shown,      // there, and not minimised
    Closed,     // the handle names no window any more
    Minimised,  // there, but minimised: it has no picture to pick from
};

// Before the overlay opens for the window in the handle box: a closed or
// minimised window would turn the picks into screen positions (or pixels of
// whatever lies on the screen) in a window-relative row.
inline constexpr char kTargetClosedMessage[] =
    "窗口句柄所指的窗口已经关闭。请用准星重新选取窗口，或清空窗口句柄后按屏幕坐标选取。";
inline constexpr char kTargetMinimisedMessage[] = "窗口句柄所指的窗口已最小化，请先还原它再选取。";
// The message for the state, empty for None and Shown.
std::string TargetWindowMessage(TargetWindowState state);

// What the analyses say when the range's picture cannot be had: the plug-in
// could not capture it, or the window it is relative to is closed or
// minimised.
inline constexpr char kCaptureFailedMessage[] = "无法截取范围内的画面，请检查范围和绑定的窗口。";

// A line under the test result of 调试 when the bound window is gone or
// minimised, so a miss there does not read as an ordinary one; empty for
// None and Shown.
inline constexpr char kBoundClosedNote[] = "绑定的窗口已经关闭，请重新选取窗口并绑定。";
inline constexpr char kBoundMinimisedNote[] = "绑定的窗口已最小化，请先还原它。";
std::string SchemeTestNote(TargetWindowState bound);

// A mode box's text as the plug-in gets it: without the blanks at both ends.
std::string BoxText(std::string_view text);
// A handle or mode number box as an integer: trimmed, then the number at its
// start, 0 when it does not start with one.
std::int32_t BoxNumber(std::string_view text);
// The handle box's text for a window handle.
std::string HandleText(std::int32_t handle);

// What a bind attempt changes.
struct BindOutcome {
    std::int32_t isBound = 0;
    std::optional<std::string> caption;  // new caption of the bind button
    std::optional<std::string> message;  // message box text
};

// The outcome of the plug-in's BindWindowEx result: 1 bound, 0 failed with
// a message; any other value changes nothing and says nothing.
BindOutcome OutcomeOfBind(std::int32_t result);
