// The lines a script needs for the text the window "字库" reads: SetDict
// with the dictionary file, then Ocr (or FindStr for a text to find) with
// the range, the colour format and the similarity, in the dialect chosen in
// the main window; and the reading of such lines back ("粘贴代码").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colour/code_gen.h"

// What the lines are written from; texts as the window's boxes hold them.
struct TextCodeValues {
    std::string range;       // "x1,y1,x2,y2"
    std::string format;      // the colour format
    std::string similarity;  // as typed
    std::string dictFile;    // the dictionary file's path
    std::string findText;    // FindStr's texts; empty: Ocr
};

// The two lines (CR LF between them): SetDict(0,"file") and the Ocr or
// FindStr call, with "{R} = " when the dialect wants a result, and FindStr's
// output variables {X} and {Y}. 乐玩 names the calls 文字_设置字库,
// 文字_识别 and 文字_找字. The empty text for no known dialect (the
// author's languages have no text template).
std::string TextCodeLines(const ActiveCodeSettings& active, const TextCodeValues& values);

// A pasted text read back: every line that is such a SetDict, Ocr or FindStr
// call of any dialect (with or without a result, any names, blanks between
// the pieces) gives its values; other lines are named in the message.
struct TextCodeRead {
    TextCodeValues values;
    bool hasDict = false;  // a SetDict line was read
    bool hasCall = false;  // an Ocr or FindStr line was read
    std::string message;   // names the first line that is none of these; empty when all were
};
TextCodeRead ReadTextCode(std::string_view pasted);
