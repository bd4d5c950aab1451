/*
 * HelpWindow's single control: a read-only multi-line edit holding the usage text.
 */
#include "app/help_text.h"

namespace {

constexpr ControlRow kHelpWindow[] = {
    {kHelpTextBox, ControlKind::MultiEdit, kHelpText, 0, 0, 344, 264, kReadOnly},
};

}  // namespace

ControlTable HelpWindowControls() { return kHelpWindow; }
