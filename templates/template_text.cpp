/*
 * Parses author templates into pieces of fixed text and placeholders, writes code lines from those
 * pieces, and reads code lines back into values. ParseTemplate checks braces, placeholder names
 * and kinds, and the {IF_R}…{ELSE}…{END} nesting, reporting any error by line and column. Resolve
 * flattens the conditional block for a given result switch; ExpandTemplate fills values into the
 * result. ReadBackLine first checks that the template is readable, then uses LineMatcher, which
 * backtracks over the places where each fixed text occurs. IsLineOfMultiLineTemplate recognises
 * one line of a multi-line template from its fixed texts alone.
 */
#include "templates/template_text.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/text_convert.h"
#include "settings/settings.h"

namespace {

// At most one of the two kind flags is set in the table; with neither set, the placeholder may be
// used in both kinds of template.
struct PlaceholderInfo {
    std::string_view name;  // between the braces
    Placeholder placeholder;
    // Values of only one kind of call; the other kind has no such value.
    bool multiPointOnly = false;
    bool pictureOnly = false;
};

// Searched linearly, both by name and by enum value. Names must match exactly and
// case-sensitively, so {x} is unknown and {X1} is never taken for {X}.
constexpr PlaceholderInfo kPlaceholders[] = {
    {"R", Placeholder::R},
    {"O", Placeholder::O},
    {"RANGE", Placeholder::Range},
    {"FIRST", Placeholder::First, true},
    {"OFFS", Placeholder::Offs, true},
    {"SIM", Placeholder::Sim},
    {"DIR", Placeholder::Dir},
    {"X", Placeholder::X},
    {"Y", Placeholder::Y},
    {"CLICK", Placeholder::Click},
    {"PIC", Placeholder::Pic, false, true},
    {"DELTA", Placeholder::Delta, false, true},
    {"X1", Placeholder::X1},
    {"Y1", Placeholder::Y1},
    {"X2", Placeholder::X2},
    {"Y2", Placeholder::Y2},
    {"NAME", Placeholder::Name},
    {"CX", Placeholder::CX},
    {"CY", Placeholder::CY},
    {"IF_R", Placeholder::IfResult},
    {"ELSE", Placeholder::Else},
    {"END", Placeholder::End},
};

const PlaceholderInfo* FindPlaceholder(std::string_view name) {
    for (const PlaceholderInfo& info : kPlaceholders) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

// In UTF-8, a byte of the form 10xxxxxx continues a character, so skipping such bytes counts
// characters rather than bytes.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Line and column (from 1, in characters) of a byte offset.
TemplateError ErrorAt(std::string_view text, size_t offset, std::string message) {
    TemplateError error;
    error.message = std::move(message);
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else if (!IsContinuationByte(text[i])) {
            ++error.column;
        }
    }
    return error;
}

std::string Braced(std::string_view name) { return "{" + std::string(name) + "}"; }

// Merges adjacent text into one piece, so no two text pieces ever stand side by side; empty text
// adds nothing.
void AppendText(std::vector<TemplatePiece>& pieces, std::string_view text) {
    if (text.empty()) return;
    if (!pieces.empty() && pieces.back().isText) {
        pieces.back().text.append(text);
        return;
    }
    TemplatePiece piece;
    piece.text = text;
    pieces.push_back(std::move(piece));
}

// The pieces with {IF_R}…{ELSE}…{END} resolved for the result switch and
// neighbouring fixed texts joined.
std::vector<TemplatePiece> Resolve(const std::vector<TemplatePiece>& pieces, bool hasReturn) {
    // Outside a block, writing stays on; an {ELSE} outside a block changes nothing, and the
    // markers themselves are never copied. For example, with hasReturn false,
    // "{IF_R}{R}{ELSE}_{END}, x" becomes the single text "_, x".
    std::vector<TemplatePiece> flat;
    bool inBlock = false;
    bool writing = true;
    for (const TemplatePiece& piece : pieces) {
        if (!piece.isText) {
            switch (piece.placeholder) {
                case Placeholder::IfResult:
                    inBlock = true;
                    writing = hasReturn;
                    continue;
                case Placeholder::Else:
                    writing = inBlock ? !hasReturn : writing;
                    continue;
                case Placeholder::End:
                    inBlock = false;
                    writing = true;
                    continue;
                default:
                    break;
            }
        }
        if (!writing) continue;
        if (piece.isText) {
            AppendText(flat, piece.text);
        } else {
            flat.push_back(piece);
        }
    }
    return flat;
}

// The block markers write nothing. The centre values are numbers written in decimal; the other
// values are copied as they stand.
std::string ValueOf(Placeholder placeholder, const ActiveCodeSettings& active, const CodeLineValues& values) {
    switch (placeholder) {
        case Placeholder::R:
            return active.returnName;
        case Placeholder::O:
            return active.objectName;
        case Placeholder::X:
            return active.returnX;
        case Placeholder::Y:
            return active.returnY;
        case Placeholder::Click:
            return BoolToText(active.clickWhenFound);
        case Placeholder::Range:
            return values.range;
        case Placeholder::First:
            return values.firstColour;
        case Placeholder::Offs:
            return values.offsetColours;
        case Placeholder::Sim:
            return values.similarity;
        case Placeholder::Dir:
            return values.direction;
        case Placeholder::Pic:
            return values.picture;
        case Placeholder::Delta:
            return values.delta;
        case Placeholder::X1:
            return values.x1;
        case Placeholder::Y1:
            return values.y1;
        case Placeholder::X2:
            return values.x2;
        case Placeholder::Y2:
            return values.y2;
        case Placeholder::Name:
            return values.name;
        case Placeholder::CX:
            return std::to_string(values.centreX);
        case Placeholder::CY:
            return std::to_string(values.centreY);
        case Placeholder::IfResult:
        case Placeholder::Else:
        case Placeholder::End:
            return {};
    }
    return {};
}

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Accepts an optional minus sign followed by at least one digit, so "" and "-" are rejected and
// "-12" is accepted. A plus sign and spaces are rejected.
bool IsInteger(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Reads a line against resolved pieces, trying every place where the fixed
// text after a placeholder occurs. Each placeholder must read the same text
// wherever it stands; numbers must look like numbers.
class LineMatcher {
public:
    // Both line_ and pieces_ are held by reference, so the line's text and the pieces vector must
    // outlive the matcher.
    LineMatcher(std::string_view line, const std::vector<TemplatePiece>& pieces)
        : line_(line), pieces_(pieces) {}

    bool Match() { return MatchFrom(0, 0); }

    const std::map<Placeholder, std::string>& Values() const { return values_; }

private:
    // Lines are short and so are templates; the budget only keeps a hostile
    // text from trying every split.
    static constexpr int kStepBudget = 100000;

    // No value may span a line break. Corner and centre values must be integers. A range must hold
    // exactly three commas, as in "0,0,800,600". Similarity and direction must be non-empty and
    // free of commas, so they end at the next comma. The names, the first colour and the picture
    // must be non-empty; any other value, such as {OFFS} or {DELTA}, may be empty.
    bool Accepts(Placeholder placeholder, std::string_view value) const {
        if (value.find_first_of("\r\n") != std::string_view::npos) return false;
        switch (placeholder) {
            case Placeholder::X1:
            case Placeholder::Y1:
            case Placeholder::X2:
            case Placeholder::Y2:
            case Placeholder::CX:
            case Placeholder::CY:
                return IsInteger(value);
            case Placeholder::Range:
                // Four numbers: what follows a range is often a comma too.
                return std::count(value.begin(), value.end(), ',') == 3;
            case Placeholder::Sim:
            case Placeholder::Dir:
                return !value.empty() && value.find(',') == std::string_view::npos;
            case Placeholder::R:
            case Placeholder::O:
            case Placeholder::X:
            case Placeholder::Y:
            case Placeholder::First:
            case Placeholder::Pic:
                return !value.empty();
            default:
                return true;
        }
    }

    // A placeholder seen twice must read the same text both times. `added` tells the caller
    // whether this call stored the value, so only that caller erases it when backtracking.
    bool Bind(Placeholder placeholder, std::string_view value, bool& added) {
        added = false;
        if (!Accepts(placeholder, value)) return false;
        auto found = values_.find(placeholder);
        if (found != values_.end()) return found->second == value;
        values_.emplace(placeholder, std::string(value));
        added = true;
        return true;
    }

    // Depth-first match of the pieces from index `piece` against the line from byte `at`. Every
    // call counts against the budget, and once the budget is spent every path returns false.
    bool MatchFrom(size_t piece, size_t at) {
        if (++steps_ > kStepBudget) return false;
        // Succeeds only when every piece is used and the whole line is consumed.
        if (piece == pieces_.size()) return at == line_.size();
        const TemplatePiece& current = pieces_[piece];
        if (current.isText) {
            if (line_.substr(at, current.text.size()) == current.text) {
                return MatchFrom(piece + 1, at + current.text.size());
            }
            // The line was trimmed: spaces of the template at its very end
            // (before values that are empty there) are gone too.
            const std::string_view rest = line_.substr(at);
            const std::string_view text = current.text;
            // For example, with the text ", " and only "," left in the line: the rest of the line
            // is a prefix of the text and only a space is missing, so matching continues at the
            // line's end.
            if (text.substr(0, rest.size()) == rest &&
                text.find_first_not_of(" \t", rest.size()) == std::string_view::npos) {
                return MatchFrom(piece + 1, line_.size());
            }
            return false;
        }
        // A placeholder that ends the template takes the whole rest of the line, which Accepts may
        // still refuse.
        if (piece + 1 == pieces_.size()) {
            bool added = false;
            if (!Bind(current.placeholder, line_.substr(at), added)) return false;
            return true;
        }
        // Readable templates have fixed text after every placeholder.
        const std::string& next = pieces_[piece + 1].text;
        // Candidate ends are tried from the nearest occurrence onwards. For example, for
        // "{SIM},{DIR}" against "0.9,0", the comma at offset 3 is tried first, giving {SIM} the
        // value "0.9".
        for (size_t end = line_.find(next, at); end != std::string_view::npos;
             end = line_.find(next, end + 1)) {
            bool added = false;
            if (Bind(current.placeholder, line_.substr(at, end - at), added)) {
                if (MatchFrom(piece + 1, end)) return true;
                if (added) values_.erase(current.placeholder);
            }
            // Stops scanning as soon as a deeper call has used up the budget.
            if (steps_ > kStepBudget) return false;
        }
        return false;
    }

    std::string_view line_;
    const std::vector<TemplatePiece>& pieces_;
    std::map<Placeholder, std::string> values_;
    // Counts MatchFrom calls across the whole match, including the branches abandoned by
    // backtracking.
    int steps_ = 0;
};

// Whether any placeholder piece is this placeholder; text pieces are ignored.
bool Names(const std::vector<TemplatePiece>& pieces, Placeholder placeholder) {
    for (const TemplatePiece& piece : pieces) {
        if (!piece.isText && piece.placeholder == placeholder) return true;
    }
    return false;
}

}  // namespace

// Turns CR LF and a lone CR into LF, then drops trailing newlines. For example, "a\r\nb\r\r\n"
// becomes "a\nb\n\n" and then "a\nb".
std::string NormaliseTemplateText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            result += text[i];
        }
    }
    while (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

// Returns an empty view for a value that is not in the table.
std::string_view PlaceholderName(Placeholder placeholder) {
    for (const PlaceholderInfo& info : kPlaceholders) {
        if (info.placeholder == placeholder) return info.name;
    }
    return {};
}

// Scans left to right, turning doubled braces into literal ones and each {NAME} into a placeholder
// piece. The first error ends the scan and is returned with no pieces, since the pieces are stored
// only at the end. Only one {IF_R} block may be open at a time, and it may hold at most one
// {ELSE}.
ParsedTemplate ParseTemplate(std::string_view text, CodeKind kind) {
    ParsedTemplate result;
    std::vector<TemplatePiece> pieces;
    std::optional<size_t> openBlock;  // offset of the {IF_R} not yet ended
    bool elseSeen = false;
    auto fail = [&](size_t offset, std::string message) {
        result.error = ErrorAt(text, offset, std::move(message));
        return result;
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            // "}}" is one brace; a lone one is taken as it stands.
            AppendText(pieces, "}");
            // "a}}b" and "a}b" both give the text "a}b".
            i += (i + 1 < text.size() && text[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            const size_t next = text.find_first_of("{}", i);
            const size_t end = next == std::string_view::npos ? text.size() : next;
            AppendText(pieces, text.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            AppendText(pieces, "{");
            i += 2;
            continue;
        }
        // A name may not hold a brace or a newline, because the first of these after the opening
        // brace must be the closing one. For example, "{R" and "{R\n}" both fail at the opening
        // brace.
        const size_t close = text.find_first_of("{}\n", i + 1);
        if (close == std::string_view::npos || text[close] != '}') {
            return fail(i, "大括号没有闭合（文字中的大括号请写成{{或}}）");
        }
        const std::string_view name = text.substr(i + 1, close - i - 1);
        const PlaceholderInfo* info = FindPlaceholder(name);
        // Empty braces give an empty name, which is reported as unknown.
        if (info == nullptr) return fail(i, "未知的占位符" + Braced(name));
        if (info->pictureOnly && kind != CodeKind::Picture) {
            return fail(i, Braced(name) + "只能用在找图模板中");
        }
        if (info->multiPointOnly && kind != CodeKind::MultiPoint) {
            return fail(i, Braced(name) + "只能用在多点找色模板中");
        }
        switch (info->placeholder) {
            case Placeholder::IfResult:
                if (openBlock) return fail(i, "{IF_R}里不能再有{IF_R}");
                openBlock = i;
                // Each new block may have its own {ELSE}.
                elseSeen = false;
                break;
            case Placeholder::Else:
                if (!openBlock) return fail(i, "{ELSE}前面缺少{IF_R}");
                if (elseSeen) return fail(i, "一个{IF_R}只能有一个{ELSE}");
                elseSeen = true;
                break;
            case Placeholder::End:
                if (!openBlock) return fail(i, "{END}前面缺少{IF_R}");
                openBlock.reset();
                break;
            default:
                break;
        }
        TemplatePiece piece;
        piece.isText = false;
        piece.placeholder = info->placeholder;
        pieces.push_back(std::move(piece));
        i = close + 1;
    }
    // An unclosed block is reported at its {IF_R} rather than at the end of the text.
    if (openBlock) return fail(*openBlock, "{IF_R}缺少对应的{END}");
    result.pieces = std::move(pieces);
    return result;
}

std::string DescribeTemplateError(const TemplateError& error) {
    return "第" + std::to_string(error.line) + "行第" + std::to_string(error.column) + "列：" + error.message;
}

std::string ExpandTemplate(const std::vector<TemplatePiece>& pieces, const ActiveCodeSettings& active,
                           const CodeLineValues& values) {
    std::string line;
    // Resolving first means the markers never reach ValueOf and the branch not taken writes
    // nothing. Newlines in fixed text become kCodeLineEnd, while values are written as they stand.
    for (const TemplatePiece& piece : Resolve(pieces, active.hasReturn)) {
        if (!piece.isText) {
            line += ValueOf(piece.placeholder, active, values);
            continue;
        }
        for (char c : piece.text) {
            if (c == '\n') {
                line += kCodeLineEnd;
            } else {
                line += c;
            }
        }
    }
    return line;
}

// A line can be read back only when, after resolving, no fixed text holds a newline, no two
// placeholders stand side by side, the range appears either as {RANGE} or as all four corners, and
// the key value of the kind ({FIRST} or {PIC}) appears.
bool IsReadableTemplate(const std::vector<TemplatePiece>& pieces, CodeKind kind, bool hasReturn) {
    const std::vector<TemplatePiece> flat = Resolve(pieces, hasReturn);
    for (size_t i = 0; i < flat.size(); ++i) {
        if (flat[i].isText) {
            if (flat[i].text.find('\n') != std::string::npos) return false;
        } else if (i + 1 < flat.size() && !flat[i + 1].isText) {
            return false;
        }
    }
    const bool hasRange =
        Names(flat, Placeholder::Range) || (Names(flat, Placeholder::X1) && Names(flat, Placeholder::Y1) &&
                                            Names(flat, Placeholder::X2) && Names(flat, Placeholder::Y2));
    if (!hasRange) return false;
    return Names(flat, kind == CodeKind::MultiPoint ? Placeholder::First : Placeholder::Pic);
}

std::optional<ReadBackValues> ReadBackLine(std::string_view line, const std::vector<TemplatePiece>& pieces,
                                           CodeKind kind, bool hasReturn) {
    if (!IsReadableTemplate(pieces, kind, hasReturn)) return std::nullopt;
    // A copy, since the texts at both ends are trimmed below.
    std::vector<TemplatePiece> flat = Resolve(pieces, hasReturn);
    // Spaces before the line belong to the script, not to the call; the
    // template's own are dropped as well so they need not be typed.
    while (!line.empty() && IsWhitespace(line.front())) line.remove_prefix(1);
    if (!flat.empty() && flat.front().isText) {
        std::string& text = flat.front().text;
        text.erase(0, text.find_first_not_of(" \t"));
        // A leading text that is nothing but spaces is removed, so the first piece may then be a
        // placeholder.
        if (text.empty()) flat.erase(flat.begin());
    }
    // After it, the line as written (a value at its end may be empty after
    // a space), else without the spaces an editor may have taken off.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    LineMatcher asWritten(line, flat);
    std::optional<LineMatcher> trimmed;
    const LineMatcher* matcher = &asWritten;
    // The trimmed attempt runs only when the line as written fails. For example, a template ending
    // in ")" fails against a line ending in ") ", because the trailing space is left over; it
    // succeeds once both are trimmed.
    if (!asWritten.Match()) {
        while (!line.empty() && IsWhitespace(line.back())) line.remove_suffix(1);
        if (!flat.empty() && flat.back().isText) {
            std::string& text = flat.back().text;
            const size_t last = text.find_last_not_of(" \t");
            text.erase(last == std::string::npos ? 0 : last + 1);
            if (text.empty()) flat.pop_back();
        }
        trimmed.emplace(line, flat);
        if (!trimmed->Match()) return std::nullopt;
        matcher = &*trimmed;
    }
    const auto& found = matcher->Values();
    auto value = [&](Placeholder placeholder) {
        auto it = found.find(placeholder);
        return it == found.end() ? std::string() : it->second;
    };
    ReadBackValues result;
    result.kind = kind;
    result.range = value(Placeholder::Range);
    // With no {RANGE}, IsReadableTemplate guarantees that all four corners were read. For example,
    // 0, 0, 800 and 600 give "0,0,800,600".
    if (result.range.empty()) {
        result.range = value(Placeholder::X1) + "," + value(Placeholder::Y1) + "," + value(Placeholder::X2) +
                       "," + value(Placeholder::Y2);
    }
    if (kind == CodeKind::MultiPoint) {
        result.colourList = value(Placeholder::First);
        const std::string offsets = value(Placeholder::Offs);
        // The offsets join the first colour after a comma only when they were read non-empty.
        if (!offsets.empty()) result.colourList += "," + offsets;
    } else {
        result.picture = value(Placeholder::Pic);
        result.delta = value(Placeholder::Delta);
    }
    result.similarity = value(Placeholder::Sim);
    result.direction = value(Placeholder::Dir);
    // Empty when the template has no {CLICK}; the same holds for any value the template lacks.
    result.click = value(Placeholder::Click);
    return result;
}

// Looser than ReadBackLine: it only says whether the line looks like one of the template's lines,
// and only for templates of two or more lines. A line without values must equal the trimmed fixed
// text exactly. A line with values matches when its trimmed fixed texts occur in the line in order
// and total at least four characters.
bool IsLineOfMultiLineTemplate(std::string_view line, const std::vector<TemplatePiece>& pieces,
                               bool hasReturn) {
    // The template's lines, each as its fixed texts and whether a value
    // stands in it.
    struct TemplateLine {
        std::vector<std::string> texts;
        bool hasValue = false;
    };
    // Starts with one empty line; each newline in fixed text opens another, so a value piece marks
    // whichever line is being built.
    std::vector<TemplateLine> lines(1);
    for (const TemplatePiece& piece : Resolve(pieces, hasReturn)) {
        if (!piece.isText) {
            lines.back().hasValue = true;
            continue;
        }
        std::string_view text = piece.text;
        for (;;) {
            const size_t end = text.find('\n');
            lines.back().texts.emplace_back(text.substr(0, end));
            if (end == std::string_view::npos) break;
            lines.emplace_back();
            text.remove_prefix(end + 1);
        }
    }
    // A one-line template is left to ReadBackLine.
    if (lines.size() < 2) return false;
    const auto trim = [](std::string_view text) {
        while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
        return text;
    };
    line = trim(line);
    for (const TemplateLine& templateLine : lines) {
        if (!templateLine.hasValue) {
            std::string whole;
            for (const std::string& text : templateLine.texts) whole += text;
            // Blank template lines never match, so an empty script line is not taken for one of
            // them.
            if (!trim(whole).empty() && trim(whole) == line) return true;
            continue;
        }
        size_t at = 0;
        size_t matched = 0;
        bool inOrder = true;
        for (const std::string& text : templateLine.texts) {
            const std::string_view fixed = trim(text);
            // Blank texts, such as the indentation before a value, are skipped and do not count
            // towards the four characters.
            if (fixed.empty()) continue;
            const size_t found = line.find(fixed, at);
            if (found == std::string_view::npos) {
                inOrder = false;
                break;
            }
            at = found + fixed.size();
            matched += fixed.size();
        }
        // A few fixed characters (a comma, a bracket) say nothing.
        if (inOrder && matched >= 4) return true;
    }
    return false;
}
