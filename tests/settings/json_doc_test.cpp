/*
 * Specifies JsonDoc through its public calls: how numbers and texts are written, what Parse
 * accepts and what root it leaves behind, how dotted and subscripted paths with an optional
 * leading root name resolve, and how setters, pushes, merges and deletions change the tree. Most
 * tests parse a starting document with DocFrom, apply calls and compare the ToJson output, so
 * serialisation is the common yardstick. Parse leaves one of three roots: a value, a null root
 * after unreadable text, or an absent root after empty text, which serialises as the empty string.
 * Copies of a JsonDoc share one engine, while GetObject hands out a separate document.
 */
#include "settings/json_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The Parse result is dropped on purpose. Unreadable input still gives a null root and empty input
// an absent root, and several tables depend on those states.
JsonDoc DocFrom(std::string_view json) {
    JsonDoc doc;
    doc.Parse(json);
    return doc;
}

// ---- Numbers ---------------------------------------------------------------

TEST(JsonDocNumbers, RenderAsEcmaScriptNumberToString) {
    // The cases pin the switch points. 0.000001 stays plain but 1e-7 takes an exponent. 1e20 stays
    // plain but 1e21 takes one, always with a sign. Digits are the shortest that read back to the
    // same double, as 0.1 + 0.2 shows.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double number;
        const char* text;
    };
    const Case cases[] = {
        {1, "1"},
        {1.5, "1.5"},
        {-1.5, "-1.5"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {100, "100"},
        {0.000001, "0.000001"},
        {0.000123, "0.000123"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.2345e-7, "-1.2345e-7"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {1e100, "1e+100"},
        {9007199254740992.0, "9007199254740992"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    // Each number is checked three ways: the GetText rendering, the ToJson form, and, for finite
    // values, equality after a parse round trip. -0.0 passes the last check because 0 == -0.
    for (const Case& c : cases) {
        JsonDoc doc;
        doc.SetNumber("n", c.number);
        EXPECT_EQ(doc.GetText("n"), c.text) << c.text;
        // JSON has no literal for NaN or infinities, so ToJson writes null for them while GetText
        // keeps the script-style names.
        const std::string json = std::isfinite(c.number) ? c.text : "null";
        EXPECT_EQ(doc.ToJson(), "{\"n\":" + json + "}") << c.text;
        if (std::isfinite(c.number)) {
            EXPECT_EQ(DocFrom(doc.ToJson()).GetNumber("n"), c.number) << c.text;
        }
    }
}

// Parsed numbers go through the same writer. Exponents beyond the double range become null on
// overflow and 0 on underflow, even with twenty-digit exponents. 2.5e-324 rounds to the smallest
// subnormal, 5e-324.
TEST(JsonDocNumbers, ParsedNumbersSerialiseInTheSameForms) {
    struct Case {
        const char* input;
        const char* json;
    };
    const Case cases[] = {
        {"[1E2,1e+2,100.0,-0,0.0]", "[100,100,100,0,0]"},
        {"[0.5e-6,12e-8,1e21,123e18]", "[5e-7,1.2e-7,1e+21,123000000000000000000]"},
        {"[1e400,-1e400,1e-400,-1e-400]", "[null,null,0,0]"},
        {"[1e99999999999999999999,0e99999999999]", "[null,0]"},
        {"[0.30000000000000004,2.5e-324]", "[0.30000000000000004,5e-324]"},
    };
    for (const Case& c : cases) EXPECT_EQ(DocFrom(c.input).ToJson(), c.json) << c.input;
}

// ---- Texts -------------------------------------------------------------------

TEST(JsonDocTexts, SerialisationEscapesExactlyTheListedCharacters) {
    struct Case {
        std::string text;
        std::string json;  // between the quotes
    };
    const Case cases[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"/'", "/'"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01", "\\u0001"},
        {"\x0B", "\\u000b"},
        {"\x1F", "\\u001f"},
        {" ~", " ~"},
        {"\x7F", "\\u007f"},
        {"\u0080", "\\u0080"},
        {"\u009F", "\\u009f"},
        {"\u00A0", "\u00A0"},
        {"\u00AD", "\\u00ad"},
        {"\u05FF", "\u05FF"},
        {"\u0600\u0604", "\\u0600\\u0604"},
        {"\u0605", "\u0605"},
        {"\u070F", "\\u070f"},
        {"\u17B3", "\u17B3"},
        {"\u17B4\u17B5", "\\u17b4\\u17b5"},
        {"\u17B6", "\u17B6"},
        {"\u200B", "\u200B"},
        {"\u200C\u200F", "\\u200c\\u200f"},
        {"\u2010", "\u2010"},
        {"\u2027", "\u2027"},
        {"\u2028\u202F", "\\u2028\\u202f"},
        {"\u2030", "\u2030"},
        {"\u205F", "\u205F"},
        {"\u2060\u206F", "\\u2060\\u206f"},
        {"\u2070", "\u2070"},
        {"\uFEFF", "\\ufeff"},
        {"\uFFEF", "\uFFEF"},
        {"\uFFF0\uFFFD\uFFFF", "\\ufff0\\ufffd\\uffff"},
        {"\U00010000\U0001F600", "\U00010000\U0001F600"},
        {"易语言", "易语言"},
        // Bytes that are not UTF-8 go out as they are.
        {"\xFF", "\xFF"},
        {"a\xE4\xB8", "a\xE4\xB8"},
        {"\xC0\x80", "\xC0\x80"},
        // The bytes of a lone surrogate go out as its escape, which reads
        // back as the same bytes.
        {"\xED\xA0\x80", "\\ud800"},
        {"\xED\xBF\xBFx", "\\udfffx"},
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
    };
    // Besides the escaped form, each text must come back byte for byte after ToJson and Parse,
    // including invalid UTF-8 and surrogate bytes.
    for (const Case& c : cases) {
        JsonDoc doc;
        doc.SetText("t", c.text);
        EXPECT_EQ(doc.GetJson("t"), "\"" + c.json + "\"") << c.json;
        EXPECT_EQ(DocFrom(doc.ToJson()).GetText("t"), c.text) << c.json;
    }
}

TEST(JsonDocTexts, MemberNamesAreEscapedLikeTexts) {
    JsonDoc doc = DocFrom(R"({"a\"b\u0001":1})");
    EXPECT_EQ(doc.ToJson(), R"({"a\"b\u0001":1})");
}

TEST(JsonDocTexts, TextWithQuotesBackslashesAndLineBreaksSurvives) {
    // Mixes backslashes, quotes, a CRLF and the two characters backslash-n, which must stay two
    // characters and not become a line break.
    const std::string text = "C:\\dir\\ \"quoted\" it's\r\nnext \\n line";
    JsonDoc doc;
    doc.SetText("t", text);
    EXPECT_EQ(doc.GetText("t"), text);
    JsonDoc other;
    EXPECT_TRUE(other.Parse(doc.ToJson()));
    EXPECT_EQ(other.GetText("t"), text);
}

// ---- Reading -----------------------------------------------------------------

TEST(JsonDocParse, ReadsRfc8259WithTheLenientBackslash) {
    // A null root counts as failure, so even well-formed "null" returns false. Empty input returns
    // false and leaves no root, which is why its ToJson is empty. A backslash before an unknown
    // character keeps that character, and a backslash before a raw newline keeps the newline,
    // which is then written as \n.
    struct Case {
        std::string input;
        bool result;
        std::string json;
    };
    const Case cases[] = {
        {"", false, ""},
        {"   ", false, "null"},
        {"null", false, "null"},
        {" null ", false, "null"},
        {"{}", true, "{}"},
        {"[]", true, "[]"},
        {" \t\r\n[ 1 , 2 ,3 ] \n", true, "[1,2,3]"},
        {"true", true, "true"},
        {"false", true, "false"},
        {"\"x\"", true, "\"x\""},
        {R"({"a":{"b":[true,false,null,"",{}]}})", true, R"({"a":{"b":[true,false,null,"",{}]}})"},
        // A repeated name keeps the first place and the last value.
        {R"({"a":1,"b":2,"a":3})", true, R"({"a":3,"b":2})"},
        // Escapes, and a backslash before any other character.
        {R"("\"\\\/\b\f\n\r\t")", true, R"("\"\\/\b\f\n\r\t")"},
        {R"("\q\'\ \é")", true, "\"q' é\""},
        {"\"a\\\nb\"", true, R"("a\nb")"},
        {R"("\u0041\u00e9\u4E2D")", true, "\"Aé中\""},
        {R"("\ud83d\ude00")", true, "\"\U0001F600\""},
        // Lone surrogates are written back as they were read.
        {R"("\ud800x")", true, R"("\ud800x")"},
        {R"("\udc00\ud800")", true, R"("\udc00\ud800")"},
        {R"("\ud800\u0041")", true, R"("\ud800A")"},
        {R"("\uDBFF\uDBFF\uDFFF")", true, "\"\\udbff\U0010FFFF\""},
        // Bytes that look like a high and a low surrogate stay apart.
        {"\"\\ud800\xED\xB0\x80\"", true, "\"\\ud800\xED\xB0\x80\""},
        {"\"\xFF\xFE\"", true, "\"\xFF\xFE\""},
        // Not JSON: the root becomes null.
        {"{\"a\":1,}", false, "null"},
        {"[1,]", false, "null"},
        {"[1 2]", false, "null"},
        {"{a:1}", false, "null"},
        {"{\"a\" 1}", false, "null"},
        {"'a'", false, "null"},
        {"01", false, "null"},
        {"1.", false, "null"},
        {".5", false, "null"},
        {"+1", false, "null"},
        {"-", false, "null"},
        {"1e", false, "null"},
        {"1e+", false, "null"},
        {"0x10", false, "null"},
        {"NaN", false, "null"},
        {"Infinity", false, "null"},
        {"tru", false, "null"},
        {"nul", false, "null"},
        {"[1] x", false, "null"},
        {"{}{}", false, "null"},
        {"\"a\tb\"", false, "null"},
        {std::string("\"a\0b\"", 5), false, "null"},
        {"\"abc", false, "null"},
        {"\"abc\\", false, "null"},
        {R"("\u12")", false, "null"},
        {R"("\u12G4")", false, "null"},
        {"[", false, "null"},
        {"{\"a\":", false, "null"},
        {"\xEF\xBB\xBF{}", false, "null"},
        {"alert(1)", false, "null"},
    };
    // Each case gets a fresh document, so a failure cannot leak a root into the next case.
    for (const Case& c : cases) {
        JsonDoc doc;
        EXPECT_EQ(doc.Parse(c.input), c.result) << c.input;
        EXPECT_EQ(doc.ToJson(), c.json) << c.input;
    }
}

TEST(JsonDocParse, NestingIsBounded) {
    // Builds depth opening brackets followed by depth closing ones, one array per level.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    JsonDoc doc;
    EXPECT_TRUE(doc.Parse(nested(512)));
    EXPECT_EQ(doc.ToJson(), nested(512));
    // One level past 512 fails. The unbalanced million-bracket and 200,000-brace inputs must also
    // fail rather than recurse without limit.
    EXPECT_FALSE(doc.Parse(nested(513)));
    EXPECT_FALSE(doc.Parse(std::string(1'000'000, '[')));
    EXPECT_FALSE(doc.Parse(std::string(200'000, '{') + "\"a\":1"));
    // The failed parses replaced the 512-deep tree with a null root.
    EXPECT_EQ(doc.ToJson(), "null");
}

TEST(JsonDocParse, SetsCannotBuildTreesThatDoNotReadBack) {
    // Builds "a", "a.a", "a.a.a" and so on, one segment per level.
    auto chain = [](int length) {
        std::string path = "a";
        for (int i = 1; i < length; ++i) path += ".a";
        return path;
    };
    JsonDoc doc;
    // Each round nests a new object under the previous one and pushes a three-deep array onto its
    // b. Once the depth would pass the parse limit, the setters refuse.
    for (int length = 1; length <= 600; ++length) {
        doc.SetText(chain(length), R"({"b":[[1]]})", true);
        doc.Push("[[[]]]", chain(length) + ".b", true);
    }
    // Each member "a" adds a level and its value three more: 509 fit in 512.
    EXPECT_EQ(doc.TypeOf(chain(509)), kJsonObject);
    // The refused set leaves member a absent under an existing object, so the path reads as null
    // and not as unknown.
    EXPECT_EQ(doc.TypeOf(chain(510)), kJsonNull);
    JsonDoc copy;
    // Whatever the setters built must read back unchanged, so setters and Parse share one depth
    // limit.
    EXPECT_TRUE(copy.Parse(doc.ToJson()));
    EXPECT_EQ(copy.ToJson(), doc.ToJson());
}

TEST(JsonDocParse, LargeInputs) {
    // 100,000 zeros plus the closing 1 make 100,001 elements.
    std::string array = "[";
    for (int i = 0; i < 100'000; ++i) array += "0,";
    array += "1]";
    JsonDoc doc;
    ASSERT_TRUE(doc.Parse(array));
    EXPECT_EQ(doc.GetArrayLength(""), 100'001);

    std::string object = "{";
    for (int i = 0; i < 50'000; ++i) object += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The repeated k0 keeps its first place but takes the value "last".
    object += "\"k0\":\"last\"}";
    ASSERT_TRUE(doc.Parse(object));
    EXPECT_EQ(doc.GetText("k0"), "last");
    EXPECT_EQ(doc.GetNumber("k49999"), 49999);
    EXPECT_TRUE(doc.DeleteMember("k1"));
    EXPECT_EQ(doc.GetNumber("k2"), 2);
    std::vector<std::string> names;
    // Deleting k1 leaves 49,999 names, and the rest keep their order, so k2 moves to index 1.
    EXPECT_EQ(doc.GetMemberNames(names, ""), 49'999);
    EXPECT_EQ(names[1], "k2");
}

// ---- Paths -------------------------------------------------------------------

TEST(JsonDocPaths, ResolveReadAndType) {
    // text is the GetText result, type the TypeOf result, and resolved and present are what
    // ResolvePath writes back and returns.
    struct Case {
        const char* root;
        const char* path;
        const char* text;  // GetText
        int type;          // TypeOf
        const char* resolved;
        bool present;
    };
    // A leading "da" names the root unless the root lacks a non-null member for the next step;
    // then "da" is read as a member, as in da.da.x. A missing last step under an existing non-null
    // value is kJsonNull, and a step beyond a missing or null value is kJsonUnknown. A subscript
    // on an object names the member spelled by its digits.
    const Case cases[] = {
        {"{}", "", "[object Object]", kJsonObject, "da", true},
        {"{}", "da", "[object Object]", kJsonObject, "da", true},
        {"{}", "missing", "", kJsonNull, "da.missing", false},
        {"{}", "missing.x", "", kJsonUnknown, "da.missing.x", false},
        {R"({"x":"1"})", "da.x", "1", kJsonText, "da.x", true},
        {R"({"da":{"x":"2"}})", "da.x", "2", kJsonText, "da.da.x", true},
        {R"({"x":"1","da":{"x":"2"}})", "da.x", "1", kJsonText, "da.x", true},
        {R"({"x":null,"da":{"x":"2"}})", "da.x", "2", kJsonText, "da.da.x", true},
        {R"({"da":"r"})", "da", "[object Object]", kJsonObject, "da", true},
        {R"({"dat":"t"})", "dat", "t", kJsonText, "da.dat", true},
        {R"({"a":[10,20,{"b":"c"}]})", "a[1]", "20", kJsonNumber, "da.a[1]", true},
        {R"({"a":[10,20,{"b":"c"}]})", "a[2].b", "c", kJsonText, "da.a[2].b", true},
        {R"({"a":[10,20,{"b":"c"}]})", "da.a[2].b", "c", kJsonText, "da.a[2].b", true},
        {R"({"a":[10,20,{"b":"c"}]})", "a[3]", "", kJsonNull, "da.a[3]", false},
        {R"({"a":[10,20,{"b":"c"}]})", "a[3].b", "", kJsonUnknown, "da.a[3].b", false},
        {R"({"a":[10,20,{"b":"c"}]})", "a.b", "", kJsonNull, "da.a.b", false},
        {R"({"a":[[1,2],[3]]})", "a[0][1]", "2", kJsonNumber, "da.a[0][1]", true},
        {"[1,2]", "[1]", "2", kJsonNumber, "da[1]", true},
        {"[1,2]", "da[0]", "1", kJsonNumber, "da[0]", true},
        {"[1,2]", "", "1,2", kJsonArray, "da", true},
        {R"({"o":{"0":"zero"}})", "o[0]", "zero", kJsonText, "da.o[0]", true},
        {R"({"s":"abc"})", "s.x", "", kJsonNull, "da.s.x", false},
        {R"({"s":"abc"})", "s.x.y", "", kJsonUnknown, "da.s.x.y", false},
        {R"({"n":null})", "n", "", kJsonNull, "da.n", false},
        {R"({"n":null})", "n.x", "", kJsonUnknown, "da.n.x", false},
        {R"({"t":true,"f":false})", "f", "false", kJsonBoolean, "da.f", true},
        {R"({"易语言":{"返回X":"intX"}})", "易语言.返回X", "intX", kJsonText, "da.易语言.返回X", true},
        {R"({"_$1":"u"})", "_$1", "u", kJsonText, "da._$1", true},
        // Malformed paths name nothing.
        {R"({"a":{"b":"c"}})", "a..b", "", kJsonUnknown, "da.a..b", false},
        {R"({"1a":"x"})", "1a", "", kJsonUnknown, "da.1a", false},
        {R"({"a":["x"]})", "a[x]", "", kJsonUnknown, "da.a[x]", false},
        {R"({"a":["x"]})", "a[0", "", kJsonUnknown, "da.a[0", false},
        {R"({"a":["x"]})", "a[]", "", kJsonUnknown, "da.a[]", false},
        {R"({"a":["x"]})", "a[-1]", "", kJsonUnknown, "da.a[-1]", false},
        {R"({"a":"x"})", "a.", "", kJsonUnknown, "da.a.", false},
        {R"({"a b":"x"})", "a b", "", kJsonUnknown, "da.a b", false},
        {R"({"a":["x"]})", "a[99999999999999999999]", "", kJsonUnknown, "da.a[99999999999999999999]", false},
        // After Parse of unreadable text (null root) or the empty text (absent root).
        {"x", "", "", kJsonNull, "da", false},
        {"x", "a", "", kJsonUnknown, "da.a", false},
        {"", "", "", kJsonNull, "da", false},
        {"", "da.a", "", kJsonUnknown, "da.da.a", false},
    };
    // ResolvePath rewrites its argument in place, so a copy of the path is passed.
    for (const Case& c : cases) {
        const JsonDoc doc = DocFrom(c.root);
        const std::string where = std::string(c.root) + " @ " + c.path;
        EXPECT_EQ(doc.GetText(c.path), c.text) << where;
        EXPECT_EQ(doc.TypeOf(c.path), c.type) << where;
        std::string path = c.path;
        EXPECT_EQ(doc.ResolvePath(path), c.present) << where;
        EXPECT_EQ(path, c.resolved) << where;
    }
}

// ---- Setting -----------------------------------------------------------------

struct EditCase {
    // name labels a failure; edit runs against the document parsed from before, and after is the
    // ToJson expected.
    const char* name;
    const char* before;
    std::function<void(JsonDoc&)> edit;
    const char* after;
};

// Each case starts from its own parsed document, so edits never carry over between cases.
void RunEditCases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        JsonDoc doc = DocFrom(c.before);
        c.edit(doc);
        EXPECT_EQ(doc.ToJson(), c.after) << c.name;
    }
}

// Setters create only the last member. A missing, text, null or array parent takes no named
// member. A null root from a failed parse and an absent root from empty text ignore sets, while
// Clear turns either into an empty object.
TEST(JsonDocSet, MemberOrderAndParents) {
    RunEditCases({
        {"new document", "{}", [](JsonDoc&) {}, "{}"},
        {"reassigning keeps the place", "{}",
         [](JsonDoc& d) {
             d.SetText("a", "x");
             d.SetText("b", "y");
             d.SetText("a", "z");
         },
         R"({"a":"z","b":"y"})"},
        {"deleted and added again goes to the end", R"({"a":"1","b":"2"})",
         [](JsonDoc& d) {
             d.DeleteMember("a");
             d.SetText("a", "3");
         },
         R"({"b":"2","a":"3"})"},
        {"no intermediate member is created", "{}", [](JsonDoc& d) { d.SetText("a.b", "y"); }, "{}"},
        {"after the parent exists", "{}",
         [](JsonDoc& d) {
             d.SetText("a", "{}", true);
             d.SetText("a.b", "y");
         },
         R"({"a":{"b":"y"}})"},
        {"a text parent takes no member", R"({"a":"t"})", [](JsonDoc& d) { d.SetText("a.b", "y"); },
         R"({"a":"t"})"},
        {"a null parent takes no member", R"({"a":null})", [](JsonDoc& d) { d.SetNumber("a.b", 1); },
         R"({"a":null})"},
        {"an array takes no named member", R"({"a":[]})", [](JsonDoc& d) { d.SetText("a.b", "y"); },
         R"({"a":[]})"},
        {"a subscript on an object names a member", R"({"o":{}})", [](JsonDoc& d) { d.SetText("o[2]", "y"); },
         R"({"o":{"2":"y"}})"},
        {"empty path replaces the root", "{}", [](JsonDoc& d) { d.SetText("", "x"); }, R"("x")"},
        {"da.x without x sets x of member da", "{}", [](JsonDoc& d) { d.SetText("da.x", "v"); }, "{}"},
        {"da.x with member da", R"({"da":{}})", [](JsonDoc& d) { d.SetText("da.x", "v"); },
         R"({"da":{"x":"v"}})"},
        {"da.x with x", R"({"x":"1"})", [](JsonDoc& d) { d.SetText("da.x", "v"); }, R"({"x":"v"})"},
        {"set on a null root", "x", [](JsonDoc& d) { d.SetText("a", "v"); }, "null"},
        {"set on an absent root", "", [](JsonDoc& d) { d.SetText("a", "v"); }, ""},
        {"clear after a failed parse", "x", [](JsonDoc& d) { d.Clear(); }, "{}"},
        {"malformed path", "{}", [](JsonDoc& d) { d.SetText("a..b", "v"); }, "{}"},
        {"number", "{}", [](JsonDoc& d) { d.SetNumber("n", 1.5); }, R"({"n":1.5})"},
    });
}

// SetRaw swaps the whole value without merging. Text that does not read as JSON, such as "{bad" or
// "1+1", leaves the member as it was. Empty text removes the member from the output.
TEST(JsonDocSet, RawValuesReplaceWithoutMerging) {
    RunEditCases({
        {"object replaces object", R"({"a":{"x":"1"}})", [](JsonDoc& d) { d.SetRaw("a", R"({"y":2})"); },
         R"({"a":{"y":2}})"},
        {"literals", "{}",
         [](JsonDoc& d) {
             d.SetRaw("t", "true");
             d.SetRaw("n", "null");
             d.SetRaw("s", R"("q")");
             d.SetRaw("a", "[1,{}]");
         },
         R"({"t":true,"n":null,"s":"q","a":[1,{}]})"},
        {"unreadable text changes nothing", R"({"a":"1"})", [](JsonDoc& d) { d.SetRaw("a", "{bad"); },
         R"({"a":"1"})"},
        {"empty text leaves the member without a value", R"({"a":"1","b":"2"})",
         [](JsonDoc& d) { d.SetRaw("a", ""); }, R"({"b":"2"})"},
        {"the raw text is never run as code", "{}", [](JsonDoc& d) { d.SetRaw("a", "1+1"); }, "{}"},
    });
}

// Setting past the end pads with nulls, so a[3] on an empty array gives three holes, but a gap as
// large as 99999999 is refused. DeleteMember on an element leaves a null and keeps the length,
// while RemoveElement shifts the rest down. Push turns a text or absent member into an array, and
// a push on the empty path replaces the root.
TEST(JsonDocSet, ArraysAndHoles) {
    RunEditCases({
        {"grows with holes", R"({"a":[]})", [](JsonDoc& d) { d.SetText("a[3]", "x"); },
         R"({"a":[null,null,null,"x"]})"},
        {"replaces below the length", R"({"a":[1,2]})", [](JsonDoc& d) { d.SetNumber("a[0]", 5); },
         R"({"a":[5,2]})"},
        {"a huge gap is refused", R"({"a":[]})", [](JsonDoc& d) { d.SetText("a[99999999]", "x"); },
         R"({"a":[]})"},
        {"delete leaves a hole", R"({"a":["p","q"]})", [](JsonDoc& d) { d.DeleteMember("a[0]"); },
         R"({"a":[null,"q"]})"},
        {"delete beyond the end", R"({"a":["p"]})", [](JsonDoc& d) { d.DeleteMember("a[4]"); },
         R"({"a":["p"]})"},
        {"delete the root does nothing", R"({"a":1})",
         [](JsonDoc& d) {
             d.DeleteMember("");
             d.DeleteMember("da");
         },
         R"({"a":1})"},
        {"push onto a text", R"({"a":"t"})", [](JsonDoc& d) { d.Push("v", "a"); }, R"({"a":["v"]})"},
        {"push onto an absent member", "{}", [](JsonDoc& d) { d.Push(R"({"k":1})", "a", true); },
         R"({"a":[{"k":1}]})"},
        {"push appends", R"({"a":[1]})", [](JsonDoc& d) { d.Push("2", "a", true); }, R"({"a":[1,2]})"},
        {"push unreadable raw text", R"({"a":"t"})", [](JsonDoc& d) { d.Push("[", "a", true); },
         R"({"a":"t"})"},
        {"push without a parent", "{}", [](JsonDoc& d) { d.Push("v", "x.y"); }, "{}"},
        {"push onto the root", "{}", [](JsonDoc& d) { d.Push("v", ""); }, R"(["v"])"},
        {"set element", R"({"a":["p"]})",
         [](JsonDoc& d) {
             // Index 1 equals the length and appends. Index 3 pads one hole. SetElement ignores
             // -1, while RemoveElement reads -1 as the last element.
             d.SetElement(1, "a", "v");
             d.SetElement(3, "a", "[true]", true);
             d.SetElement(-1, "a", "w");
         },
         R"({"a":["p","v",null,[true]]})"},
        {"remove the last", R"({"a":[1,2,3]})", [](JsonDoc& d) { d.RemoveElement(-1, "a"); },
         R"({"a":[1,2]})"},
        {"remove closes the gap", R"({"a":[1,2,3]})", [](JsonDoc& d) { d.RemoveElement(0, "a"); },
         R"({"a":[2,3]})"},
        {"remove outside the array", R"({"a":[1,2]})",
         [](JsonDoc& d) {
             d.RemoveElement(2, "a");
             d.RemoveElement(-3, "a");
             d.RemoveElement(0, "b");
         },
         R"({"a":[1,2]})"},
    });
    // Holes from a deletion and from growth both read as null. GetText flattens nested arrays and
    // prints nulls as empty entries between the commas.
    JsonDoc doc = DocFrom(R"({"a":[1,null,"x",[2,[3]],{"b":1},true]})");
    doc.DeleteMember("a[1]");
    doc.SetText("a[8]", "y");
    EXPECT_EQ(doc.GetArrayLength("a"), 9);
    EXPECT_EQ(doc.TypeOf("a[1]"), kJsonNull);
    EXPECT_EQ(doc.TypeOf("a[7]"), kJsonNull);
    EXPECT_EQ(doc.GetText("a"), "1,,x,2,3,[object Object],true,,,y");
    EXPECT_EQ(doc.ToJson(), R"({"a":[1,null,"x",[2,[3]],{"b":1},true,null,null,"y"]})");
}

// SetText with the JSON flag merges into what is there. Objects merge member by member and
// recursively, arrays append, and scalars replace. A text never replaces an object, an array
// target takes only arrays, and an array source fills an object under index names. A text or null
// target is replaced, an empty source on a missing member gives {}, and an unreadable source or a
// missing parent changes nothing.
TEST(JsonDocSet, MergeOfJsonValues) {
    struct Case {
        const char* before;
        const char* path;
        const char* source;
        const char* after;
    };
    const Case cases[] = {
        {R"({"a":{"x":"1","y":"2"}})", "a", R"({"y":"3","z":"4"})", R"({"a":{"x":"1","y":"3","z":"4"}})"},
        {R"({"a":{"o":{"p":"1"},"l":[1]}})", "a", R"({"o":{"q":"2"},"l":[2]})",
         R"({"a":{"o":{"p":"1","q":"2"},"l":[1,2]}})"},
        {R"({"a":{"t":"x","b":false}})", "a", R"({"t":{"k":"v"},"b":true})",
         R"({"a":{"t":{"k":"v"},"b":true}})"},
        {R"({"a":{"n":1,"z":null}})", "a", R"({"n":"x","z":"y"})", R"({"a":{"n":"x","z":"y"}})"},
        {R"({"a":{"o":{"k":"v"}}})", "a", R"({"o":"t"})", R"({"a":{"o":{"k":"v"}}})"},
        {R"({"a":{"x":"1"}})", "a", R"(["p","q"])", R"({"a":{"x":"1","0":"p","1":"q"}})"},
        {R"({"a":[1]})", "a", "[2,3]", R"({"a":[1,2,3]})"},
        {R"({"a":[1]})", "a", R"({"b":2})", R"({"a":[1]})"},
        {R"({"a":[1]})", "a", "7", R"({"a":[1]})"},
        {R"({"a":"t"})", "a", R"({"k":"v"})", R"({"a":{"k":"v"}})"},
        {R"({"a":null})", "a", R"({"k":"v"})", R"({"a":{"k":"v"}})"},
        {"{}", "a", "", R"({"a":{}})"},
        {"{}", "a", "[1]", R"({"a":[1]})"},
        {R"({"a":{"x":"1"}})", "a", "", R"({"a":{"x":"1"}})"},
        {R"({"a":"1"})", "", R"({"b":"2"})", R"({"a":"1","b":"2"})"},
        {R"({"a":"1"})", "a", "{bad", R"({"a":"1"})"},
        {"{}", "x.y", "{}", "{}"},
    };
    for (const Case& c : cases) {
        JsonDoc doc = DocFrom(c.before);
        doc.SetText(c.path, c.source, true);
        EXPECT_EQ(doc.ToJson(), c.after) << c.before << " <- " << c.source;
    }
}

// ---- Reading values ----------------------------------------------------------

TEST(JsonDocRead, RenderingsAndEmptyResults) {
    // GetText renders like script string conversion: objects as [object Object], arrays
    // comma-joined and null as empty. GetJson tells null ("null") apart from missing ("").
    // GetNumber does not convert the text "5". Out-of-range element indexes give empty text.
    const JsonDoc doc =
        DocFrom(R"({"n":1.5,"t":true,"o":{"k":"v"},"a":[1,[2,3],null,{"a":1},"x"],"z":null,"s":"5"})");
    EXPECT_EQ(doc.GetText("n"), "1.5");
    EXPECT_EQ(doc.GetText("t"), "true");
    EXPECT_EQ(doc.GetText("o"), "[object Object]");
    EXPECT_EQ(doc.GetText("a"), "1,2,3,,[object Object],x");
    EXPECT_EQ(doc.GetText("z"), "");
    EXPECT_EQ(doc.GetText("o", true), R"({"k":"v"})");
    EXPECT_EQ(doc.GetJson("z"), "null");
    EXPECT_EQ(doc.GetJson("missing"), "");
    EXPECT_EQ(doc.GetJson("missing.x"), "");
    EXPECT_EQ(doc.GetNumber("n"), 1.5);
    EXPECT_EQ(doc.GetNumber("s"), 0);
    EXPECT_EQ(doc.GetNumber("missing"), 0);
    EXPECT_EQ(doc.GetArrayLength("a"), 5);
    EXPECT_EQ(doc.GetArrayLength("o"), 0);
    EXPECT_EQ(doc.GetElementText(4, "a"), "x");
    EXPECT_EQ(doc.GetElementText(1, "a"), "2,3");
    EXPECT_EQ(doc.GetElementText(3, "a", true), R"({"a":1})");
    EXPECT_EQ(doc.GetElementText(5, "a"), "");
    EXPECT_EQ(doc.GetElementText(-1, "a"), "");

    // The stale entry shows that GetMemberNames clears the vector first. It then lists names in
    // document order, and an array yields 0 names.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(doc.GetMemberNames(names, ""), 6);
    EXPECT_EQ(names, (std::vector<std::string>{"n", "t", "o", "a", "z", "s"}));
    EXPECT_EQ(doc.GetMemberNames(names, "a"), 0);
    EXPECT_TRUE(names.empty());
}

// ---- Handles -----------------------------------------------------------------

TEST(JsonDocHandles, CopiesShareAndGetObjectDoesNot) {
    // Copying a JsonDoc shares its engine, so an edit through second shows in first.
    JsonDoc first;
    JsonDoc second = first;
    second.SetText("a", "1");
    EXPECT_EQ(first.ToJson(), R"({"a":"1"})");
    EXPECT_EQ(first.GetEngine(), second.GetEngine());

    first.SetText("o", R"({"k":[1,2]})", true);
    // GetObject returns a detached copy with its own engine and the root name "da", so its edits
    // never reach first.
    JsonDoc part = first.GetObject("o");
    part.SetText("k2", "x");
    EXPECT_EQ(part.ToJson(), R"({"k":[1,2],"k2":"x"})");
    EXPECT_EQ(first.ToJson(), R"({"a":"1","o":{"k":[1,2]}})");
    EXPECT_NE(part.GetEngine(), first.GetEngine());
    EXPECT_EQ(part.RootName(), "da");

    JsonDoc element = first.GetElementObject(1, "o.k");
    EXPECT_EQ(element.ToJson(), "2");
    // Out-of-range elements and missing members give a document whose ToJson is empty.
    EXPECT_EQ(first.GetElementObject(7, "o.k").ToJson(), "");
    EXPECT_EQ(first.GetObject("missing").ToJson(), "");

    // After Parse the root is an array. The delete leaves a hole, the set pads to index 2, and
    // -0.0 is written as 0.
    first.Parse("[1]");
    first.DeleteMember("[0]");
    first.SetNumber("[2]", -0.0);
    EXPECT_EQ(first.GetObject("").ToJson(), "[null,null,0]");
}

}  // namespace
