// Checks of states that cannot happen unless the code is wrong. They are on
// in every build but the shipped one (MinSizeRel), so a test run stops at
// the fault with what was wrong; the shipped program goes on as the code
// around the check allows.
#pragma once

#include <string_view>

// Writes "file:line: what" to the error output and ends the program.
[[noreturn]] void CheckFailed(const char* file, int line, std::string_view what);

#if defined(TESSEL_CHECKS)
// `what` is evaluated only when the check fails.
#define TESSEL_CHECK(condition, what) ((condition) ? (void)0 : CheckFailed(__FILE__, __LINE__, (what)))
#else
#define TESSEL_CHECK(condition, what) ((void)0)
#endif
