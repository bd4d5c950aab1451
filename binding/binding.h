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
