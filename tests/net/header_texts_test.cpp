/*
 * Table-driven tests for the header and cookie text helpers: each test walks an array of inputs
 * with expected results and streams the input into the failure message, so a failing row names
 * itself. Most helpers are checked as functions from strings to a string. The tests of
 * MergeCookies and SplitCharacters also check what those functions write through their reference
 * parameters. Search positions given to TextBefore and TextBetween count from 1, and a negative
 * one searches backwards from the end. Multi-byte UTF-8 text appears in several tests to check
 * that the bytes of one character stay together.
 */
#include "net/header_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// An input and its exact expected output, shared by the tests of helpers that map one string to
// another.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(NormaliseHeaderNames, CapitalisesEveryWordOfTheName) {
    // Only an ASCII lower-case letter at the start of the name or right after a dash is
    // upper-cased, and other letters keep their case, which is why "ACCEPT" stays as it is.
    const TextCase cases[] = {
        {"content-type: text/plain", "Content-Type: text/plain"},
        {"user-agent: x", "User-Agent: x"},
        {"ACCEPT: */*", "ACCEPT: */*"},
        {"x-requested-with: y", "X-Requested-With: y"},
        // Only the name changes; the value keeps its case, colons and spaces.
        {"host:  a-b: c-d ", "Host:  a-b: c-d "},
        // Empty words keep their dashes.
        {"x--y: 1", "X--Y: 1"},
        {"-a-: 1", "-A-: 1"},
        {": no name", ": no name"},
        // The first byte of a multi-byte character is left alone.
        {"é-x: 1", "é-X: 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseHeaderNames(c.input), c.expected) << c.input;
    }
}

TEST(NormaliseHeaderNames, DropsLinesWithoutColonAndOuterLineBreaks) {
    // Lines are cut at CR LF, and lines without a colon are dropped along with empty ones; the
    // rest are rejoined with CR LF, so "a: 1\r\n\r\nb: 2\r\n" keeps "a: 1" and "b: 2" and loses
    // both the empty line and the trailing break.
    const TextCase cases[] = {
        {"\r\naccept: */*\r\nno colon here\r\nx-requested-with: y", "Accept: */*\r\nX-Requested-With: y"},
        {"a: 1\r\n\r\nb: 2\r\n", "A: 1\r\nB: 2"},
        {"", ""},
        {"\r\n\r\n", ""},
        {"no colon", ""},
        // A lone LF is no line break.
        {"a: 1\nb: 2", "A: 1\nb: 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseHeaderNames(c.input), c.expected) << c.input;
    }
}

TEST(CapitaliseFirst, ChangesOnlyALeadingAsciiLetter) {
    // '`' and '{' are the ASCII bytes just before 'a' and just after 'z', so they check both ends
    // of the letter range.
    const TextCase cases[] = {
        {"", ""},     {"a", "A"}, {"abc", "Abc"}, {"aBC", "ABC"}, {"Abc", "Abc"},
        {"1a", "1a"}, {"z", "Z"}, {"{", "{"},     {"`", "`"},     {"中a", "中a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapitaliseFirst(c.input), c.expected) << c.input;
    }
}

TEST(HeaderNameAndValue, SplitAtTheFirstColonAndTrimSpaces) {
    struct Case {
        std::string line;
        std::string name;
        std::string value;
    };
    const Case cases[] = {
        {"Host:  example ", "Host", "example"},
        {"Host", "", ""},
        {"", "", ""},
        {":", "", ""},
        {"  Referer : http://a/b:8080/ ", "Referer", "http://a/b:8080/"},
        {"X:   ", "X", ""},
        // Only spaces are trimmed.
        {"X:\tv\t", "X", "\tv\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderName(c.line), c.name) << c.line;
        EXPECT_EQ(HeaderValue(c.line), c.value) << c.line;
    }
}

TEST(TextBefore, SearchesForwardsFromTheStartPosition) {
    struct Case {
        std::string text;
        std::string delimiter;
        int start;
        bool ignoreCase;
        std::string expected;
    };
    // The start is a 1-based position, and 0 acts as 1. In "a;b;c" a start of 3 begins at "b",
    // finds ";" at position 4 and returns the three bytes before it, "a;b". From 5 onwards no ";"
    // is left, so the result is empty.
    const Case cases[] = {
        {"Set-Cookie: a=1", ": ", 0, false, "Set-Cookie"},
        {"Set-Cookie: a=1", ": ", 1, false, "Set-Cookie"},
        {"no delimiter", ": ", 0, false, ""},
        {"", ": ", 0, false, ""},
        {"abc", "", 0, false, ""},
        {"abc", "", 2, false, ""},
        // The result always starts at the beginning of the text.
        {"a;b;c", ";", 3, false, "a;b"},
        {"a;b;c", ";", 2, false, "a"},
        {"a;b;c", ";", 5, false, ""},
        {"a;b;c", ";", 6, false, ""},
        {"a;b;c", ";", 1000, false, ""},
        {"abc", "c", 3, false, "ab"},
        {"xAbCy", "abc", 0, false, ""},
        {"xAbCy", "abc", 0, true, "x"},
        {"中文：x", "：", 0, false, "中文"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBefore(c.text, c.delimiter, c.start, c.ignoreCase), c.expected)
            << c.text << " / " << c.delimiter << " / " << c.start;
    }
    EXPECT_EQ(TextBefore("key=value", "="), "key");
}

TEST(TextBefore, NegativeStartSearchesBackwardsFromTheEnd) {
    struct Case {
        std::string text;
        int start;
        std::string expected;
    };
    // Delimiter ";" in "a;b;c": occurrences at positions 2 and 4.
    const Case cases[] = {
        {"a;b;c", -1, "a;b"}, {"a;b;c", -2, "a;b"},  // last position 4
        {"a;b;c", -3, "a"},                          // last position 3
        {"a;b;c", -4, "a"},   {"a;b;c", -5, ""},     // last position 1
        {"a;b;c", -6, ""},                           // before the text
        {"a;b;c", -1000, ""}, {"", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBefore(c.text, ";", c.start), c.expected) << c.start;
    }
    // Ignoring case, "x" matches both the "X" at position 2 and the "x" at position 4, and the
    // backward search takes the later one, leaving "aXb"; a case-sensitive "X" matches only
    // position 2 and gives "a".
    EXPECT_EQ(TextBefore("aXbxc", "x", -1, true), "aXb");
    EXPECT_EQ(TextBefore("aXbxc", "X", -1, false), "a");
}

TEST(TextBetween, FindsRightOnlyAfterTheWholeLeftDelimiter) {
    struct Case {
        std::string text;
        std::string left;
        std::string right;
        int start;
        bool ignoreCase;
        std::string expected;
    };
    // The right delimiter is sought only after the end of the left match: in "aaXa" the left "aa"
    // ends at position 2, so the search for "a" begins at 3 and stops at position 4, giving "X".
    // In "[1][2]" the opening brackets sit at positions 1 and 4, so a start of 4 gives "2" and a
    // start of 5 finds no left delimiter at all.
    const Case cases[] = {
        {"Set-Cookie: a=1; path=/", "Set-Cookie:", ";", 0, false, " a=1"},
        {"<b>x</b>", "<b>", "</b>", 0, false, "x"},
        {"<b></b>", "<b>", "</b>", 0, false, ""},
        {"no left", "[", "]", 0, false, ""},
        {"[no right", "[", "]", 0, false, ""},
        {"][", "[", "]", 0, false, ""},
        // The right delimiter occurring inside the left one does not count.
        {"a;b=1;", "a;b", ";", 0, false, "=1"},
        {"aaXa", "aa", "a", 0, false, "X"},
        {"[1][2]", "[", "]", 2, false, "2"},
        {"[1][2]", "[", "]", 4, false, "2"},
        {"[1][2]", "[", "]", 5, false, ""},
        {"[1][2]", "[", "]", -3, false, "1"},
        {"<B>x</b>", "<b>", "</B>", 0, false, ""},
        {"<B>x</b>", "<b>", "</B>", 0, true, "x"},
        {"abc", "", "c", 0, false, ""},
        {"abc", "a", "", 0, false, ""},
        {"", "a", "b", 0, false, ""},
        {"名字「值」后", "「", "」", 0, false, "值"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected)
            << c.text << " / " << c.left << " / " << c.right;
    }
}

TEST(TextBetween, QuotePlaceholderStandsForADoubleQuote) {
    const std::string json = R"({"name":"value","n":"2"})";
    // Within either delimiter the placeholder is turned into a double quote before searching, so
    // the left delimiter here looks for name, quote, colon, quote, and the value ends at the next
    // quote.
    EXPECT_EQ(TextBetween(json, "name#引号:#引号", "#引号"), "value");
    EXPECT_EQ(TextBetween(json, "#引号n#引号:#引号", "#引号}"), "2");
    EXPECT_EQ(TextBetween("a\"b\"", "#引号", "#引号"), "b");
    // The placeholder is replaced in the delimiters only, not in the text.
    EXPECT_EQ(TextBetween("x#引号y#引号", "x#引号", "#引号"), "");
}

TEST(CollectResponseCookies, KeepsNameValueOfEachSetCookieLine) {
    // Each line starting with "Set-Cookie: " contributes its text up to the first semicolon,
    // trimmed of spaces, and the kept items are joined with "; " in the order of the response.
    const TextCase cases[] = {
        {"Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2", "a=1; b=2"},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: sid=abc; HttpOnly\r\n"
         "Set-Cookie: lang=zh\r\n\r\n",
         "sid=abc; lang=zh"},
        {"Content-Type: text/html\r\nContent-Length: 3\r\n\r\n", ""},
        {"", ""},
        // The name is taken in this letter case only, and needs ": " after it.
        {"set-cookie: a=1\r\nSET-COOKIE: b=2\r\nSet-Cookie:c=3", ""},
        {"X-Set-Cookie: a=1\r\nSet-Cookies: b=2", ""},
        // Items without a value of their own are left out.
        {"Set-Cookie: \r\nSet-Cookie: ; path=/\r\nSet-Cookie: a=1", "a=1"},
        {"Set-Cookie:  a=1  ;path=/", "a=1"},
        {"Set-Cookie: a=1;", "a=1"},
        // Only the leading label is removed, not its text inside a value.
        {"Set-Cookie: note=Set-Cookie:x", "note=Set-Cookie:x"},
        {"Set-Cookie: a=deleted; expires=Thu, 01 Jan 1970 00:00:01 GMT", "a=deleted"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollectResponseCookies(c.input), c.expected) << c.input;
    }
}

TEST(MergeCookies, NewCookiesFirstThenOldOnesNotReplaced) {
    struct Case {
        std::string oldCookies;
        std::string newCookies;
        std::string expected;
        std::string newAfter;  // the new text as trimmed in place
    };
    // New items come first in their own order, followed by old ones whose names the new text does
    // not set; an item with the value "deleted" drops its name altogether. "a=1; b=2" with "b=3;
    // c=4" gives b=3 and c=4, then a=1, while b=2 is replaced.
    const Case cases[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3; c=4"},
        {"a=1; b=2", "a=deleted", "b=2", "a=deleted"},
        {"a=1; b=2;", "c=3", "c=3; a=1; b=2", "c=3"},
        {"  a=1; b=2 ; ", " c=3 ;", "c=3; a=1; b=2", "c=3 ; "},
        {"", "", "", ""},
        {"a=1", "", "a=1", ""},
        {"", "a=1", "a=1", "a=1"},
        {"a=1; a=1; b=2", "", "a=1; b=2", ""},
        {"a=1 ; b=2", "", "a=1; b=2", ""},
        // Empty items vanish wherever they stand.
        {"; ; a=1; ; b=2; ", "; c=3; ; ", "c=3; a=1; b=2", "; c=3; ; "},
        // Names are compared exactly, after trimming.
        {"A=1;  a=2", "a=3", "a=3; A=1", "a=3"},
        {"flag; x=1", "flag=on", "flag=on; x=1", "flag=on"},
        {"a=1", "a=deleted; b=deleted", "", "a=deleted; b=deleted"},
        // Only the value "deleted" deletes.
        {"", "a=b=deleted; c=undeleted", "a=b=deleted; c=undeleted", "a=b=deleted; c=undeleted"},
        // The response setting a name twice: the later item wins.
        {"a=0", "a=1; b=2; a=deleted", "b=2", "a=1; b=2; a=deleted"},
        {"", "s=deleted; s=new", "s=new", "s=deleted; s=new"},
        // Old duplicates of one name: the first stays, as it came first.
        {"a=1; a=2", "b=3", "b=3; a=1", "b=3"},
        {"名=值", "x=中", "x=中; 名=值", "x=中"},
    };
    for (const auto& c : cases) {
        std::string oldCookies = c.oldCookies;
        std::string newCookies = c.newCookies;
        EXPECT_EQ(MergeCookies(oldCookies, newCookies), c.expected) << c.oldCookies << " + " << c.newCookies;
        // The merged text is also written back into the old cookies string, and the new string is
        // changed as newAfter records.
        EXPECT_EQ(oldCookies, c.expected) << c.oldCookies << " + " << c.newCookies;
        EXPECT_EQ(newCookies, c.newAfter) << c.oldCookies << " + " << c.newCookies;
    }
}

// A merged text already has no duplicates or empty items, so merging it again with nothing returns
// it unchanged.
TEST(MergeCookies, MergingTheResultAgainChangesNothing) {
    std::string cookies = "a=1; b=2";
    std::string fromResponse = "b=3; c=4";
    std::string merged = MergeCookies(cookies, fromResponse);
    std::string again = merged;
    std::string nothing;
    EXPECT_EQ(MergeCookies(again, nothing), merged);
}

TEST(CookieName, TextBeforeFirstEqualsTrimmed) {
    // A text without "=" is a name on its own, and one starting with "=" has the empty name.
    const TextCase cases[] = {
        {"a=1", "a"},         {" a =1", "a"}, {"a=b=c", "a"}, {"flag", "flag"},
        {"  flag  ", "flag"}, {"=x", ""},     {"", ""},       {"名字=值", "名字"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CookieName(c.input), c.expected) << c.input;
    }
}

TEST(HasCookieNamed, ComparesNamesExactly) {
    // Names are trimmed before the exact comparison, so " b =2" answers to "b", while "A" and the
    // whole item "a=1" match nothing.
    const Items list = {"a=1", " b =2", "flag"};
    const std::pair<std::string, bool> cases[] = {
        {"a", true}, {"b", true}, {"flag", true}, {"A", false}, {"a=1", false}, {"", false}, {"c", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(HasCookieNamed(list, name), expected) << name;
    }
    EXPECT_FALSE(HasCookieNamed({}, "a"));
    // An item "=x" has the empty name, so "" is found here even though the list above does not
    // hold it.
    EXPECT_TRUE(HasCookieNamed({"=x"}, ""));
}

TEST(RemoveDuplicateItems, KeepsFirstOccurrences) {
    struct Case {
        std::string text;
        std::string separator;
        int mode;
        std::string expected;
    };
    // kSplitAtSeparator cuts at the separator and rejoins with it, and the row with mode 7 gives
    // the same result. kSplitIntoCharacters cuts the text into the units of SplitCharacters and
    // joins them with the separator. For example, "a\r\na\r\r" gives the units a, CR LF, a, CR,
    // CR, of which a, CR LF and CR remain.
    const Case cases[] = {
        {"x; y; x", "; ", kSplitAtSeparator, "x; y"},
        {"x; y; z", "; ", kSplitAtSeparator, "x; y; z"},
        {"x", "; ", kSplitAtSeparator, "x"},
        {"", "; ", kSplitAtSeparator, ""},
        // Splitting keeps empty items, and an empty item repeats like any other.
        {"x; ; y; ", "; ", kSplitAtSeparator, "x; ; y"},
        {"; x", "; ", kSplitAtSeparator, "; x"},
        {"a,b,,a,,", ",", kSplitAtSeparator, "a,b,"},
        // An empty separator leaves the text whole.
        {"aab", "", kSplitAtSeparator, "aab"},
        {"a;b;a", ";", 7, "a;b"},
        {"aabca", "", kSplitIntoCharacters, "abc"},
        {"aabca", "|", kSplitIntoCharacters, "a|b|c"},
        {"中中文", "", kSplitIntoCharacters, "中文"},
        {"a\r\na\r\r", "", kSplitIntoCharacters, "a\r\n\r"},
        {"", "|", kSplitIntoCharacters, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveDuplicateItems(c.text, c.separator, c.mode), c.expected)
            << c.text << " / " << c.separator << " / " << c.mode;
    }
}

TEST(SplitCharacters, SplitsIntoUtf8CharactersAndCrLfUnits) {
    struct Case {
        std::string text;
        Items expected;
    };
    // A unit is a CR LF pair or one well-formed UTF-8 character, and otherwise a single byte;
    // overlong forms, surrogates and code points above U+10FFFF count as malformed. In
    // "\xC3\xA9\xA9" the first two bytes form one character, and the last, a continuation byte
    // with no lead, stands alone.
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"a\r\nb", {"a", "\r\n", "b"}},
        {"\r\r\n\n", {"\r", "\r\n", "\n"}},
        {"\n\r", {"\n", "\r"}},
        {"中文", {"中", "文"}},
        {"é€😀x", {"é", "€", "😀", "x"}},
        {std::string("a\0b", 3), {"a", std::string(1, '\0'), "b"}},
        // Bytes that are no well-formed character stand alone.
        {"\x80", {"\x80"}},
        {"\xE4\xB8", {"\xE4", "\xB8"}},                          // cut short at the end
        {"\xE4\xB8x", {"\xE4", "\xB8", "x"}},                    // cut short by a plain byte
        {"\xC0\xAF", {"\xC0", "\xAF"}},                          // overlong
        {"\xE0\x80\xAF", {"\xE0", "\x80", "\xAF"}},              // overlong
        {"\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},              // surrogate
        {"\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},  // beyond U+10FFFF
        {"\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF"}},              // U+10FFFF
        {"\xFF\xFE", {"\xFF", "\xFE"}},
        {"\xC3\xA9\xA9", {"\xC3\xA9", "\xA9"}},
    };
    for (const auto& c : cases) {
        // The list starts non-empty to show that its old content is replaced rather than appended
        // to.
        Items list = {"left over"};
        EXPECT_EQ(SplitCharacters(c.text, list), static_cast<int>(c.expected.size()));
        EXPECT_EQ(list, c.expected);
    }
}

TEST(IndexOfItem, PositionFromOneOfFirstEqualItem) {
    // Positions count from 1 and the first equal item wins, so "a" is 1, not 4. The empty item is
    // found like any other, and -1 means absent, even for an empty list.
    const Items list = {"a", "", "b", "a"};
    const std::pair<std::string, int> cases[] = {
        {"a", 1}, {"", 2}, {"b", 3}, {"A", -1}, {"c", -1},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(IndexOfItem(list, text), expected) << text;
    }
    EXPECT_EQ(IndexOfItem({}, ""), -1);
}

}  // namespace
