// Conversions between the program's UTF-8 texts and GBK (code page 936),
// the encoding of the plug-in's dictionary files. The operating system
// converts: gbk_text_win.cpp through the Win32 code-page functions,
// gbk_text_posix.cpp (the portable build's tests and fuzzers) through the C
// library's iconv. Neither guesses: a byte sequence that is not GBK, or a
// character GBK cannot hold, gives nothing rather than a stand-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);
