/*
 * Holds the binding globals and the rules for the binding controls that need no window: trimming a
 * box's text, reading numbers, turning a BindWindowEx result into what changes, and choosing a
 * message for the target window's state.
 */
#include "binding/binding.h"

#include "platform/text_convert.h"

// Nonzero while a bind is in effect; boundHandle is then the bound handle, and 0 otherwise.
std::int32_t isBound = 0;
std::int32_t boundHandle = 0;
// The picker icon's bytes, kept while a drag shows the picker empty.
std::vector<std::uint8_t> pickerPicture;

void ResetBindingGlobals() {
    isBound = 0;
    boundHandle = 0;
    pickerPicture.clear();
    // shrink_to_fit also asks for the buffer to be released, not just emptied.
    pickerPicture.shrink_to_fit();
}

std::string BoxText(std::string_view text) { return std::string(Trim(text)); }

std::int32_t BoxNumber(std::string_view text) { return TextToInt(Trim(text)); }

std::string HandleText(std::int32_t handle) { return std::to_string(handle); }

BindOutcome OutcomeOfBind(std::int32_t result) {
    BindOutcome outcome;
    // Only 1 binds and sets the unbind caption; 0 gives the failure message, and any other value
    // leaves isBound at 0 with no caption and no message.
    if (result == 1) {
        outcome.isBound = 1;
        outcome.caption = kUnbindCaption;
    } else if (result == 0) {
        outcome.message = kBindFailedMessage;
    }
    return outcome;
}

std::string TargetWindowMessage(TargetWindowState state) {
    switch (state) {
        case TargetWindowState::Closed:
            return kTargetClosedMessage;
        case TargetWindowState::Minimised:
            return kTargetMinimisedMessage;
        case TargetWindowState::None:
        case TargetWindowState::Shown:
            break;
    }
    return {};
}

std::string SchemeTestNote(TargetWindowState bound) {
    switch (bound) {
        case TargetWindowState::Closed:
            return kBoundClosedNote;
        case TargetWindowState::Minimised:
            return kBoundMinimisedNote;
        case TargetWindowState::None:
        case TargetWindowState::Shown:
            break;
    }
    return {};
}
