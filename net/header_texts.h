// Header and cookie texts of the HTTP client. HttpFetch keeps request header
// lines as one text (lines separated by CR LF) and cookies as one text of
// name=value items joined by "; "; these routines prepare, split, collect and
// merge those texts. They are plain text work, so they live apart from the
// request object and are tested without a network.
//
// Texts are UTF-8. Searches and positions work on bytes, positions counting
// from 1; letter case is ignored for the ASCII letters only, which never
// matches half of a multi-byte character.
//
// Splitting a text at a separator keeps empty items ("a;;b" at ";" gives
// "a", "", "b"), so header names such as "x--y" keep their dashes. The cookie
// routines drop items that are empty (or only spaces) before they look at
// them, so a cookie text ending in ";" or holding "; ; " yields no empty
// cookie.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Rewrites the name of every header line with capitalised words
// (content-type: x becomes Content-Type: x) and drops the lines that have no
// colon, empty lines among them. The result has no CR LF at either end.
std::string NormaliseHeaderNames(std::string_view text);

// The first byte made upper case when it is an ASCII letter a to z; the rest
// unchanged. The empty text stays empty.
std::string CapitaliseFirst(std::string_view text);

// The text before / after the first colon of a header line, spaces trimmed
// at both ends; the empty text when the line has no colon.
std::string HeaderName(std::string_view line);
std::string HeaderValue(std::string_view line);

// Everything before the delimiter, searched forwards from byte position
// `start` (0 and 1 both mean the beginning); the empty text when it is not
// found. A negative start searches backwards: the last occurrence that begins
// at or before position length + 1 + start (so -1 finds the last occurrence
// anywhere). An empty delimiter is never found.
std::string TextBefore(std::string_view text, std::string_view delimiter, int start = 0,
                       bool ignoreCase = false);

// The text between the first `left` found from position `start` (below 1:
// the beginning) and the first `right` after the end of that `left`; the
// empty text when either is missing or empty. "#引号" in either delimiter
// stands for a double quote, so callers can write one inside a delimiter.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, int start = 0,
                        bool ignoreCase = false);

// The name=value parts of the response's "Set-Cookie" lines (that letter
// case only), attributes left out, joined by "; ".
std::string CollectResponseCookies(std::string_view responseHeaders);

// Merges the cookies a response set (`newCookies`) into the request's cookies
// (`oldCookies`): the new cookies first, in their order, then the old ones the
// response did not replace, in theirs; deleted cookies (value "deleted") and
// repeated items vanish. When the response sets one name twice, the later
// item wins. Both arguments are trimmed in place (a trailing ";" gains a
// space); `oldCookies` receives the merged text, which is also returned.
std::string MergeCookies(std::string& oldCookies, std::string& newCookies);

// The text before the item's first "=", or the whole item when it has none;
// spaces trimmed at both ends.
std::string CookieName(std::string_view item);

// True when CookieName of some item equals `name` exactly.
bool HasCookieNamed(const std::vector<std::string>& list, std::string_view name);

// Modes of RemoveDuplicateItems.
inline constexpr int kSplitIntoCharacters = 0;
inline constexpr int kSplitAtSeparator = 1;

// The items of `text` without repeats (first occurrence kept), joined by the
// separator. Mode kSplitAtSeparator splits at the separator (an empty
// separator makes the whole text one item); kSplitIntoCharacters splits with
// SplitCharacters. Any other mode counts as kSplitAtSeparator.
std::string RemoveDuplicateItems(std::string_view text, std::string_view separator, int mode);

// Splits the text into its UTF-8 characters, a CR followed by LF counting as
// one unit. A byte that does not begin a well-formed UTF-8 sequence is a unit
// of its own, so joining the units always gives back the text. `list` is
// replaced by the units; the result is their number.
int SplitCharacters(std::string_view text, std::vector<std::string>& list);

// The position (from 1) of the first item equal to `text`, or -1.
int IndexOfItem(const std::vector<std::string>& list, std::string_view text);
