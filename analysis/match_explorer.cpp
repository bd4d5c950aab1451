/*
 * Does the explorer's work on one frame. It checks a target before analysis, turns similarity
 * texts into hundredth steps, and lists a frame's matches together with its unique interval. It
 * also renders a zoomed view with match marks and builds a test-image row that compares the first
 * match with that image's mark. Ranges are kept in script coordinates and shifted onto the frame
 * by the FramePlace origin, and positions are shifted back for display. Colour schemes are parsed
 * from their texts at the chosen step for listing, and at 1.0 for the interval.
 */
#include "analysis/match_explorer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/similarity_text.h"
#include "platform/text_convert.h"
#include "plugin/colour_pattern.h"

namespace {

constexpr char kNoPointsMessage[] = "这一行还没有颜色点，请先抓点再分析。";
constexpr char kNoRangeMessage[] = "这一行还没有范围，请先选取范围再分析。";
constexpr char kBadColoursMessage[] = "这一行的颜色值无法识别，请检查后再分析。";
constexpr char kNoPictureMessage[] = "还没有截图，请先截图再分析。";
constexpr char kBadRangeMessage[] = "范围不对：右下角要在左上角的右下方。";

constexpr uint32_t kMarkColour = 0xFF00FF;       // boxes and crosses: a colour UI frames seldom show
constexpr uint32_t kFirstMarkColour = 0x00C000;  // the first match, the one a search returns

// Script range to frame coordinates: a left edge of 500 with origin 400 becomes 100.
SearchRect RangeOnFrame(const ExplorerTarget& target, FramePlace place) {
    return {target.range.left - place.originX, target.range.top - place.originY,
            target.range.right - place.originX, target.range.bottom - place.originY};
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// An empty string means the target can be analysed. An inverted range is checked first, and its
// message depends on the target kind. Parsing at 1.0 only checks that the colour texts can be
// read.
std::string TargetProblem(const ExplorerTarget& target) {
    if (target.range.right < target.range.left || target.range.bottom < target.range.top) {
        return target.isPicture ? kBadRangeMessage : kNoRangeMessage;
    }
    if (target.isPicture) {
        return target.picture.width > 0 && target.picture.height > 0 ? "" : kNoPictureMessage;
    }
    if (target.firstColour.empty()) return kNoPointsMessage;
    if (!ParseMultiColour(target.firstColour, target.offsetColours, 1.0)) return kBadColoursMessage;
    return "";
}

// Rounds to hundredths, then clamps into 50..100: "0.456" becomes 46 and then 50, and "1.2"
// becomes 120 and then 100.
std::optional<int> StepOfText(std::string_view similarityText) {
    const std::optional<double> value = ReadSimilarity(similarityText);
    if (!value) return std::nullopt;
    return std::clamp(static_cast<int>(std::lround(*value * 100.0)), kLowestSimilarityStep,
                      kHighestSimilarityStep);
}

std::string StepNote(std::string_view similarityText, int step) {
    const std::optional<double> value = ReadSimilarity(similarityText);
    // Both as the search reads them, so "0.9" is step 90's own.
    if (!value || static_cast<float>(*value) == static_cast<float>(SimilarityOfStep(step))) return "";
    return "相似度 " + std::string(Trim(similarityText)) + " 按 " + StepText(step) + " 分析";
}

// Values below 0.50 after rounding are refused with a hint and a message. Values above 1.00 are
// not refused: "1.5" clamps to step 100.
EditedStep StepOfEdit(std::string_view text) {
    EditedStep edited;
    const std::optional<double> value = ReadSimilarity(text);
    if (!value) {
        edited.hint = "无法识别";
        edited.message = UnreadableSimilarityMessage(text);
    } else if (std::lround(*value * 100.0) < kLowestSimilarityStep) {
        edited.hint = "低于 0.50";
        edited.message = "相似度“" + std::string(text) + "”低于 0.50，匹配分析只在 0.50 到 1.00 之间。";
    } else {
        edited.step = StepOfText(text);
    }
    return edited;
}

std::string StepText(int step) { return Fixed(SimilarityOfStep(step), 2); }

// Two passes over the frame: the listing at the given step, then the interval over every step from
// 0.50 to 1.00.
FrameAnalysis AnalyseFrame(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step) {
    FrameAnalysis result = ListFrameMatches(target, frame, place, step);
    result.unique = FrameUniqueInterval(target, frame, place);
    return result;
}

FrameAnalysis ListFrameMatches(const ExplorerTarget& target, const PixelView& frame, FramePlace place,
                               int step) {
    FrameAnalysis result;
    const SearchRect rect = RangeOnFrame(target, place);
    MatchList listed;
    if (target.isPicture) {
        const Picture* list[] = {&target.picture};
        // The listing stops at kMostListedMatches, and tooMany records that it stopped.
        listed = ListPictureMatches(frame, rect, list, target.allowance, SimilarityOfStep(step),
                                    target.direction, kMostListedMatches);
    } else if (const auto scheme =
                   ParseMultiColour(target.firstColour, target.offsetColours, SimilarityOfStep(step))) {
        // A scheme that fails to parse leaves the list empty, the same as finding nothing.
        listed = ListSchemeMatches(frame, rect, *scheme, target.direction, kMostListedMatches);
    }
    result.matches = std::move(listed.matches);
    result.tooManyMatches = listed.tooMany;
    return result;
}

UniqueAnalysis FrameUniqueInterval(const ExplorerTarget& target, const PixelView& frame, FramePlace place) {
    const SearchRect rect = RangeOnFrame(target, place);
    if (target.isPicture) {
        const Picture* list[] = {&target.picture};
        return PictureUniqueInterval(frame, rect, list, target.allowance);
    }
    // The interval analysis widens allowances itself, so it takes the scheme as parsed at
    // similarity 1.
    const auto base = ParseMultiColour(target.firstColour, target.offsetColours, 1.0);
    return base ? SchemeUniqueInterval(frame, rect, *base) : UniqueAnalysis{};
}

// Runs the same single search that ListFrameMatches lists, with the same range and step, and keeps
// no result.
void SearchOnce(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step) {
    const SearchRect rect = RangeOnFrame(target, place);
    if (target.isPicture) {
        FindPicture(frame, rect, target.picture, target.allowance, SimilarityOfStep(step), target.direction);
        return;
    }
    if (const auto scheme =
            ParseMultiColour(target.firstColour, target.offsetColours, SimilarityOfStep(step))) {
        FindMultiColour(frame, rect, *scheme, target.direction);
    }
}

std::string MatchCountText(size_t count, bool tooMany) {
    // When the listing was cut off, the count is a lower bound, hence "超过".
    if (tooMany) return "匹配数：超过 " + std::to_string(count);
    return "匹配数：" + std::to_string(count);
}

std::string UniqueIntervalText(const SimilarityInterval& interval) {
    if (!interval.any) return "唯一区间：无";
    return "唯一区间：" + StepText(interval.low) + "–" + StepText(interval.high);
}

std::string VerdictText(size_t count, bool tooMany) {
    if (tooMany) return "不唯一，超过 " + std::to_string(count) + " 处";
    switch (VerdictOf(count)) {
        case Verdict::Unique:
            return "唯一";
        case Verdict::NotUnique:
            return "不唯一，共 " + std::to_string(count) + " 处";
        case Verdict::NotFound:
            break;
    }
    return "未找到";
}

std::string TimingText(double medianMs, double minMs, double maxMs) {
    return "耗时：" + Fixed(medianMs, 2) + " ms（最短 " + Fixed(minMs, 2) + "，最长 " + Fixed(maxMs, 2) +
           "）";
}

std::string MatchPositionText(const Match& match, FramePlace place) {
    return std::to_string(match.x + place.originX) + "," + std::to_string(match.y + place.originY);
}

std::string MatchScoreText(const Match& match) {
    // The small epsilon keeps a share that lands just under a whole percent through rounding
    // (89.9999… for 0.9) from showing one percent less.
    const int percent = static_cast<int>(std::floor(MatchShare(match) * 100.0 + 1e-9));
    return std::to_string(percent) + "%，色差 " + std::to_string(match.worstDifference);
}

Picture DrawMatches(const PixelView& frame, const std::vector<Match>& matches, const ExplorerTarget& target,
                    int zoom, int centreX, int centreY, int maxWidth, int maxHeight) {
    // A zoom below 1 is treated as 1, which shows the whole frame.
    zoom = std::max(1, zoom);
    // The part of the frame shown.
    int width = frame.width, height = frame.height, left = 0, top = 0;
    // Zoomed, the view is the largest window of frame pixels that fits maxWidth × maxHeight once
    // enlarged, centred on the given point and clamped to the frame. A 1920 × 1080 frame at zoom 4
    // with room 480 × 300 shows 120 × 75 pixels. A centre of (10,500) gives left 0 and top 463.
    if (zoom > 1) {
        width = std::min(frame.width, std::max(1, maxWidth / zoom));
        height = std::min(frame.height, std::max(1, maxHeight / zoom));
        left = std::clamp(centreX - width / 2, 0, frame.width - width);
        top = std::clamp(centreY - height / 2, 0, frame.height - height);
    }
    Picture out{width * zoom, height * zoom, {}};
    // An empty frame yields an empty Picture, even though the output size was computed above.
    if (width <= 0 || height <= 0) return Picture{};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Nearest-neighbour enlargement: each frame pixel becomes a zoom × zoom block, with
            // the top byte masked off.
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                frame.pixels[static_cast<size_t>(top + y / zoom) * frame.stride + left + x / zoom] & 0xFFFFFF;
        }
    }
    // Writes outside the output are dropped, so marks for matches partly out of view are clipped.
    auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < out.width && y < out.height)
            out.pixels[static_cast<size_t>(y) * out.width + x] = colour;
    };
    // Frame pixel rectangle [x0, x1) × [y0, y1) outlined in output pixels.
    auto box = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
        // The outline runs one output pixel outside the region on the top and left, and on the
        // first pixel past it on the right and bottom, so it never covers matched pixels. At zoom
        // 2 with x0 5, x1 8 and left 0, the lines are at 9 and 16 around pixels 10..15.
        const int ox0 = (x0 - left) * zoom - 1, oy0 = (y0 - top) * zoom - 1;
        const int ox1 = (x1 - left) * zoom, oy1 = (y1 - top) * zoom;
        for (int x = ox0; x <= ox1; ++x) {
            put(x, oy0, colour);
            put(x, oy1, colour);
        }
        for (int y = oy0; y <= oy1; ++y) {
            put(ox0, y, colour);
            put(ox1, y, colour);
        }
    };
    // Drawn in reverse, so the first match, the one a search returns, is painted last, in green,
    // on top of any overlapping marks.
    for (size_t i = matches.size(); i-- > 0;) {
        const Match& m = matches[i];
        const uint32_t colour = i == 0 ? kFirstMarkColour : kMarkColour;
        if (target.isPicture) {
            box(m.x, m.y, m.x + target.picture.width, m.y + target.picture.height, colour);
        } else {
            // The centre of the match pixel's zoomed block.
            const int cx = (m.x - left) * zoom + zoom / 2, cy = (m.y - top) * zoom + zoom / 2;
            const int arm = std::max(4, zoom * 2);
            for (int d = -arm; d <= arm; ++d) {
                // The gap around the centre is zoom / 2 wide on each side. At zoom 4, offsets up
                // to 2 are skipped, while the arms reach 8.
                if (std::abs(d) * 2 <= zoom) continue;  // keep the point itself visible
                put(cx + d, cy, colour);
                put(cx, cy + d, colour);
            }
        }
    }
    return out;
}

TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name,
                             const std::optional<Picture>& image, FramePlace place, int step,
                             const ImageMark& mark) {
    return RunTestImage(target, name, image ? &*image : nullptr, place, step, mark);
}

TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name, const Picture* image,
                             FramePlace place, int step, const ImageMark& mark) {
    // A null image leaves the row marked unreadable, with only the name and the mark text filled
    // in.
    TestImageResult row{std::string(name), kUnreadableImage, "", "", MarkText(mark), "", std::nullopt};
    if (image == nullptr) return row;
    const FrameAnalysis analysis = AnalyseFrame(target, ViewOf(*image), place, step);
    row.count = (analysis.tooManyMatches ? ">" : "") + std::to_string(analysis.matches.size());
    if (!analysis.matches.empty()) {
        // Shifted back to script coordinates, the same space as the mark's box, before
        // OutcomeOfMark compares them.
        row.firstFound = ScriptPoint{analysis.matches.front().x + place.originX,
                                     analysis.matches.front().y + place.originY};
    }
    row.outcome = OutcomeText(OutcomeOfMark(mark, row.firstFound));
    if (analysis.matches.empty()) {
        // A range beyond the image's edges is searched only where they overlap.
        const SearchRect rect = RangeOnFrame(target, place);
        // The out-of-image note is given only when nothing was found, since an overlapping part
        // may still hold the target.
        if (rect.left < 0 || rect.top < 0 || rect.right >= image->width || rect.bottom >= image->height) {
            row.first = "范围超出图片（" + std::to_string(image->width) + " × " +
                        std::to_string(image->height) + "）";
        }
        return row;
    }
    row.first = MatchPositionText(analysis.matches.front(), place);
    // Best by match share. Equal shares prefer the smaller worst colour difference.
    const auto best = std::max_element(
        analysis.matches.begin(), analysis.matches.end(), [](const Match& a, const Match& b) {
            return MatchShare(a) < MatchShare(b) ||
                   (MatchShare(a) == MatchShare(b) && a.worstDifference > b.worstDifference);
        });
    row.best = MatchScoreText(*best);
    return row;
}

TestImage CapturedImage(std::string name, Picture frame, FramePlace place) {
    TestImage image;
    image.name = std::move(name);
    // Captured frames carry their picture and place with them.
    image.picture = std::make_shared<const Picture>(std::move(frame));
    image.place = place;
    return image;
}

TestImage AddedFile(std::string path) {
    TestImage image;
    image.name = std::move(path);
    image.isFile = true;
    // Files are added without a picture and unchecked.
    image.checked = false;
    return image;
}

std::string ImageSizeProblem(std::string_view name, uint64_t width, uint64_t height) {
    // The arithmetic is done in 64 bits, so large declared sizes cannot overflow. The size in
    // megabytes is rounded to the nearest whole: 5000 × 4000 × 4 bytes is about 76.3, reported as
    // 76.
    if (width <= kMaxImageSide && height <= kMaxImageSide && width * height * 4 <= kMaxImageBytes) return "";
    const uint64_t megabytes = (width * height * 4 + (uint64_t{1} << 19)) >> 20;
    return "图片太大：" + std::string(name) + "（" + std::to_string(width) + " × " + std::to_string(height) +
           " 像素，解码后约 " + std::to_string(megabytes) + " MB）。只读取每边不超过 " +
           std::to_string(kMaxImageSide) + " 像素、解码后不超过 " + std::to_string(kMaxImageBytes >> 20) +
           " MB 的图片。";
}

std::string OutOfMemoryText(std::string_view what) { return "内存不足，" + std::string(what) + "没有完成。"; }

// Reads only the declared size from the first bytes of a PNG or BMP file, before any decoding. The
// reads reach offset 25, and anything not recognised returns nothing.
std::optional<ImageSize> DeclaredImageSize(std::string_view head) {
    if (head.size() < kImageHeadBytes) return std::nullopt;
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(head[at])); };
    // PNG: the signature, then the IHDR chunk's length and type, then the
    // width and height, big-endian.
    if (head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        // The 8-byte signature is followed by the chunk length at 8 and the type at 12, then the
        // width at 16 and the height at 20.
        if (head.substr(12, 4) != "IHDR") return std::nullopt;
        auto big = [&](size_t at) {
            return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
        };
        return ImageSize{big(16), big(20)};
    }
    if (head[0] != 'B' || head[1] != 'M') return std::nullopt;
    auto u16 = [&](size_t at) { return byte(at) | (byte(at + 1) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    const uint32_t headerSize = u32(14);
    // A 12-byte header holds 16-bit dimensions at 18 and 20. Larger headers hold signed 32-bit
    // ones, where a negative height marks a top-down bitmap, so absolute values are taken.
    if (headerSize == 12) return ImageSize{u16(18), u16(20)};
    if (headerSize < 40) return std::nullopt;
    const int64_t width = static_cast<int32_t>(u32(18));
    const int64_t height = static_cast<int32_t>(u32(22));
    return ImageSize{static_cast<uint64_t>(width < 0 ? -width : width),
                     static_cast<uint64_t>(height < 0 ? -height : height)};
}

// The status goes in parentheses first, then the computing mark is appended, so "匹配数：3" can become
// "匹配数：3（status）" followed by the mark.
std::string Marked(std::string text, bool computing, std::string_view status) {
    if (!status.empty()) text += "（" + std::string(status) + "）";
    if (computing) text += kComputingMark;
    return text;
}

std::vector<std::vector<std::string>> MatchListRows(const std::vector<Match>& matches, FramePlace place,
                                                    bool moreNotListed) {
    std::vector<std::vector<std::string>> rows;
    // Rows are numbered from 1, up to kListedMatches of them.
    for (size_t i = 0; i < matches.size() && i < kListedMatches; ++i) {
        rows.push_back(
            {std::to_string(i + 1), MatchPositionText(matches[i], place), MatchScoreText(matches[i])});
    }
    // A list longer than shown says how many are hidden. Otherwise moreNotListed marks matches
    // that the listing itself never returned.
    if (matches.size() > kListedMatches) {
        rows.push_back({"…", "另有 " + std::to_string(matches.size() - kListedMatches) + " 处未列出", ""});
    } else if (moreNotListed) {
        rows.push_back({"…", "更多匹配未列出", ""});
    }
    return rows;
}
