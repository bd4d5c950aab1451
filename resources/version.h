// The program's version: the one place it is written. The title shows the
// text, the version resource (resources/identity.rc) carries both forms and
// scripts/package names the release archives after the text. Macros, so
// that the resource compiler can read this file too.
#pragma once

#define TESSEL_VERSION_MAJOR 3
#define TESSEL_VERSION_MINOR 0
#define TESSEL_VERSION_TEXT "3.0"
