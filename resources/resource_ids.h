// Identifiers of the resources that code loads by number; shared by the
// resource scripts and the C++ code.
#pragma once

// The application icon: the lowest icon id, so Explorer shows it for the file.
#define TESSEL_ICON_APP 1
