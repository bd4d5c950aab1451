#pragma once

#include "platform/control_spec.h"

// The "找图" page.
ControlTable ImageSearchControls();
