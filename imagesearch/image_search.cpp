/*
 * Holds the window-free helpers behind the picture page, which its code feeds with control texts.
 * They cover the summary text for a picture name, the check and target path for saving the
 * picture, and the conversion of the page's texts into FindPic arguments. They also give the
 * two-line result text and the FindPic line of code. CheckPictureName refuses names that could
 * leave the desktop folder or that Windows reserves, and PlanSavePicture adds the screenshot check
 * before building the path.
 */
#include "imagesearch/image_search.h"

#include "platform/similarity_text.h"
#include "platform/text_convert.h"

namespace {

// The call shape that BuildCodeLine fills with the FindPic arguments for the built-in dialects.
constexpr CallPattern kFindPicPattern = {
    ".FindPic(",
    ".图色_找图(",
    ",,,",
    ",,,,)",
};

// Example: index -1 at -1,-1 gives "返回索引:-1", then CR LF, then "intX:-1,intY:-1", two lines in the
// result box.
constexpr char kResultIndexLabel[] = "返回索引:";
constexpr char kResultXLabel[] = "\r\nintX:";
constexpr char kResultYLabel[] = ",intY:";

// Names Windows takes for devices whatever extension follows them, so
// "nul.bmp" would write nowhere and "com1.bmp" to a port.
constexpr std::string_view kReservedNames[] = {
    "CON",         "PRN",         "AUX",         "NUL",         "CONIN$", "CONOUT$",     "COM0",
    "COM1",        "COM2",        "COM3",        "COM4",        "COM5",   "COM6",        "COM7",
    "COM8",        "COM9",        "LPT0",        "LPT1",        "LPT2",   "LPT3",        "LPT4",
    "LPT5",        "LPT6",        "LPT7",        "LPT8",        "LPT9",   "COM\xC2\xB9", "COM\xC2\xB2",
    "COM\xC2\xB3", "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3",  // ¹ ² ³
};

// Control characters and the nine characters Windows forbids in file names. The unsigned cast
// keeps the UTF-8 bytes of Chinese names, 0x80 and up, from counting as control characters.
bool IsForbiddenChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return true;
    switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return false;
    }
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds ASCII letters only; other bytes must match exactly, so the UTF-8 superscripts in
// kReservedNames compare byte for byte.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

// Example: "Nul .bmp" has the stem "Nul ", trimmed to "Nul", which matches NUL; "a.con" has the
// stem "a" and passes.
bool IsReservedName(std::string_view name) {
    // Windows looks at the part before the first dot, trailing spaces ignored.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (std::string_view reserved : kReservedNames) {
        if (EqualsIgnoringAsciiCase(stem, reserved)) return true;
    }
    return false;
}

}  // namespace

std::string PictureLabelText(std::string_view pictureName) {
    if (pictureName.empty()) return {};
    return std::string(pictureName) + kPictureSuffix;
}

// The first failing check gives the message, and std::nullopt means the name is acceptable.
// Separators get their own message, ahead of the character check that would also catch them.
std::optional<std::string_view> CheckPictureName(std::string_view pictureName) {
    if (pictureName.empty()) return kEmptySaveNameMessage;
    // ".bmp" is always appended, so only a separator can lead out of the
    // desktop folder; dots inside a name ("版本1..2") are harmless.
    if (pictureName.find_first_of("/\\") != std::string_view::npos) return kSaveNamePathMessage;
    for (char c : pictureName) {
        if (IsForbiddenChar(c)) return kSaveNameCharMessage;
    }
    if (IsReservedName(pictureName)) return kSaveNameReservedMessage;
    return std::nullopt;
}

// The name is checked before the picture, so an empty name with no screenshot reports the name.
// The path joins the folder and the name with no separator added, so desktopFolder must end with
// one.
SavePicturePlan PlanSavePicture(std::string_view pictureName, bool hasPicture,
                                std::string_view desktopFolder) {
    SavePicturePlan plan;
    if (const auto refusal = CheckPictureName(pictureName)) {
        plan.refusal = *refusal;
        return plan;
    }
    if (!hasPicture) {
        plan.refusal = kNoScreenshotMessage;
        return plan;
    }
    plan.path = std::string(desktopFolder) + std::string(pictureName) + kPictureSuffix;
    return plan;
}

// Each range edit is trimmed and read as a number brought to int32; delta is passed on as typed.
ImageSearchArgs ComposeImageSearch(const std::array<std::string_view, 4>& rangeEdits, std::string_view delta,
                                   std::string_view similarityText, std::string_view directionText) {
    ImageSearchArgs args;
    args.x1 = TruncateToInt32(TextToNumber(Trim(rangeEdits[0])));
    args.y1 = TruncateToInt32(TextToNumber(Trim(rangeEdits[1])));
    args.x2 = TruncateToInt32(TextToNumber(Trim(rangeEdits[2])));
    args.y2 = TruncateToInt32(TextToNumber(Trim(rangeEdits[3])));
    args.delta = delta;
    // Spaces typed around a number are no part of it: " 0.9" is 0.9, not 0.
    args.similarity = SimilarityOfText(similarityText);
    args.direction = TextToInt(Trim(directionText));
    return args;
}

std::string ImageSearchResultText(std::int32_t index, std::int32_t foundX, std::int32_t foundY) {
    return kResultIndexLabel + std::to_string(index) + kResultXLabel + std::to_string(foundX) +
           kResultYLabel + std::to_string(foundY);
}

// An empty name gives std::nullopt. A non-built-in dialect without an author line gives the empty
// text, and the page reports each case with its own message. Author templates also get the range
// split into numbers and the picture's centre offset.
std::optional<std::string> GenerateImageSearchCode(const ActiveCodeSettings& active,
                                                   std::string_view pictureName,
                                                   const ImageSearchSummary& summary, PictureSize pictureSize,
                                                   std::string_view entryName) {
    if (pictureName.empty()) return std::nullopt;
    if (!IsBuiltInDialect(active.dialect)) {
        if (!active.authorLine) return std::string();
        CodeLineValues values;
        values.kind = CodeKind::Picture;
        values.range = summary.range;
        const auto numbers = RangeNumbers(summary.range);
        values.x1 = numbers[0];
        values.y1 = numbers[1];
        values.x2 = numbers[2];
        values.y2 = numbers[3];
        values.picture = summary.picture;
        values.delta = summary.delta;
        values.similarity = summary.similarity;
        values.direction = summary.direction;
        values.name = entryName;
        const CentreOffset centre = PictureCentreOffset(pictureSize.width, pictureSize.height);
        values.centreX = centre.x;
        values.centreY = centre.y;
        return active.authorLine(active, values);
    }
    // Picture and delta are quoted, the rest are not: range 0,0,100,100, picture a.bmp, delta
    // 101010, similarity 0.9, direction 0 and result names x and y give
    // 0,0,100,100,"a.bmp","101010",0.9,0,x,y.
    std::string arguments;
    arguments.append(summary.range)
        .append(",\"")
        .append(summary.picture)
        .append("\",\"")
        .append(summary.delta)
        .append("\",")
        .append(summary.similarity)
        .append(",")
        .append(summary.direction)
        .append(",")
        .append(active.returnX)
        .append(",")
        .append(active.returnY);
    return BuildCodeLine(active, kFindPicPattern, arguments);
}
