// The one place where gaps in the MinGW headers are patched.
#pragma once

#include <windows.h>

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif
