// The frame of the main window: the tab control and its two pages. The top
// row and the pages' contents are declared by the subsystems that own them.
#pragma once

#include <vector>

#include "platform/control_table.h"
#include "ui/page_names.h"

ControlTable MainFrameControls();

// Every table of MainWindow in the order its controls are built (and so in
// the order of their control ids): the frame, the top row, the two pages.
std::vector<ControlTable> MainWindowTables();
