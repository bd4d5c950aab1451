// The decimal texts' tests once more on Windows, where the C library's
// printf and strtod underneath are the MinGW runtime's and not the system's
// of the portable build.
#include "tests/platform/decimal_text_test.cpp"
