#include <iconv.h>

#include <cerrno>

#include "text/gbk_text.h"

namespace {

// Code page 936 as the C library names it; glibc's CP936 is GBK with the
// euro sign at 0x80, as Windows has it.
constexpr char kGbk[] = "CP936";
constexpr char kUtf8[] = "UTF-8";

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    bool ok = true;
    while (inLeft > 0) {
        char* next = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter, &in, &inLeft, &next, &outLeft);
        out.append(buffer, static_cast<size_t>(next - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;  // EILSEQ or EINVAL: not a text of the source encoding, or no exact target form
            break;
        }
        if (done != static_cast<size_t>(-1) && done > 0) {
            ok = false;  // characters converted in a way that cannot be reversed
            break;
        }
    }
    iconv_close(converter);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return Convert(kUtf8, kGbk, gbk); }

std::optional<std::string> Utf8ToGbk(std::string_view utf8) { return Convert(kGbk, kUtf8, utf8); }
