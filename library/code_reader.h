// Reading code lines back: every line the two code generators write, in any
// of the three dialects, with or without a result variable, with whatever
// names the code settings hold and with spaces or tabs between the pieces,
// gives back the fields it was made from. "粘贴代码" and the library's
// "复制全部代码" meet here: EntryCodeLine writes an entry's line, and
// ReadPastedCode reads a pasted text into rows and pictures.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/code_gen.h"
#include "library/library.h"

// A multi-point line's fields, as the row and the page's edits hold them.
struct SchemeCodeFields {
    std::string range;  // "left,top,right,bottom"
    std::string colours;
    std::string similarity;
    std::string direction;

    bool operator==(const SchemeCodeFields&) const = default;
};

// A picture line's fields, as the picture page's edits hold them.
struct PictureCodeFields {
    std::array<std::string, 4> rangeEdits;
    std::string name;  // the picture's name without ".bmp"
    std::string delta;
    std::string similarity;
    std::string direction;

    bool operator==(const PictureCodeFields&) const = default;
};

struct CodeLineFields {
    bool isPicture = false;
    SchemeCodeFields scheme;    // when !isPicture
    PictureCodeFields picture;  // when isPicture
    // The "找到点击" flag a 乐玩 line (or a language's {CLICK}) was written
    // with; the rows keep no such flag, the code settings do.
    std::optional<bool> clickWhenFound;
    int lineNumber = 0;  // in the pasted text, from 1
};

// One line of code, or nothing when it is not a line Tessel writes.
std::optional<CodeLineFields> ReadCodeLine(std::string_view line);

// A pasted text: its non-blank lines in order. When one of them is not a
// line Tessel writes, nothing is taken and badLine names it (from 1).
struct PastedCode {
    std::vector<CodeLineFields> lines;
    int badLine = 0;
    // When the bad line looks like a line of one of the author's languages
    // whose template spans several lines: that language's name.
    std::string multiLineLanguage;
};
PastedCode ReadPastedCode(std::string_view text);

inline constexpr char kNoCodeMessage[] = "剪贴板中没有可以读回的代码。";
// "第N行" goes before it.
inline constexpr char kBadCodeLineMessage[] = "不是 Tessel 生成的找色或找图代码，未做任何改动。";
// "第N行像是语言“name" goes before it.
inline constexpr char kMultiLineCodeMessage[] =
    "”的多行模板写出的代码。只有单行模板的语言写出的代码才能读回，未做任何改动。";
std::string PasteRefusalMessage(const PastedCode& pasted);

// The lines whose "找到点击" differs from `clickWhenFound`, the flag the
// next generated line carries: what they say could not be kept, and the
// author is told where to set it. Empty when every line agrees.
std::string ClickFlagNotice(const PastedCode& pasted, bool clickWhenFound);

// The line of a library entry in the given dialect: a multi-point entry's
// FindMultiColor call, a picture entry's FindPic call naming its file in the
// picture folder. Nothing when the entry cannot make a line (no range or no
// colours); the empty text when no known dialect is active.
std::optional<std::string> EntryCodeLine(const LibraryEntry& entry, const ActiveCodeSettings& active);

// Every entry's line, one per line (CR LF between), in the library's order;
// entries without a line are left out.
std::string AllEntriesCode(const std::vector<LibraryEntry>& entries, const ActiveCodeSettings& active);

// A library entry from a pasted multi-point line (name and time are the
// caller's), and the same for a picture line (without its picture).
LibraryEntry EntryFromCode(const CodeLineFields& fields);
