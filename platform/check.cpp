/*
 * Reports a failed check on the error output, flushes it so the text is written, then aborts.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

void CheckFailed(const char* file, int line, std::string_view what) {
    std::fprintf(stderr, "%s:%d: check failed: %.*s\n", file, line, static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    std::abort();
}
