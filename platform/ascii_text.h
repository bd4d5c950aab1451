// Letter case of ASCII letters only: names, digests and HTTP texts compare
// this way whatever the user's locale.
#pragma once

#include <string_view>

char AsciiLower(char c);

// Same length and the same characters, 'A'…'Z' equal to 'a'…'z'.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
