#include "settings/json_doc.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/decimal_text.h"

namespace {

// Nesting of arrays and objects. Deeper input is refused, and no operation
// builds a deeper tree, so whatever a document serialises reads back, and no
// recursion over a tree can run away with the stack.
constexpr int kMaxDepth = 512;
// Setting an element far beyond an array's end fills the gap with holes; a
// gap larger than this is refused instead of exhausting memory.
constexpr uint64_t kMaxNewHoles = uint64_t{1} << 20;
// Subscripts in paths have at most this many digits (the exact integers of a
// double reach 2^53, which has 16).
constexpr size_t kMaxSubscriptDigits = 16;

constexpr std::string_view kObjectRendering = "[object Object]";
constexpr char kHexDigits[] = "0123456789abcdef";

enum class Kind : uint8_t { Absent, Null, Boolean, Number, Text, Array, Object };

struct Container;

struct Value {
    Kind kind = Kind::Absent;
    bool flag = false;
    double number = 0;
    std::string text;
    std::unique_ptr<Container> box;  // arrays and objects

    Value() = default;
    explicit Value(Kind k);
    Value(const Value& other);
    Value& operator=(const Value& other);
    Value(Value&&) noexcept;
    Value& operator=(Value&&) noexcept;
    ~Value();

    bool IsPresent() const { return kind != Kind::Absent && kind != Kind::Null; }
    bool IsContainer() const { return kind == Kind::Array || kind == Kind::Object; }
};

struct Container {
    std::vector<Value> items;                       // elements, or member values
    std::vector<std::string> names;                 // objects: member names, parallel to items
    std::unordered_map<std::string, size_t> index;  // objects: name -> position
};

Value::Value(Kind k) : kind(k) {
    if (IsContainer()) box = std::make_unique<Container>();
}

Value::Value(const Value& other)
    : kind(other.kind),
      flag(other.flag),
      number(other.number),
      text(other.text),
      box(other.box ? std::make_unique<Container>(*other.box) : nullptr) {}

Value& Value::operator=(const Value& other) {
    if (this != &other) *this = Value(other);
    return *this;
}

Value::Value(Value&&) noexcept = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

Value MakeText(std::string_view text) {
    Value v(Kind::Text);
    v.text.assign(text);
    return v;
}

Value MakeNumber(double number) {
    Value v(Kind::Number);
    v.number = number;
    return v;
}

// ---- Objects -------------------------------------------------------------

// Objects up to this many members find a name by looking at each; larger
// ones keep a hash index. Most objects are small (a settings section, a
// library entry), and a hash table for each would cost more than the look.
constexpr size_t kIndexedMembers = 16;

std::optional<size_t> MemberPosition(const Container& c, const std::string& name) {
    if (c.index.empty()) {
        for (size_t i = 0; i < c.names.size(); ++i) {
            if (c.names[i] == name) return i;
        }
        return std::nullopt;
    }
    auto it = c.index.find(name);
    if (it == c.index.end()) return std::nullopt;
    return it->second;
}

Value* FindMember(Container& c, const std::string& name) {
    const auto pos = MemberPosition(c, name);
    return pos ? &c.items[*pos] : nullptr;
}

// The member's value, appended as absent when the object has no such member:
// an existing member keeps its place, a new one goes to the end.
Value& MemberSlot(Container& c, const std::string& name) {
    if (const auto pos = MemberPosition(c, name)) return c.items[*pos];
    c.names.push_back(name);
    if (!c.index.empty()) {
        c.index.emplace(name, c.items.size());
    } else if (c.names.size() > kIndexedMembers) {
        for (size_t i = 0; i < c.names.size(); ++i) c.index.emplace(c.names[i], i);
    }
    return c.items.emplace_back();
}

bool EraseMember(Container& c, const std::string& name) {
    const auto found = MemberPosition(c, name);
    if (!found) return false;
    const size_t pos = *found;
    c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(pos));
    c.names.erase(c.names.begin() + static_cast<std::ptrdiff_t>(pos));
    if (!c.index.empty()) {
        c.index.erase(name);
        for (size_t i = pos; i < c.names.size(); ++i) c.index[c.names[i]] = i;
    }
    return true;
}

// ---- Paths ---------------------------------------------------------------

struct Step {
    bool isIndex = false;
    std::string name;    // member steps
    uint64_t index = 0;  // subscript steps

    // A subscript applied to an object names the member spelt as the number.
    std::string Key() const { return isIndex ? std::to_string(index) : name; }
};
using Steps = std::vector<Step>;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Identifier characters of member names: letters of any script (every
// non-ASCII byte is taken as part of one), digits, "_" and "$".
bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '$';
}

bool IsNamePart(char c) { return IsNameStart(c) || IsAsciiDigit(c); }

// Reads the steps that follow the root's name: ".name" and "[n]" in any order.
std::optional<Steps> ParseSteps(std::string_view s) {
    Steps steps;
    size_t i = 0;
    while (i < s.size()) {
        Step step;
        if (s[i] == '.') {
            const size_t start = ++i;
            if (i >= s.size() || !IsNameStart(s[i])) return std::nullopt;
            while (i < s.size() && IsNamePart(s[i])) ++i;
            step.name.assign(s.substr(start, i - start));
        } else if (s[i] == '[') {
            const size_t start = ++i;
            while (i < s.size() && IsAsciiDigit(s[i])) {
                step.index = step.index * 10 + static_cast<uint64_t>(s[i] - '0');
                ++i;
            }
            const size_t digits = i - start;
            if (digits == 0 || digits > kMaxSubscriptDigits || i >= s.size() || s[i] != ']') {
                return std::nullopt;
            }
            ++i;
            step.isIndex = true;
        } else {
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The value one step below parent; nullptr when there is none.
const Value* Child(const Value& parent, const Step& step) {
    if (parent.kind == Kind::Object) return FindMember(*parent.box, step.Key());
    if (parent.kind == Kind::Array && step.isIndex && step.index < parent.box->items.size()) {
        return &parent.box->items[step.index];
    }
    return nullptr;
}

struct Lookup {
    const Value* value = nullptr;  // nullptr or an Absent value: nothing there
    bool followed = false;         // false: a step before the last found nothing
};

// Follows the first count steps (all by default) from the root.
Lookup Find(const Value& root, const Steps& steps, size_t count = SIZE_MAX) {
    if (count > steps.size()) count = steps.size();
    const Value* current = &root;
    for (size_t i = 0; i < count; ++i) {
        if (current == nullptr || !current->IsPresent()) return {};
        current = Child(*current, steps[i]);
    }
    return {current, true};
}

Value* FindMutable(Value& root, const Steps& steps, size_t count = SIZE_MAX) {
    return const_cast<Value*>(Find(root, steps, count).value);
}

bool IsPresentAt(const Lookup& found) { return found.value != nullptr && found.value->IsPresent(); }

// The place where a set at the path stores its value, made when missing (a
// new member at the end, or the array grown with holes). nullptr when the
// parent is missing or cannot hold such a step: no intermediate value is
// ever created.
Value* SlotForSet(Value& root, const Steps& steps) {
    if (steps.empty()) return &root;
    Value* parent = FindMutable(root, steps, steps.size() - 1);
    if (parent == nullptr || !parent->IsContainer()) return nullptr;
    const Step& last = steps.back();
    Container& c = *parent->box;
    if (parent->kind == Kind::Object) return &MemberSlot(c, last.Key());
    if (!last.isIndex) return nullptr;
    if (last.index >= c.items.size()) {
        if (last.index - c.items.size() >= kMaxNewHoles) return nullptr;
        c.items.resize(static_cast<size_t>(last.index) + 1);
    }
    return &c.items[static_cast<size_t>(last.index)];
}

// ---- Reading JSON --------------------------------------------------------

struct Parsed {
    Value value;
    int depth = 0;  // nesting of arrays and objects in value
};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// JSON as RFC 8259 has it, except that a backslash before a character other
// than the JSON escapes stands for that character. Texts are taken byte for
// byte; a \u escape of a lone surrogate, which UTF-8 cannot hold, is kept as
// the three bytes UTF-8 would give it (ED A0 80 for D800), so that the text
// is written back with the same escape.
class Reader {
public:
    explicit Reader(std::string_view text) : s(text) {}

    std::optional<Parsed> ReadDocument() {
        Parsed parsed;
        SkipSpace();
        if (!ReadValue(parsed.value, 0)) return std::nullopt;
        SkipSpace();
        if (pos != s.size()) return std::nullopt;
        parsed.depth = maxDepth;
        return parsed;
    }

private:
    void SkipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
    }

    bool ReadValue(Value& out, int depth) {
        if (pos >= s.size()) return false;
        switch (s[pos]) {
            case '{':
            case '[':
                if (depth >= kMaxDepth) return false;
                if (depth + 1 > maxDepth) maxDepth = depth + 1;
                return s[pos] == '{' ? ReadObject(out, depth + 1) : ReadArray(out, depth + 1);
            case '"':
                out = Value(Kind::Text);
                return ReadString(out.text);
            case 't':
                out = Value(Kind::Boolean);
                out.flag = true;
                return ReadWord("true");
            case 'f':
                out = Value(Kind::Boolean);
                return ReadWord("false");
            case 'n':
                out = Value(Kind::Null);
                return ReadWord("null");
            default:
                return ReadNumber(out);
        }
    }

    bool ReadObject(Value& out, int depth) {
        ++pos;
        out = Value(Kind::Object);
        Container& c = *out.box;
        SkipSpace();
        if (pos < s.size() && s[pos] == '}') {
            ++pos;
            return true;
        }
        std::string name;
        for (;;) {
            if (pos >= s.size() || s[pos] != '"') return false;
            name.clear();
            if (!ReadString(name)) return false;
            SkipSpace();
            if (pos >= s.size() || s[pos] != ':') return false;
            ++pos;
            SkipSpace();
            // A repeated name keeps the first one's place and takes the last value.
            Value member;
            if (!ReadValue(member, depth)) return false;
            MemberSlot(c, name) = std::move(member);
            SkipSpace();
            if (pos >= s.size()) return false;
            if (s[pos] == '}') {
                ++pos;
                return true;
            }
            if (s[pos] != ',') return false;
            ++pos;
            SkipSpace();
        }
    }

    bool ReadArray(Value& out, int depth) {
        ++pos;
        out = Value(Kind::Array);
        auto& items = out.box->items;
        SkipSpace();
        if (pos < s.size() && s[pos] == ']') {
            ++pos;
            return true;
        }
        for (;;) {
            Value element;
            if (!ReadValue(element, depth)) return false;
            items.push_back(std::move(element));
            SkipSpace();
            if (pos >= s.size()) return false;
            if (s[pos] == ']') {
                ++pos;
                return true;
            }
            if (s[pos] != ',') return false;
            ++pos;
            SkipSpace();
        }
    }

    bool ReadHex4(size_t at, char32_t& cp) const {
        if (at + 4 > s.size()) return false;
        cp = 0;
        for (size_t i = at; i < at + 4; ++i) {
            const char c = s[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            cp = cp * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    bool ReadString(std::string& out) {
        ++pos;  // opening quote
        for (;;) {
            const size_t runStart = pos;
            while (pos < s.size() && s[pos] != '"' && s[pos] != '\\' &&
                   static_cast<unsigned char>(s[pos]) >= 0x20) {
                ++pos;
            }
            out.append(s.substr(runStart, pos - runStart));
            if (pos >= s.size() || static_cast<unsigned char>(s[pos]) < 0x20) return false;
            if (s[pos] == '"') {
                ++pos;
                return true;
            }
            ++pos;  // backslash
            if (pos >= s.size()) return false;
            const char e = s[pos++];
            switch (e) {
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    char32_t cp;
                    if (!ReadHex4(pos, cp)) return false;
                    pos += 4;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t low;
                        if (pos + 6 <= s.size() && s[pos] == '\\' && s[pos + 1] == 'u' &&
                            ReadHex4(pos + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                            pos += 6;
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        }
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:  // '"', '\\', '/' and any other character stand for themselves
                    out += e;
                    break;
            }
        }
    }

    bool ReadWord(std::string_view word) {
        if (s.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }

    bool ReadDigits() {
        const size_t start = pos;
        while (pos < s.size() && IsAsciiDigit(s[pos])) ++pos;
        return pos > start;
    }

    bool ReadNumber(Value& out) {
        const size_t start = pos;
        if (pos < s.size() && s[pos] == '-') ++pos;
        if (pos >= s.size() || !IsAsciiDigit(s[pos])) return false;
        const size_t intStart = pos;
        if (s[pos] == '0')
            ++pos;
        else
            ReadDigits();
        const size_t intEnd = pos;
        size_t fracStart = pos, fracEnd = pos;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            fracStart = pos;
            if (!ReadDigits()) return false;
            fracEnd = pos;
        }
        int64_t exponent = 0;
        if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
            ++pos;
            bool negative = false;
            if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
            const size_t expStart = pos;
            if (!ReadDigits()) return false;
            for (size_t i = expStart; i < pos && exponent < 1'000'000'000; ++i)
                exponent = exponent * 10 + (s[i] - '0');
            if (negative) exponent = -exponent;
        }
        double number = 0;
        const DecimalRead result = ReadDecimal(s.substr(start, pos - start), number);
        if (result == DecimalRead::outOfRange) {
            // Beyond the doubles in one direction or the other: the position
            // of the first significant digit tells which.
            int64_t magnitude;
            if (intEnd - intStart > 1 || s[intStart] != '0') {
                magnitude = static_cast<int64_t>(intEnd - intStart) + exponent;
            } else {
                size_t zeros = 0;
                while (fracStart + zeros < fracEnd && s[fracStart + zeros] == '0') ++zeros;
                magnitude = exponent - static_cast<int64_t>(zeros);
            }
            number = magnitude > 0 ? HUGE_VAL : 0.0;
            if (s[start] == '-') number = -number;
        } else if (result != DecimalRead::ok) {
            return false;
        }
        out = MakeNumber(number);
        return true;
    }

    std::string_view s;
    size_t pos = 0;
    int maxDepth = 0;
};

std::optional<Parsed> ReadJson(std::string_view text) { return Reader(text).ReadDocument(); }

// The value text of SetRaw and of raw Push and SetElement: the empty text
// gives no value at all.
std::optional<Parsed> ReadRawValue(std::string_view text) {
    if (text.empty()) return Parsed{};
    return ReadJson(text);
}

// ---- Writing JSON and texts ------------------------------------------------

// ECMAScript's Number::toString: the shortest digits that read back as the
// same double, in plain notation from 1e-6 up to below 1e21, else exponent
// notation.
void AppendNumber(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (v == 0) {
        out += '0';  // -0 too
        return;
    }
    if (v < 0) {
        out += '-';
        v = -v;
    }
    if (std::isinf(v)) {
        out += "Infinity";
        return;
    }
    const ShortestDecimal shortest = ShortestDigits(v);
    const std::string& digits = shortest.digits;
    const int k = static_cast<int>(digits.size());
    const int n = shortest.pointPosition;
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits, 0, static_cast<size_t>(n));
        out += '.';
        out.append(digits, static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
}

// Length of the well-formed UTF-8 sequence at s[i], with its code point in
// cp; 0 when the bytes there are not one.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t j = 1; j < length; ++j) {
        const auto b = static_cast<unsigned char>(s[i + j]);
        if (b < (j == 1 ? low : 0x80) || b > (j == 1 ? high : 0xBF)) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return length;
}

// Characters that a serialised text carries as \u and four hex digits:
// controls, and the format and separator characters that some readers drop
// or take for line ends.
bool NeedsUnicodeEscape(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

// The surrogate whose three-byte form starts at s[i] (a lone surrogate read
// from a \u escape), or 0.
char32_t EncodedSurrogate(std::string_view s, size_t i) {
    if (i + 3 > s.size() || static_cast<unsigned char>(s[i]) != 0xED) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if (b1 < 0xA0 || b1 > 0xBF || b2 < 0x80 || b2 > 0xBF) return 0;
    return 0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
}

void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    size_t i = 0;
    bool afterHighEscape = false;  // the last thing written is a high surrogate's escape
    while (i < s.size()) {
        const char c = s[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += c;
            ++i;
            afterHighEscape = false;
            continue;
        }
        // A lone surrogate goes out as the escape it was read from; a low one
        // right after a high one would be read back as a pair, so it stays
        // bytes (it came from bytes: escapes of a pair form one character).
        if (const char32_t surrogate = EncodedSurrogate(s, i);
            surrogate && !(afterHighEscape && surrogate >= 0xDC00)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(surrogate >> shift) & 0xF];
            i += 3;
            afterHighEscape = surrogate < 0xDC00;
            continue;
        }
        afterHighEscape = false;
        char32_t cp;
        const size_t length = DecodeUtf8(s, i, cp);
        if (length == 0) {  // not UTF-8: the byte goes out as it is
            out += c;
            ++i;
            continue;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0A:
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case 0x0D:
                out += "\\r";
                break;
            default:
                if (NeedsUnicodeEscape(cp)) {
                    out += "\\u";
                    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(cp >> shift) & 0xF];
                } else {
                    out.append(s.substr(i, length));
                }
        }
        i += length;
    }
    out += '"';
}

// Compact JSON of a value that is not absent (array holes write null).
void AppendJson(std::string& out, const Value& v) {
    switch (v.kind) {
        case Kind::Absent:
        case Kind::Null:
            out += "null";
            break;
        case Kind::Boolean:
            out += v.flag ? "true" : "false";
            break;
        case Kind::Number:
            if (std::isfinite(v.number))
                AppendNumber(out, v.number);
            else
                out += "null";
            break;
        case Kind::Text:
            AppendQuoted(out, v.text);
            break;
        case Kind::Array: {
            out += '[';
            const auto& items = v.box->items;
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0) out += ',';
                AppendJson(out, items[i]);
            }
            out += ']';
            break;
        }
        case Kind::Object: {
            out += '{';
            bool first = true;
            const Container& c = *v.box;
            for (size_t i = 0; i < c.items.size(); ++i) {
                if (c.items[i].kind == Kind::Absent) continue;
                if (!first) out += ',';
                first = false;
                AppendQuoted(out, c.names[i]);
                out += ':';
                AppendJson(out, c.items[i]);
            }
            out += '}';
            break;
        }
    }
}

std::string Serialise(const Value* v) {
    std::string out;
    if (v != nullptr && v->kind != Kind::Absent) AppendJson(out, *v);
    return out;
}

// The value as script code would turn it into a text (toString).
void AppendRendering(std::string& out, const Value& v) {
    switch (v.kind) {
        case Kind::Absent:
        case Kind::Null:
            break;
        case Kind::Boolean:
            out += v.flag ? "true" : "false";
            break;
        case Kind::Number:
            AppendNumber(out, v.number);
            break;
        case Kind::Text:
            out += v.text;
            break;
        case Kind::Array: {
            const auto& items = v.box->items;
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0) out += ',';
                AppendRendering(out, items[i]);
            }
            break;
        }
        case Kind::Object:
            out += kObjectRendering;
            break;
    }
}

std::string Render(const Value* v) {
    std::string out;
    if (v != nullptr) AppendRendering(out, *v);
    return out;
}

// ---- Merging ---------------------------------------------------------------

void Merge(Value& target, Value source);

// A member that is an object or an array takes the source's member merged
// into it; any other (absent, null, text, number, boolean) is overwritten.
void MergeMember(Container& c, const std::string& name, Value source) {
    Value& member = MemberSlot(c, name);
    if (member.IsContainer())
        Merge(member, std::move(source));
    else
        member = std::move(source);
}

// Merges source into the present value target. Arrays take the source
// array's elements at their end and nothing from other sources; objects take
// the members of the source (an array's members are its indices); a text,
// number or boolean is replaced by the source.
void Merge(Value& target, Value source) {
    if (!target.IsContainer()) {
        target = std::move(source);
        return;
    }
    if (target.kind == Kind::Array) {
        if (source.kind == Kind::Array) {
            auto& items = target.box->items;
            for (Value& element : source.box->items) items.push_back(std::move(element));
        }
        return;
    }
    if (source.kind == Kind::Object) {
        Container& from = *source.box;
        for (size_t i = 0; i < from.items.size(); ++i)
            MergeMember(*target.box, from.names[i], std::move(from.items[i]));
    } else if (source.kind == Kind::Array) {
        auto& items = source.box->items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != Kind::Absent)
                MergeMember(*target.box, std::to_string(i), std::move(items[i]));
        }
    }
}

bool FitsDepth(const Steps& steps, int valueDepth) {
    return steps.size() + static_cast<size_t>(valueDepth) <= static_cast<size_t>(kMaxDepth);
}

// Stores value at the path, subject to the setting rules of SlotForSet.
bool Assign(Value& root, const Steps& steps, Parsed parsed) {
    if (!FitsDepth(steps, parsed.depth)) return false;
    Value* slot = SlotForSet(root, steps);
    if (slot == nullptr) return false;
    *slot = std::move(parsed.value);
    return true;
}

struct Resolved {
    std::string text;            // "da..." as ResolvePath gives it
    std::optional<Steps> steps;  // nullopt: the path is malformed
};

Resolved Resolve(const Value& root, const std::string& rootName, std::string_view path) {
    const size_t n = rootName.size();
    const bool named =
        path.substr(0, n) == rootName && (path.size() == n || path[n] == '.' || path[n] == '[');
    if (named) {
        auto steps = ParseSteps(path.substr(n));
        if (steps && IsPresentAt(Find(root, *steps))) return {std::string(path), std::move(steps)};
    }
    Resolved resolved{rootName, std::nullopt};
    if (!path.empty()) {
        if (path[0] != '[') resolved.text += '.';
        resolved.text += path;
    }
    resolved.steps = ParseSteps(std::string_view(resolved.text).substr(n));
    return resolved;
}

// The steps of element index of the array at the resolved path.
std::optional<Steps> ElementSteps(Resolved resolved, int index) {
    if (!resolved.steps || index < 0) return std::nullopt;
    Step step;
    step.isIndex = true;
    step.index = static_cast<uint64_t>(index);
    resolved.steps->push_back(std::move(step));
    return resolved.steps;
}

}  // namespace

struct JsonStore {
    Value root;
};

namespace {

Value& RootOf(const std::shared_ptr<JsonStore>& engine) { return engine->root; }

}  // namespace

JsonDoc::JsonDoc() : rootName("da") { Init(); }

JsonDoc::~JsonDoc() = default;

void JsonDoc::Init() {
    engine = std::make_shared<JsonStore>();
    engine->root = Value(Kind::Object);
}

bool JsonDoc::Parse(std::string_view text) {
    Value& root = RootOf(engine);
    if (text.empty()) {
        root = Value();
        return false;
    }
    auto parsed = ReadJson(text);
    if (!parsed) {
        root = Value(Kind::Null);
        return false;
    }
    root = std::move(parsed->value);
    return root.kind != Kind::Null;
}

bool JsonDoc::Clear() {
    RootOf(engine) = Value(Kind::Object);
    return true;
}

std::string JsonDoc::ToJson() const { return Serialise(&RootOf(engine)); }

bool JsonDoc::SetText(std::string_view path, std::string_view value, bool asJson) {
    Value& root = RootOf(engine);
    Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return false;
    if (!asJson) return Assign(root, *resolved.steps, Parsed{MakeText(value), 0});
    auto parsed = ReadJson(value.empty() ? std::string_view("{}") : value);
    if (!parsed || !FitsDepth(*resolved.steps, parsed->depth)) return false;
    Value* target = FindMutable(root, *resolved.steps);
    if (target != nullptr && target->IsPresent()) {
        Merge(*target, std::move(parsed->value));
        return true;
    }
    return Assign(root, *resolved.steps, std::move(*parsed));
}

bool JsonDoc::SetRaw(std::string_view path, std::string_view value) {
    Value& root = RootOf(engine);
    Resolved resolved = Resolve(root, rootName, path);
    auto parsed = ReadRawValue(value);
    if (!resolved.steps || !parsed) return false;
    return Assign(root, *resolved.steps, std::move(*parsed));
}

bool JsonDoc::ResolvePath(std::string& path) const {
    const Value& root = RootOf(engine);
    Resolved resolved = Resolve(root, rootName, path);
    path = std::move(resolved.text);
    return resolved.steps && IsPresentAt(Find(root, *resolved.steps));
}

int JsonDoc::TypeOf(std::string_view path) const {
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return kJsonUnknown;
    const Lookup found = Find(root, *resolved.steps);
    if (!found.followed) return kJsonUnknown;
    if (!IsPresentAt(found)) return kJsonNull;
    switch (found.value->kind) {
        case Kind::Text:
            return kJsonText;
        case Kind::Array:
            return kJsonArray;
        case Kind::Object:
            return kJsonObject;
        case Kind::Number:
            return kJsonNumber;
        case Kind::Boolean:
            return kJsonBoolean;
        default:
            return kJsonUnknown;
    }
}

std::string JsonDoc::GetText(std::string_view path, bool asJson) const {
    if (asJson) return GetJson(path);
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return {};
    return Render(Find(root, *resolved.steps).value);
}

int JsonDoc::GetMemberNames(std::vector<std::string>& names, std::string_view path) const {
    names.clear();
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return 0;
    const Value* v = Find(root, *resolved.steps).value;
    if (v != nullptr && v->kind == Kind::Object) names = v->box->names;
    return static_cast<int>(names.size());
}

int JsonDoc::GetArrayLength(std::string_view path) const {
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return 0;
    const Value* v = Find(root, *resolved.steps).value;
    if (v == nullptr || v->kind != Kind::Array) return 0;
    return static_cast<int>(v->box->items.size());
}

JsonDoc JsonDoc::GetObject(std::string_view path) const {
    JsonDoc copy;
    copy.Parse(GetJson(path));
    return copy;
}

bool JsonDoc::Push(std::string_view value, std::string_view path, bool raw) {
    Value& root = RootOf(engine);
    Resolved resolved = Resolve(root, rootName, path);
    auto parsed = raw ? ReadRawValue(value) : std::optional<Parsed>(Parsed{MakeText(value), 0});
    if (!resolved.steps || !parsed || !FitsDepth(*resolved.steps, parsed->depth + 1)) return false;
    Value* slot = SlotForSet(root, *resolved.steps);
    if (slot == nullptr) return false;
    if (slot->kind != Kind::Array) *slot = Value(Kind::Array);
    slot->box->items.push_back(std::move(parsed->value));
    return true;
}

JsonDoc JsonDoc::GetElementObject(int index, std::string_view path) const {
    JsonDoc copy;
    copy.Parse(GetElementText(index, path, true));
    return copy;
}

std::string JsonDoc::GetElementText(int index, std::string_view path, bool asJson) const {
    const Value& root = RootOf(engine);
    const auto steps = ElementSteps(Resolve(root, rootName, path), index);
    if (!steps) return {};
    const Value* element = Find(root, *steps).value;
    return asJson ? Serialise(element) : Render(element);
}

bool JsonDoc::SetElement(int index, std::string_view path, std::string_view value, bool raw) {
    Value& root = RootOf(engine);
    const auto steps = ElementSteps(Resolve(root, rootName, path), index);
    auto parsed = raw ? ReadRawValue(value) : std::optional<Parsed>(Parsed{MakeText(value), 0});
    if (!steps || !parsed) return false;
    return Assign(root, *steps, std::move(*parsed));
}

bool JsonDoc::RemoveElement(int index, std::string_view path) {
    Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return false;
    Value* v = FindMutable(root, *resolved.steps);
    if (v == nullptr || v->kind != Kind::Array) return false;
    auto& items = v->box->items;
    const int64_t length = static_cast<int64_t>(items.size());
    const int64_t at = index < 0 ? length + index : index;
    if (at < 0 || at >= length) return false;
    items.erase(items.begin() + at);
    return true;
}

bool JsonDoc::DeleteMember(std::string_view path) {
    Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps || resolved.steps->empty()) return false;
    const Steps& steps = *resolved.steps;
    Value* parent = FindMutable(root, steps, steps.size() - 1);
    if (parent == nullptr || !parent->IsContainer()) return false;
    const Step& last = steps.back();
    if (parent->kind == Kind::Object) return EraseMember(*parent->box, last.Key());
    auto& items = parent->box->items;
    if (!last.isIndex || last.index >= items.size()) return false;
    items[static_cast<size_t>(last.index)] = Value();  // a hole; the length stays
    return true;
}

bool JsonDoc::SetNumber(std::string_view path, double number) {
    Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return false;
    return Assign(root, *resolved.steps, Parsed{MakeNumber(number), 0});
}

double JsonDoc::GetNumber(std::string_view path) const {
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return 0;
    const Value* v = Find(root, *resolved.steps).value;
    return v != nullptr && v->kind == Kind::Number ? v->number : 0;
}

std::string JsonDoc::GetJson(std::string_view path) const {
    const Value& root = RootOf(engine);
    const Resolved resolved = Resolve(root, rootName, path);
    if (!resolved.steps) return {};
    return Serialise(Find(root, *resolved.steps).value);
}

std::shared_ptr<JsonStore> JsonDoc::GetEngine() const { return engine; }
