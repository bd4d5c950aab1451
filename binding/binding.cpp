#include "binding/binding.h"

#include "platform/text_convert.h"

std::int32_t isBound = 0;
std::vector<std::uint8_t> pickerPicture;

void ResetBindingGlobals() {
    isBound = 0;
    pickerPicture.clear();
    pickerPicture.shrink_to_fit();
}

std::string BoxText(std::string_view text) { return std::string(Trim(text)); }

std::int32_t BoxNumber(std::string_view text) { return TextToInt(Trim(text)); }

std::string HandleText(std::int32_t handle) { return std::to_string(handle); }

BindOutcome OutcomeOfBind(std::int32_t result) {
    BindOutcome outcome;
    if (result == 1) {
        outcome.isBound = 1;
        outcome.caption = kUnbindCaption;
    } else if (result == 0) {
        outcome.message = kBindFailedMessage;
    }
    return outcome;
}
