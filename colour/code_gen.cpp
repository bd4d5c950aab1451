/*
 * Turns a colour scheme's texts into two things: the numeric arguments of the plug-in's live
 * multi-point search, and a line of code in the chosen dialect. SelectDialect copies one dialect's
 * settings into the shared activeCodeSettings. GenerateSchemeCode then reads those settings
 * through BuildCodeLine, which the image search generator also calls with its own CallPattern.
 * Both paths check the same preconditions: the range must split into four parts, and the colour
 * list must have at least one element.
 */
#include "colour/code_gen.h"

#include <vector>

#include "colour/colour_table.h"
#include "platform/similarity_text.h"
#include "platform/text_convert.h"
#include "ui/globals.h"

ActiveCodeSettings activeCodeSettings;

namespace {

constexpr char kTestFoundLabel[] = "识别坐标：";
constexpr char kTestElapsedLabel[] = "\r\n耗时：";
constexpr char kTestElapsedUnit[] = "ms";

// Besides the two method heads, this holds the 乐玩 pieces that go before and after the click flag.
constexpr CallPattern kFindMultiColorPattern = {
    ".FindMultiColor(",
    ".图色_找色多点(",
    ",0,",
    ",0,0,0)",
};

// Writes every field except clickWhenFound, which is why the 乐玩 case below is spelled out by hand.
void CopyDialect(const DialectSettings& from, const char* dialect, ActiveCodeSettings& active) {
    active.dialect = dialect;
    active.returnX = from.returnX;
    active.returnY = from.returnY;
    active.returnName = from.returnName;
    active.objectName = from.objectName;
    active.hasReturn = from.hasReturn;
}

}  // namespace

// Reads the global `settings`, so the copy reflects the settings at the moment of the choice.
void SelectDialect(int selection) { SelectDialectFrom(settings, selection, activeCodeSettings); }

bool SelectDialectFrom(const AppSettings& source, int selection, ActiveCodeSettings& active) {
    switch (selection) {
        case 0:
            CopyDialect(source.yiyuyan, kDialectYiyuyan, active);
            return true;
        case 1:
            CopyDialect(source.anjian, kDialectAnjian, active);
            return true;
        case 2: {
            const LewanSettings& lewan = source.lewan;
            active.dialect = kDialectLewan;
            active.returnX = lewan.returnX;
            active.returnY = lewan.returnY;
            active.returnName = lewan.returnName;
            active.objectName = lewan.objectName;
            active.hasReturn = lewan.hasReturn;
            active.clickWhenFound = lewan.clickWhenFound;
            return true;
        }
        default:
            return false;
    }
}

// Elements after the first are joined again with single commas. For example,
// "FF0000,1|2|00FF00,3|4|0000FF" gives first "FF0000" and offsets "1|2|00FF00,3|4|0000FF".
std::optional<SchemeColours> ComposeSchemeColours(std::string_view colourList) {
    const std::vector<std::string> elements = SplitNonEmpty(colourList, ",");
    if (elements.empty()) return std::nullopt;
    SchemeColours colours;
    colours.firstColour = elements[0];
    for (size_t i = 1; i < elements.size(); ++i) {
        if (i > 1) colours.offsetColours += ",";
        colours.offsetColours += elements[i];
    }
    return colours;
}

std::optional<SchemeTestArgs> ComposeSchemeTest(std::string_view rangeText, std::string_view colourList,
                                                std::string_view similarityText,
                                                std::string_view directionText) {
    // The range is checked before the colours; either failing means no test.
    const auto range = SplitRangeText(rangeText);
    if (!range) return std::nullopt;
    auto colours = ComposeSchemeColours(colourList);
    if (!colours) return std::nullopt;
    SchemeTestArgs args;
    args.x1 = TextToInt(Trim((*range)[0]));
    args.y1 = TextToInt(Trim((*range)[1]));
    args.x2 = TextToInt(Trim((*range)[2]));
    args.y2 = TextToInt(Trim((*range)[3]));
    args.firstColour = std::move(colours->firstColour);
    args.offsetColours = std::move(colours->offsetColours);
    // Spaces typed around a number are no part of it: " 0.9" is 0.9, not 0.
    // The code line keeps the texts as they are.
    args.similarity = SimilarityOfText(similarityText);
    args.direction = TextToInt(Trim(directionText));
    return args;
}

// For example, 100, 200 and 15 ms give "识别坐标：100,200", a line break, then "耗时：15ms".
std::string SchemeTestResultText(std::int32_t foundX, std::int32_t foundY, std::int64_t elapsedMs) {
    return kTestFoundLabel + std::to_string(foundX) + "," + std::to_string(foundY) + kTestElapsedLabel +
           std::to_string(elapsedMs) + kTestElapsedUnit;
}

std::optional<std::string> GenerateSchemeCode(const ActiveCodeSettings& active, std::string_view rangeText,
                                              std::string_view colourList, std::string_view similarityText,
                                              std::string_view directionText) {
    // Only the validity of the range matters here; the line gets the range text exactly as typed,
    // not its parsed numbers.
    if (!SplitRangeText(rangeText)) return std::nullopt;
    const auto colours = ComposeSchemeColours(colourList);
    if (!colours) return std::nullopt;
    std::string arguments;
    // The colour texts are quoted and the others are not. For example, range "0,0,800,600",
    // colours as above, "0.9", "0", with returns x and y, give:
    // 0,0,800,600,"FF0000","1|2|00FF00,3|4|0000FF",0.9,0,x,y
    arguments.append(rangeText)
        .append(",\"")
        .append(colours->firstColour)
        .append("\",\"")
        .append(colours->offsetColours)
        .append("\",")
        .append(similarityText)
        .append(",")
        .append(directionText)
        .append(",")
        .append(active.returnX)
        .append(",")
        .append(active.returnY);
    return BuildCodeLine(active, kFindMultiColorPattern, arguments);
}

std::string BuildCodeLine(const ActiveCodeSettings& active, const CallPattern& pattern,
                          std::string_view commonArguments) {
    const bool lewan = active.dialect == kDialectLewan;
    // An unknown or empty dialect gives an empty line rather than nothing. The page's copy handler
    // treats that as the empty-template message, not as a missing row.
    if (!lewan && active.dialect != kDialectYiyuyan && active.dialect != kDialectAnjian) return {};
    std::string line;
    if (active.hasReturn) line.append(active.returnName).append(" = ");
    line.append(active.objectName);
    // 乐玩 has no plain closing parenthesis; its pattern's trailing pieces close the call after the
    // click flag.
    if (lewan) {
        line.append(pattern.lewanMethod)
            .append(commonArguments)
            .append(pattern.lewanBeforeClick)
            .append(BoolToText(active.clickWhenFound))  // the target's own words, as flags are stored
            .append(pattern.lewanAfterClick);
    } else {
        line.append(pattern.method).append(commonArguments).append(")");
    }
    return line;
}
