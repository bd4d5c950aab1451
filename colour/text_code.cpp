/*
 * Writes and reads back a two-line text recognition snippet: SetDict naming the dictionary file,
 * then Ocr, or FindStr when there is a text to find. TextCodeLines builds the snippet from the
 * active dialect and the window's values. ReadTextCode cuts the pasted text at '\n' and hands each
 * line to ParseLine, which reduces it to a known method and its arguments. The argument count then
 * decides which values the line fills. Reading accepts the English and the Chinese method names
 * whatever dialect is active.
 */
#include "colour/text_code.h"

#include <vector>

namespace {

constexpr std::string_view kLewanSetDict = "文字_设置字库";
constexpr std::string_view kLewanOcr = "文字_识别";
constexpr std::string_view kLewanFindStr = "文字_找字";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Strips spaces and tabs from both ends, and a carriage return from the end only, so a line cut at
// '\n' from CR LF text loses its '\r'.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The arguments of a call's parentheses, split at the commas outside
// double quotes, each trimmed.
std::optional<std::vector<std::string>> Arguments(std::string_view inside) {
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    for (char c : inside) {
        // The quotes stay in the argument text for Unquoted to check later, so 0,"a,b" gives the
        // two arguments 0 and "a,b" with its quotes.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            args.emplace_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // An odd number of quotes rejects the whole call. An empty inside still yields one empty
    // argument, which fails every count check in ReadTextCode.
    if (quoted) return std::nullopt;
    args.emplace_back(Trim(current));
    return args;
}

std::optional<std::string> Unquoted(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    return std::string(text.substr(1, text.size() - 2));
}

// The value may have a leading minus and at most one point, and needs at least one digit: "-1.5",
// "1." and ".5" pass, while "-", "." and "1.2.3" fail.
bool IsNumber(std::string_view text) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

enum class Call { SetDict, Ocr, FindStr };

struct ParsedLine {
    Call call;
    std::vector<std::string> args;
};

// "[result =] object.Method(args)" with one of the known methods.
std::optional<ParsedLine> ParseLine(std::string_view line) {
    line = Trim(line);
    const size_t open = line.find('(');
    if (open == std::string_view::npos || line.back() != ')') return std::nullopt;
    std::string_view head = line.substr(0, open);
    const size_t equals = head.find('=');
    // A result assignment before the call is dropped: "r = dm.Ocr" becomes "dm.Ocr" once trimmed.
    if (equals != std::string_view::npos) head = head.substr(equals + 1);
    head = Trim(head);
    const size_t dot = head.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view method = Trim(head.substr(dot + 1));
    ParsedLine parsed;
    if (method == "SetDict" || method == kLewanSetDict) {
        parsed.call = Call::SetDict;
    } else if (method == "Ocr" || method == kLewanOcr) {
        parsed.call = Call::Ocr;
    } else if (method == "FindStr" || method == kLewanFindStr) {
        parsed.call = Call::FindStr;
    } else {
        return std::nullopt;
    }
    // The arguments run from after the first '(' to before the final ')', so parentheses inside
    // arguments stay in them.
    auto args = Arguments(line.substr(open + 1, line.size() - open - 2));
    if (!args) return std::nullopt;
    parsed.args = std::move(*args);
    return parsed;
}

bool ReadRange(const std::vector<std::string>& args, TextCodeValues& values) {
    // Expects at least four arguments, which both callers ensure by checking the count first. The
    // range is written only after all four are numbers, so a failed check leaves values untouched.
    for (int i = 0; i < 4; ++i)
        if (!IsNumber(args[i])) return false;
    values.range = args[0] + "," + args[1] + "," + args[2] + "," + args[3];
    return true;
}

}  // namespace

std::string TextCodeLines(const ActiveCodeSettings& active, const TextCodeValues& values) {
    const bool lewan = active.dialect == kDialectLewan;
    if (!lewan && active.dialect != kDialectYiyuyan && active.dialect != kDialectAnjian) return {};
    const std::string object = active.objectName + ".";
    // Only the second line gets the result assignment, for example dm.SetDict(0,"d.txt"), then CR
    // LF, then r = dm.Ocr(0,0,10,10,"fmt",0.9).
    const std::string result = active.hasReturn ? active.returnName + " = " : std::string();
    std::string lines =
        object + std::string(lewan ? kLewanSetDict : "SetDict") + "(0," + Quoted(values.dictFile) + ")";
    lines += "\r\n" + result + object;
    // Range and similarity go in unquoted, so range must hold four comma-separated numbers for
    // ReadTextCode to read the line back. FindStr adds the quoted text and the unquoted result
    // names, nine arguments in all.
    if (values.findText.empty()) {
        lines += std::string(lewan ? kLewanOcr : "Ocr") + "(" + values.range + "," + Quoted(values.format) +
                 "," + values.similarity + ")";
    } else {
        lines += std::string(lewan ? kLewanFindStr : "FindStr") + "(" + values.range + "," +
                 Quoted(values.findText) + "," + Quoted(values.format) + "," + values.similarity + "," +
                 active.returnX + "," + active.returnY + ")";
    }
    return lines;
}

TextCodeRead ReadTextCode(std::string_view pasted) {
    TextCodeRead read;
    size_t start = 0;
    int number = 0;
    // The loop also runs for the text after the last '\n', so a final line without a newline is
    // still read. Every exit is the break at end == size, even for an empty paste.
    while (start <= pasted.size()) {
        size_t end = pasted.find('\n', start);
        if (end == std::string_view::npos) end = pasted.size();
        const std::string_view line = Trim(pasted.substr(start, end - start));
        start = end + 1;
        // Blank lines are counted too, so the number in the message is the line's place in the
        // pasted text, starting at 1.
        ++number;
        if (line.empty()) {
            if (end == pasted.size()) break;
            continue;
        }
        const std::optional<ParsedLine> parsed = ParseLine(line);
        bool ok = false;
        if (parsed) {
            const auto& args = parsed->args;
            if (parsed->call == Call::SetDict && args.size() == 2) {
                if (auto file = Unquoted(args[1])) {
                    read.values.dictFile = *file;
                    read.hasDict = ok = true;
                }
            } else if (parsed->call == Call::Ocr && args.size() == 6) {
                auto format = Unquoted(args[4]);
                // ReadRange runs last, so a line failing on format or similarity leaves the range
                // alone. A later line that reads overwrites the values of an earlier one.
                if (format && IsNumber(args[5]) && ReadRange(args, read.values)) {
                    read.values.format = *format;
                    read.values.similarity = args[5];
                    // Cleared so an earlier FindStr line's text does not turn this Ocr back into
                    // FindStr when the lines are written again.
                    read.values.findText.clear();
                    read.hasCall = ok = true;
                }
            } else if (parsed->call == Call::FindStr && args.size() == 9) {
                auto text = Unquoted(args[4]);
                auto format = Unquoted(args[5]);
                if (text && format && IsNumber(args[6]) && ReadRange(args, read.values)) {
                    read.values.findText = *text;
                    read.values.format = *format;
                    read.values.similarity = args[6];
                    read.hasCall = ok = true;
                }
            }
        }
        // Only the first unreadable line is reported, but reading goes on, so later good lines
        // still fill the values.
        if (!ok && read.message.empty()) {
            read.message = "第 " + std::to_string(number) + " 行不是能读回的 SetDict、Ocr 或 FindStr 代码：" +
                           std::string(line);
        }
        if (end == pasted.size()) break;
    }
    if (read.message.empty() && !read.hasCall && !read.hasDict) {
        read.message = "剪辑版中没有 SetDict、Ocr 或 FindStr 代码。";
    }
    return read;
}
