#pragma once

#include "platform/control_spec.h"

// The handle picker, handle box and bind button in the main window's top
// row, and the mode boxes on the "多点找色" page.
ControlTable BindingControls();
