#include "library/code_reader.h"

#include "colour/text_code.h"

#include "colour/colour_table.h"
#include "imagesearch/image_search.h"
#include "platform/text_convert.h"

namespace {

// The calls the generators write, with the number of arguments each line
// has in that dialect (the common ten, and 乐玩's fixed tail).
struct KnownCall {
    std::string_view method;
    bool isPicture;
    bool isLewan;
    std::size_t arguments;
};

constexpr KnownCall kKnownCalls[] = {
    {"FindMultiColor", false, false, 10},
    {"图色_找色多点", false, true, 15},
    {"FindPic", true, false, 10},
    {"图色_找图", true, true, 17},
};

constexpr std::string_view kClickFlags[] = {"真", "假"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 按键 scripts do not care about the case of a method's name.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// One argument as written: its text without the blanks around it, and
// whether it was a quoted text (then `text` is what the quotes hold).
struct Argument {
    std::string_view text;
    bool quoted = false;
};

// The arguments between the parentheses, split at the commas outside quotes.
// Nothing when a quote is left open or an argument mixes quotes with more.
std::optional<std::vector<Argument>> SplitArguments(std::string_view inside) {
    std::vector<Argument> arguments;
    std::size_t start = 0;
    bool inQuotes = false;
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        if (i < inside.size()) {
            if (inside[i] == '"') inQuotes = !inQuotes;
            if (inQuotes || inside[i] != ',') continue;
        } else if (inQuotes) {
            return std::nullopt;
        }
        std::string_view piece = Trim(inside.substr(start, i - start));
        Argument argument;
        if (piece.find('"') != std::string_view::npos) {
            if (piece.size() < 2 || piece.front() != '"' || piece.back() != '"') return std::nullopt;
            piece = piece.substr(1, piece.size() - 2);
            if (piece.find('"') != std::string_view::npos) return std::nullopt;
            argument.quoted = true;
        }
        argument.text = piece;
        arguments.push_back(argument);
        start = i + 1;
    }
    return arguments;
}

// Where the call's opening parenthesis is when `line` calls `method` on an
// object at `at`: "." before the name, "(" after it, blanks allowed around.
std::optional<std::size_t> CallAt(std::string_view line, std::size_t at, std::string_view method) {
    std::size_t before = at;
    while (before > 0 && IsBlank(line[before - 1])) --before;
    if (before == 0 || line[before - 1] != '.') return std::nullopt;
    std::size_t after = at + method.size();
    while (after < line.size() && IsBlank(line[after])) ++after;
    if (after >= line.size() || line[after] != '(') return std::nullopt;
    return after;
}

bool IsFlag(std::string_view text) {
    for (std::string_view flag : kClickFlags) {
        if (text == flag) return true;
    }
    return false;
}

// The arguments that must be there as written: quotes where the generators
// write them, and 乐玩's fixed tail.
bool HasCallShape(const KnownCall& call, const std::vector<Argument>& args) {
    if (args.size() != call.arguments) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool quoted = i == 4 || i == 5;
        if (args[i].quoted != quoted) return false;
    }
    if (!call.isLewan) return true;
    if (call.isPicture) {
        // ",,," then the click flag, then ",,,,)".
        return args[10].text.empty() && args[11].text.empty() && IsFlag(args[12].text) &&
               args[13].text.empty() && args[14].text.empty() && args[15].text.empty() &&
               args[16].text.empty();
    }
    // ",0," then the click flag, then ",0,0,0)".
    return args[10].text == "0" && IsFlag(args[11].text) && args[12].text == "0" && args[13].text == "0" &&
           args[14].text == "0";
}

std::optional<CodeLineFields> FieldsOf(const KnownCall& call, const std::vector<Argument>& args) {
    if (!HasCallShape(call, args)) return std::nullopt;
    CodeLineFields fields;
    fields.isPicture = call.isPicture;
    if (call.isLewan) fields.clickWhenFound = args[call.isPicture ? 12 : 11].text == kClickFlags[0];
    if (call.isPicture) {
        PictureCodeFields& picture = fields.picture;
        for (std::size_t i = 0; i < 4; ++i) picture.rangeEdits[i] = args[i].text;
        std::string_view label = args[4].text;
        if (label.empty()) return std::nullopt;
        const std::string_view suffix = kPictureSuffix;
        if (label.size() > suffix.size() && label.substr(label.size() - suffix.size()) == suffix) {
            label.remove_suffix(suffix.size());
        }
        picture.name = label;
        picture.delta = args[5].text;
        picture.similarity = args[6].text;
        picture.direction = args[7].text;
        return fields;
    }
    SchemeCodeFields& scheme = fields.scheme;
    for (std::size_t i = 0; i < 4; ++i) {
        if (args[i].text.empty()) return std::nullopt;
        if (i > 0) scheme.range += ",";
        scheme.range.append(args[i].text);
    }
    // The generator writes the list's first element, then the others joined
    // by ",": no element of either is empty.
    const std::string_view first = args[4].text;
    const std::string_view others = args[5].text;
    if (first.empty() || first.find(',') != std::string_view::npos) return std::nullopt;
    if (!others.empty() &&
        (others.front() == ',' || others.back() == ',' || others.find(",,") != std::string_view::npos)) {
        return std::nullopt;
    }
    scheme.colours = args[4].text;
    if (!args[5].text.empty()) scheme.colours.append(",").append(args[5].text);
    scheme.similarity = args[6].text;
    scheme.direction = args[7].text;
    return fields;
}

}  // namespace

std::optional<CodeLineFields> ReadCodeLine(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.back() != ')') return std::nullopt;
    // The first call in the line is the one; a method's name further on is
    // inside its arguments.
    for (std::size_t at = 0; at < line.size(); ++at) {
        for (const KnownCall& call : kKnownCalls) {
            if (!SameIgnoringAsciiCase(line.substr(at, call.method.size()), call.method)) continue;
            const std::optional<std::size_t> open = CallAt(line, at, call.method);
            if (!open) continue;
            // Whatever stands before the call is the result variable and the
            // object's name, which any text may be.
            if (line.substr(0, at).find('"') != std::string_view::npos) return std::nullopt;
            const std::string_view inside = line.substr(*open + 1, line.size() - *open - 2);
            const auto args = SplitArguments(inside);
            if (!args) return std::nullopt;
            return FieldsOf(call, *args);
        }
    }
    return std::nullopt;
}

PastedCode ReadPastedCode(std::string_view text) {
    PastedCode pasted;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        ++number;
        start = end + 1;
        if (line.empty()) continue;
        std::optional<CodeLineFields> fields = ReadCodeLine(line);
        if (!fields) {
            pasted.lines.clear();
            pasted.badLine = number;
            return pasted;
        }
        fields->lineNumber = number;
        pasted.lines.push_back(std::move(*fields));
    }
    return pasted;
}

std::string PasteRefusalMessage(const PastedCode& pasted) {
    if (pasted.badLine > 0 && !pasted.multiLineLanguage.empty()) {
        return "第" + std::to_string(pasted.badLine) + "行像是语言“" + pasted.multiLineLanguage +
               kMultiLineCodeMessage;
    }
    if (pasted.badLine > 0) return "第" + std::to_string(pasted.badLine) + "行" + kBadCodeLineMessage;
    if (pasted.lines.empty()) return kNoCodeMessage;
    return {};
}

std::string ClickFlagNotice(const PastedCode& pasted, bool clickWhenFound) {
    constexpr std::size_t kNamedLines = 5;
    std::string lines;
    std::size_t count = 0;
    for (const CodeLineFields& line : pasted.lines) {
        if (!line.clickWhenFound || *line.clickWhenFound == clickWhenFound) continue;
        if (count < kNamedLines) {
            if (count > 0) lines += "、";
            lines += std::to_string(line.lineNumber);
        }
        ++count;
    }
    if (count == 0) return {};
    if (count > kNamedLines) lines += " 等";
    const std::string_view written = clickWhenFound ? kClickFlags[1] : kClickFlags[0];
    const std::string_view next = clickWhenFound ? kClickFlags[0] : kClickFlags[1];
    std::string notice = "第";
    notice.append(lines).append("行的“找到点击”是“").append(written);
    notice.append("”，表格和方案库不保存这个开关：复制代码时会按当前的代码设置写“").append(next);
    notice.append("”。要写“").append(written).append("”，请在菜单的“代码设置”中");
    notice.append(clickWhenFound ? "取消" : "勾选").append("乐玩的“找到点击”。");
    return notice;
}

std::optional<std::string> EntryCodeLine(const LibraryEntry& entry, const ActiveCodeSettings& active) {
    if (entry.kind == EntryKind::Text) {
        // SetDict with the file, then the Ocr or FindStr call.
        if (entry.range.empty() || entry.colours.empty() || entry.dictFile.empty()) return std::nullopt;
        return TextCodeLines(active,
                             {entry.range, entry.colours, entry.similarity, entry.dictFile, entry.findText});
    }
    if (entry.kind == EntryKind::Scheme) {
        // The entry's name is {NAME} in the author's own templates.
        return GenerateSchemeCode(active, entry.range, entry.colours, entry.similarity, entry.direction,
                                  entry.name);
    }
    ImageSearchSummary summary;
    summary.range = entry.range;
    summary.picture = entry.pictureFile;
    summary.delta = entry.delta;
    summary.similarity = entry.similarity;
    summary.direction = entry.direction;
    return GenerateImageSearchCode(active, entry.pictureFile, summary, {}, entry.name);
}

std::string AllEntriesCode(const std::vector<LibraryEntry>& entries, const ActiveCodeSettings& active) {
    std::string all;
    for (const LibraryEntry& entry : entries) {
        const std::optional<std::string> line = EntryCodeLine(entry, active);
        if (!line || line->empty()) continue;
        if (!all.empty()) all += "\r\n";
        all += *line;
    }
    return all;
}

LibraryEntry EntryFromCode(const CodeLineFields& fields) {
    LibraryEntry entry;
    if (fields.isPicture) {
        const PictureCodeFields& picture = fields.picture;
        entry.kind = EntryKind::Picture;
        entry.name = picture.name;
        entry.range = JoinRangeEdits(picture.rangeEdits[0], picture.rangeEdits[1], picture.rangeEdits[2],
                                     picture.rangeEdits[3]);
        entry.delta = picture.delta;
        entry.similarity = picture.similarity;
        entry.direction = picture.direction;
    } else {
        entry.kind = EntryKind::Scheme;
        entry.range = fields.scheme.range;
        entry.colours = fields.scheme.colours;
        entry.similarity = fields.scheme.similarity;
        entry.direction = fields.scheme.direction;
    }
    return entry;
}
