/*
 * Reads and writes glyph dictionaries in the plug-in's one-glyph-a-line form. ReadDictFile loads
 * the bytes and ReadDictText picks UTF-8 or GBK, cuts the lines and gives each to ParseDictLine,
 * keeping the good glyphs and one message per bad line. WriteDictFile goes the other way through
 * WriteDictText, FormatDictLine and Utf8ToGbk, and it writes only when every glyph can be written.
 * FormatDictLine produces the same column layout that ParseDictLine reads, and both get it from
 * ColumnBits and HexValue.
 */
#include "text/glyph_dict.h"

#include <algorithm>
#include <charconv>

#include "platform/file_io.h"
#include "text/gbk_text.h"

namespace {

constexpr char kFieldSeparator = '$';
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// Dictionary files hold at most a few thousand short lines; a larger file is
// not a dictionary and is not read.
constexpr uint64_t kMaxDictFileBytes = 64u << 20;

// The messages; each names what it is about.
constexpr char kLineHead[] = "第 ";
constexpr char kLineMiddle[] = " 行不是字库的一行（应为 点阵$字符$0.0.点数$高度）：";
constexpr char kFileHead[] = "字库文件“";
constexpr char kFileMiddle[] = "”";
constexpr char kNotFourFields[] = "应有以 $ 分开的四段";
constexpr char kBadHex[] = "点阵应为十六进制数字";
constexpr char kEmptyLabel[] = "字符为空";
constexpr char kBadCount[] = "第三段应为 0.0.点数";
constexpr char kBadHeight[] = "高度应为 1 到 256 的整数";
constexpr char kBadLength[] = "点阵的长度与高度不符";
constexpr char kTooWide[] = "点阵超过 256 列";
constexpr char kBelowHeight[] = "点阵在高度以下的行还有点";
constexpr char kNoPixel[] = "点阵没有点";
constexpr char kCountMismatch[] = "点数与点阵的点数不符";
constexpr char kNotGbk[] = "既不是 UTF-8 也不是 GBK 文字";
constexpr char kLabelHasSeparator[] = "字符“";
constexpr char kLabelSeparatorTail[] = "”含有 $，不能写进字库";
constexpr char kLabelControlTail[] = "”含有换行或控制字符，不能写进字库";
constexpr char kLabelNotGbkTail[] = "”无法用 GBK 写进字库文件";
constexpr char kGlyphUnwritableTail[] = "”的点阵为空或太大，不能写进字库";
constexpr char kCannotRead[] = "”无法读取";
constexpr char kCannotWrite[] = "”无法写入";

// Strips spaces, tabs and CR from both ends, so the CR of a CR LF line cut at '\n' is dropped
// here.
std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// At most nine digits keeps the value below 10^9, so from_chars cannot overflow int. The end check
// refuses trailing characters: "12a" stops at 'a' and gives nullopt, and a leading '-' is refused
// by the sign test.
std::optional<int> ReadCount(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Columns hold 11 bits for glyphs of up to 11 rows and otherwise one bit per row: height 7 gives
// 11 and height 16 gives 16.
int ColumnBits(int height) { return std::max(kPluginColumnBits, height); }

DictLineResult Refuse(const char* why) { return DictLineResult{std::nullopt, why}; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned minimum = 0, value = 0;
        // The lead byte decides the number of continuation bytes and the smallest code point that
        // length may carry. Stray continuation bytes and bytes 0xF8 and above fall to the refusal,
        // and leads 0xF5 to 0xF7 are caught by the upper limit later. For example, C0 80 decodes
        // to 0, which is below 0x80, so it is refused as overlong.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        // All `extra` continuation bytes must lie inside the text, so the last of them, at i +
        // extra, must be below the size.
        if (i + static_cast<size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The file name part is added only when a name is given. The line number is 1-based.
std::string LineMessage(std::string_view fileName, size_t lineNumber, std::string_view why) {
    std::string message;
    if (!fileName.empty()) message = std::string(kFileHead) + std::string(fileName) + kFileMiddle;
    message += kLineHead + std::to_string(lineNumber) + kLineMiddle + std::string(why);
    return message;
}

}  // namespace

bool HasPluginLayout(const Glyph& glyph) { return glyph.bits.height <= kPluginColumnBits; }

// Returns the first problem found, in this order: empty, then '$', then a control byte. Bytes of
// 0x80 and above pass, so multi-byte UTF-8 labels are accepted.
std::string LabelProblem(std::string_view label) {
    if (label.empty()) return kEmptyLabel;
    if (label.find(kFieldSeparator) != std::string_view::npos) {
        return std::string(kLabelHasSeparator) + std::string(label) + kLabelSeparatorTail;
    }
    for (char c : label) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::string(kLabelHasSeparator) + std::string(label) + kLabelControlTail;
        }
    }
    return {};
}

// The line is split at its first three '$' and the fourth field is the rest, so a fourth '$' is
// caught afterwards. The label is only checked for being empty here, not for control characters.
DictLineResult ParseDictLine(std::string_view line) {
    line = TrimLine(line);
    std::string_view fields[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? line.find(kFieldSeparator, start) : line.size();
        // There are fewer than three separators.
        if (end == std::string_view::npos) return Refuse(kNotFourFields);
        fields[i] = line.substr(start, end - start);
        start = end + 1;
    }
    if (fields[3].find(kFieldSeparator) != std::string_view::npos) return Refuse(kNotFourFields);
    const std::string_view hex = fields[0], label = fields[1], count = fields[2], height = fields[3];
    if (hex.empty()) return Refuse(kBadHex);
    for (char c : hex) {
        if (HexValue(c) < 0) return Refuse(kBadHex);
    }
    if (label.empty()) return Refuse(kEmptyLabel);
    // "A.B.N": the first two numbers are the plug-in's own and are not used.
    const size_t dot1 = count.find('.');
    const size_t dot2 = dot1 == std::string_view::npos ? dot1 : count.find('.', dot1 + 1);
    // The two unused numbers must still be non-negative integers of at most nine digits.
    if (dot2 == std::string_view::npos || !ReadCount(count.substr(0, dot1)) ||
        !ReadCount(count.substr(dot1 + 1, dot2 - dot1 - 1))) {
        return Refuse(kBadCount);
    }
    const std::optional<int> setBits = ReadCount(count.substr(dot2 + 1));
    if (!setBits) return Refuse(kBadCount);
    const std::optional<int> rows = ReadCount(height);
    if (!rows || *rows < 1 || *rows > kMaxGlyphSide) return Refuse(kBadHeight);

    // Length check, with height 7 (11-bit columns) and three columns as the example: 33 bits need
    // 9 hex digits. Nine digits give 36 bits and 36 / 11 = 3 columns, and (33 + 3) / 4 = 9
    // matches. Ten digits would give 3 columns again, but 9 ≠ 10, so the line is refused. Padding
    // bits after the last column are never read.
    const int columnBits = ColumnBits(*rows);
    const uint64_t totalBits = uint64_t{hex.size()} * 4;
    const uint64_t columns = totalBits / static_cast<uint64_t>(columnBits);
    if (columns == 0 || (columns * static_cast<uint64_t>(columnBits) + 3) / 4 != hex.size()) {
        return Refuse(kBadLength);
    }
    if (columns > static_cast<uint64_t>(kMaxGlyphSide)) return Refuse(kTooWide);

    Glyph glyph;
    glyph.label = std::string(label);
    glyph.bits = MakeBitImage(static_cast<int>(columns), *rows);
    int found = 0;
    // Bit `bit` is at digit bit / 4, most significant first. For example, column 1 row 2 with
    // 11-bit columns is bit 13: digit 3, shift 2. Column bits below the glyph's height belong to
    // 11-bit padding and must be zero.
    for (int x = 0; x < glyph.bits.width; ++x) {
        for (int r = 0; r < columnBits; ++r) {
            const size_t bit =
                static_cast<size_t>(x) * static_cast<size_t>(columnBits) + static_cast<size_t>(r);
            const bool on = (HexValue(hex[bit / 4]) >> (3 - bit % 4) & 1) != 0;
            if (!on) continue;
            if (r >= *rows) return Refuse(kBelowHeight);
            SetBit(glyph.bits, x, r, true);
            ++found;
        }
    }
    if (found == 0) return Refuse(kNoPixel);
    if (found != *setBits) return Refuse(kCountMismatch);
    return DictLineResult{std::move(glyph), {}};
}

// Refuses a label with a LabelProblem, a side outside 1 to kMaxGlyphSide, and a bit vector whose
// size does not match width × height. That last check guarantees BitAt stays inside the vector.
std::string FormatDictLine(const Glyph& glyph) {
    const BitImage& bits = glyph.bits;
    if (!LabelProblem(glyph.label).empty() || bits.width < 1 || bits.height < 1 ||
        bits.width > kMaxGlyphSide || bits.height > kMaxGlyphSide ||
        bits.bits.size() != static_cast<size_t>(bits.width) * bits.height) {
        return {};
    }
    const int setBits = CountBits(bits);
    if (setBits == 0) return {};
    const int columnBits = ColumnBits(bits.height);
    const size_t totalBits = static_cast<size_t>(bits.width) * static_cast<size_t>(columnBits);
    // The string starts as all '0' digits. Each set pixel ORs its bit into its digit and rewrites
    // the digit in upper case, so padding bits and column rows below the height stay zero.
    std::string hex((totalBits + 3) / 4, '0');
    for (int x = 0; x < bits.width; ++x) {
        for (int y = 0; y < bits.height; ++y) {
            if (!BitAt(bits, x, y)) continue;
            const size_t bit =
                static_cast<size_t>(x) * static_cast<size_t>(columnBits) + static_cast<size_t>(y);
            const int digit = HexValue(hex[bit / 4]) | 1 << (3 - bit % 4);
            hex[bit / 4] = "0123456789ABCDEF"[digit];
        }
    }
    // The first two numbers of the count field are always written as 0.
    return hex + kFieldSeparator + glyph.label + kFieldSeparator + "0.0." + std::to_string(setBits) +
           kFieldSeparator + std::to_string(bits.height);
}

// With a BOM the bytes are taken as UTF-8 without validating. Without one, a single invalid byte
// anywhere switches every line to GBK.
DictTextResult ReadDictText(std::string_view bytes, std::string_view fileName) {
    DictTextResult result;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
    } else if (!IsValidUtf8(bytes)) {
        result.gbk = true;
    }
    // GBK's second bytes are 0x40 and above, so a line break or "$" is the
    // same byte in both encodings and lines can be cut before converting.
    size_t start = 0;
    size_t lineNumber = 0;
    // `<=` lets a last line without '\n' be read. Each pass breaks once end reaches the size, so
    // start never passes it. Blank lines still count, so message numbers match the file's lines. A
    // trailing '\n' yields one final empty piece that only ends the loop.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view raw = bytes.substr(start, end - start);
        ++lineNumber;
        start = end + 1;
        if (TrimLine(raw).empty()) {
            if (end == bytes.size()) break;
            continue;
        }
        std::string converted;
        std::string_view line = raw;
        if (result.gbk) {
            // Each line is decoded on its own, so one undecodable line gets kNotGbk and the lines
            // after it are still read.
            std::optional<std::string> utf8 = GbkToUtf8(raw);
            if (!utf8) {
                result.messages.push_back(LineMessage(fileName, lineNumber, kNotGbk));
                if (end == bytes.size()) break;
                continue;
            }
            converted = std::move(*utf8);
            line = converted;
        }
        DictLineResult parsed = ParseDictLine(line);
        if (parsed.glyph) {
            result.dict.glyphs.push_back(std::move(*parsed.glyph));
        } else {
            result.messages.push_back(LineMessage(fileName, lineNumber, parsed.message));
        }
        if (end == bytes.size()) break;
    }
    return result;
}

// Every glyph is checked even after a failure, so the message names all failing labels, joined by
// a full-width semicolon. Any failure returns no bytes at all.
DictBytesResult WriteDictText(const GlyphDict& dict) {
    DictBytesResult result;
    std::string bytes;
    std::string problems;
    for (const Glyph& glyph : dict.glyphs) {
        std::string problem = LabelProblem(glyph.label);
        std::string line;
        std::optional<std::string> gbk;
        if (problem.empty()) {
            line = FormatDictLine(glyph);
            // The label passed, so an empty line here means the image is empty, too large or
            // inconsistent.
            if (line.empty()) problem = std::string(kLabelHasSeparator) + glyph.label + kGlyphUnwritableTail;
        }
        if (problem.empty()) {
            gbk = Utf8ToGbk(line);
            // Only the label can hold non-ASCII text in the line, so a failed conversion is
            // reported against the label.
            if (!gbk) problem = std::string(kLabelHasSeparator) + glyph.label + kLabelNotGbkTail;
        }
        if (!problem.empty()) {
            if (!problems.empty()) problems += "；";
            problems += problem;
            continue;
        }
        bytes += *gbk;
        bytes += kLineEnd;
    }
    if (!problems.empty()) {
        result.message = problems;
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

// The byte limit is passed to ReadWholeFile. When it returns nothing, the result is marked
// unreadable and carries a single message naming the path.
DictTextResult ReadDictFile(const std::string& utf8Path) {
    std::optional<std::string> bytes = ReadWholeFile(utf8Path, kMaxDictFileBytes);
    if (!bytes) {
        DictTextResult result;
        result.unreadable = true;
        result.messages.push_back(std::string(kFileHead) + utf8Path + kCannotRead);
        return result;
    }
    return ReadDictText(*bytes, utf8Path);
}

// The bytes are built before any file is touched, so a glyph that cannot be written leaves the
// file as it was. The result is an empty string on success.
std::string WriteDictFile(const std::string& utf8Path, const GlyphDict& dict) {
    DictBytesResult written = WriteDictText(dict);
    if (!written.bytes) return std::string(kFileHead) + utf8Path + kFileMiddle + "：" + written.message;
    if (!WriteWholeFileAtomic(utf8Path, *written.bytes))
        return std::string(kFileHead) + utf8Path + kCannotWrite;
    return {};
}
