// From a colour scheme to the plug-in's multi-point colour search: the
// arguments of the live test, its result text, and the line of code in the
// author's target dialect. Also the active code-generation settings that the
// image search page's generator shares.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "ui/globals.h"

struct ActiveCodeSettings;

// The two kinds of call a line of code is written for.
enum class CodeKind { MultiPoint, Picture };

// Every value a line of the author's own templates may name. The texts are
// as the row, the edits or the summary hold them; nothing is escaped.
struct CodeLineValues {
    CodeKind kind = CodeKind::MultiPoint;
    std::string range;           // {RANGE}
    std::string x1, y1, x2, y2;  // {X1} {Y1} {X2} {Y2}: the range's numbers in decimal
    std::string firstColour;     // {FIRST}, multi-point
    std::string offsetColours;   // {OFFS}, multi-point
    std::string picture;         // {PIC}, picture: the file name with ".bmp"
    std::string delta;           // {DELTA}, picture
    std::string similarity;      // {SIM}
    std::string direction;       // {DIR}
    std::string name;            // {NAME}: a library entry's name, empty for a row
    // {CX} {CY}: from the found point to the centre of what was searched
    // (see SchemeCentreOffset and PictureCentreOffset).
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
};

// Writes a line in one of the author's languages; the names ({R} {O} {X}
// {Y}), the result switch and {CLICK} come from the active settings.
using AuthorLineWriter = std::function<std::string(const ActiveCodeSettings&, const CodeLineValues&)>;

// The settings of the dialect last chosen in either dialect combo box, copied
// from `settings` at the time of the choice.
struct ActiveCodeSettings {
    std::string dialect;  // kDialectYiyuyan, kDialectAnjian, kDialectLewan, or empty before any choice
    bool hasReturn = false;
    std::string returnName;
    std::string objectName;
    std::string returnX;
    std::string returnY;
    bool clickWhenFound = false;  // only the 乐玩 lines use it
    // Set when one of the author's languages is chosen (then `dialect` is
    // its name); the three dialects never use it.
    AuthorLineWriter authorLine;
};

// The dialects, in the order of the items of both dialect combo boxes.
inline constexpr char kDialectYiyuyan[] = "易语言";
inline constexpr char kDialectAnjian[] = "按键";
inline constexpr char kDialectLewan[] = "乐玩";

inline constexpr char kCodeCopiedStatus[] = "代码已复制到剪辑版";
// When the chosen language's template for the line is empty or does not
// read: nothing is copied, and the clipboard keeps what it held.
inline constexpr char kEmptyLanguageLineMessage[] =
    "所选语言的这类模板是空的或有错误，没有生成代码。请在菜单“代码”的“代码模板…”中填写。";

// The item-selected handler of 组合框 and 组合框_抓图: selection 0, 1, 2 copy
// the 易语言, 按键 or 乐玩 settings from `settings` into activeCodeSettings;
// any other value (no item) leaves it as it is.
void SelectDialect(int selection);

// The same, from and into the given records. For 易语言 and 按键
// clickWhenFound keeps its value. Returns whether `active` was written.
bool SelectDialectFrom(const AppSettings& source, int selection, ActiveCodeSettings& active);

// Element 1 of a colour list and the rest joined by "," (empty with a single
// element). Nothing when the list has no element.
struct SchemeColours {
    std::string firstColour;
    std::string offsetColours;
};
std::optional<SchemeColours> ComposeSchemeColours(std::string_view colourList);

// Arguments of the plug-in's FindMultiColor for the live test.
struct SchemeTestArgs {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::string firstColour;
    std::string offsetColours;
    double similarity = 0;  // the text's nearest single-precision value
    std::int32_t direction = 0;
};

// The live test's arguments from a row's range and colour list and the texts
// of 编辑框_相似度 and 编辑框_方向. Nothing, and no test, when the range is
// empty or not four numbers, or the colour list has no element.
std::optional<SchemeTestArgs> ComposeSchemeTest(std::string_view rangeText, std::string_view colourList,
                                                std::string_view similarityText,
                                                std::string_view directionText);

// {CX} {CY} of a scheme: from the first point (where the plug-in reports the
// find) to the centre of the bounding box of all its points, the first at
// 0,0 and every offset element dx|dy|colour at dx,dy; each coordinate is
// (min + max) / 2 rounded down. Elements that are not dx|dy|… are skipped.
struct CentreOffset {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
CentreOffset SchemeCentreOffset(std::string_view offsetColours);

// {CX} {CY} of a picture of width × height pixels: from its top-left pixel
// (where the plug-in reports the find) to its centre pixel, (width − 1) / 2
// and (height − 1) / 2 rounded down; 0 for an empty picture.
CentreOffset PictureCentreOffset(std::int32_t width, std::int32_t height);

// {X1} {Y1} {X2} {Y2}: the four comma-separated parts of a range text as
// numbers (truncated toward zero, 0 for a missing or empty part) in decimal.
std::array<std::string, 4> RangeNumbers(std::string_view rangeText);

// The live test's report: "识别坐标：x,y", CR LF, "耗时：n ms" (no space).
std::string SchemeTestResultText(std::int32_t foundX, std::int32_t foundY, std::int64_t elapsedMs);

// The code line for a row: the dialect's FindMultiColor call (图色_找色多点 for
// 乐玩) with the row's range and colours and the similarity and direction
// texts, all as typed. Nothing when the range or the colour list is empty (or
// unusable); the empty text when no known dialect is active.
// With one of the author's languages active, its multi-point template is
// written instead; entryName is its {NAME}.
std::optional<std::string> GenerateSchemeCode(const ActiveCodeSettings& active, std::string_view rangeText,
                                              std::string_view colourList, std::string_view similarityText,
                                              std::string_view directionText,
                                              std::string_view entryName = {});

// True for "易语言", "按键" and "乐玩": the names the author's languages may not take.
bool IsBuiltInDialect(std::string_view dialect);

// ---- Shared with the image search generator ---------------------------

// How one plug-in call is written in each dialect: the method after the
// object name, and around the 乐玩 click flag the pieces that follow the
// common arguments.
struct CallPattern {
    std::string_view method;            // ".FindMultiColor(" for 易语言 and 按键
    std::string_view lewanMethod;       // ".图色_找色多点(" for 乐玩
    std::string_view lewanBeforeClick;  // after the common arguments, before {CLICK}
    std::string_view lewanAfterClick;   // after {CLICK}, closing parenthesis included
};

// "{R} = " when the call returns into a variable, then {O}, the method, the
// common arguments and the closing pieces of the active dialect. The empty
// text for an unknown or empty dialect.
std::string BuildCodeLine(const ActiveCodeSettings& active, const CallPattern& pattern,
                          std::string_view commonArguments);
