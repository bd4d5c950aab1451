#include "analysis/match_explorer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text_convert.h"
#include "plugin/colour_spec.h"

namespace {

constexpr char kNoPointsMessage[] = "这一行还没有颜色点，请先抓点再分析。";
constexpr char kNoRangeMessage[] = "这一行还没有范围，请先选取范围再分析。";
constexpr char kBadColoursMessage[] = "这一行的颜色值无法识别，请检查后再分析。";
constexpr char kNoPictureMessage[] = "还没有截图，请先截图再分析。";
constexpr char kBadRangeMessage[] = "范围不对：右下角要在左上角的右下方。";

constexpr uint32_t kMarkColour = 0xFF00FF; // boxes and crosses: a colour UI frames seldom show
constexpr uint32_t kFirstMarkColour = 0x00C000; // the first match, the one a search returns

SearchRect RangeOnFrame(const ExplorerTarget& target, FramePlace place) {
    return {target.range.left - place.originX, target.range.top - place.originY, target.range.right - place.originX,
            target.range.bottom - place.originY};
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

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

int StepOfText(std::string_view similarityText) {
    // Read as the similarity the search itself reads from the text.
    const double value = TextToFloat(similarityText);
    if (std::isnan(value)) return 90;
    return std::clamp(static_cast<int>(std::lround(value * 100.0)), kLowestSimilarityStep, kHighestSimilarityStep);
}

std::string StepText(int step) { return Fixed(SimilarityOfStep(step), 2); }

FrameAnalysis AnalyseFrame(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step) {
    FrameAnalysis result;
    const SearchRect rect = RangeOnFrame(target, place);
    if (target.isPicture) {
        const Picture* list[] = {&target.picture};
        result.matches =
            EnumeratePictureMatches(frame, rect, list, target.allowance, SimilarityOfStep(step), target.direction);
        result.unique = PictureUniqueInterval(frame, rect, list, target.allowance);
        return result;
    }
    const auto scheme = ParseMultiColour(target.firstColour, target.offsetColours, SimilarityOfStep(step));
    const auto base = ParseMultiColour(target.firstColour, target.offsetColours, 1.0);
    if (!scheme || !base) return result;
    result.matches = EnumerateSchemeMatches(frame, rect, *scheme, target.direction);
    result.unique = SchemeUniqueInterval(frame, rect, *base);
    return result;
}

void SearchOnce(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step) {
    const SearchRect rect = RangeOnFrame(target, place);
    if (target.isPicture) {
        FindPicture(frame, rect, target.picture, target.allowance, SimilarityOfStep(step), target.direction);
        return;
    }
    if (const auto scheme = ParseMultiColour(target.firstColour, target.offsetColours, SimilarityOfStep(step))) {
        FindMultiColour(frame, rect, *scheme, target.direction);
    }
}

std::string MatchCountText(size_t count) { return "匹配数：" + std::to_string(count); }

std::string UniqueIntervalText(const SimilarityInterval& interval) {
    if (!interval.any) return "唯一区间：无";
    return "唯一区间：" + StepText(interval.low) + "–" + StepText(interval.high);
}

std::string VerdictText(size_t count) {
    switch (VerdictOf(count)) {
    case Verdict::Unique: return "唯一";
    case Verdict::NotUnique: return "不唯一，共 " + std::to_string(count) + " 处";
    case Verdict::NotFound: break;
    }
    return "未找到";
}

std::string TimingText(double medianMs, double minMs, double maxMs) {
    return "耗时：" + Fixed(medianMs, 2) + " ms（最短 " + Fixed(minMs, 2) + "，最长 " + Fixed(maxMs, 2) + "）";
}

std::string MatchPositionText(const Match& match, FramePlace place) {
    return std::to_string(match.x + place.originX) + "," + std::to_string(match.y + place.originY);
}

std::string MatchScoreText(const Match& match) {
    const int percent = static_cast<int>(std::floor(MatchShare(match) * 100.0 + 1e-9));
    return std::to_string(percent) + "%，色差 " + std::to_string(match.worstDifference);
}

Picture DrawMatches(const PixelView& frame, const std::vector<Match>& matches, const ExplorerTarget& target,
                    int zoom, int centreX, int centreY, int maxWidth, int maxHeight) {
    zoom = std::max(1, zoom);
    // The part of the frame shown.
    int width = frame.width, height = frame.height, left = 0, top = 0;
    if (zoom > 1) {
        width = std::min(frame.width, std::max(1, maxWidth / zoom));
        height = std::min(frame.height, std::max(1, maxHeight / zoom));
        left = std::clamp(centreX - width / 2, 0, frame.width - width);
        top = std::clamp(centreY - height / 2, 0, frame.height - height);
    }
    Picture out{width * zoom, height * zoom, {}};
    if (width <= 0 || height <= 0) return Picture{};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                frame.pixels[static_cast<size_t>(top + y / zoom) * frame.stride + left + x / zoom] & 0xFFFFFF;
        }
    }
    auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < out.width && y < out.height) out.pixels[static_cast<size_t>(y) * out.width + x] = colour;
    };
    // Frame pixel rectangle [x0, x1) × [y0, y1) outlined in output pixels.
    auto box = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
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
    for (size_t i = matches.size(); i-- > 0;) {
        const Match& m = matches[i];
        const uint32_t colour = i == 0 ? kFirstMarkColour : kMarkColour;
        if (target.isPicture) {
            box(m.x, m.y, m.x + target.picture.width, m.y + target.picture.height, colour);
        } else {
            const int cx = (m.x - left) * zoom + zoom / 2, cy = (m.y - top) * zoom + zoom / 2;
            const int arm = std::max(4, zoom * 2);
            for (int d = -arm; d <= arm; ++d) {
                if (std::abs(d) * 2 <= zoom) continue; // keep the point itself visible
                put(cx + d, cy, colour);
                put(cx, cy + d, colour);
            }
        }
    }
    return out;
}

TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name, const std::optional<Picture>& image,
                             FramePlace place, int step, const ImageMark& mark) {
    TestImageResult row{std::string(name), kUnreadableImage, "", "", MarkText(mark), "", std::nullopt};
    if (!image) return row;
    const FrameAnalysis analysis = AnalyseFrame(target, ViewOf(*image), place, step);
    row.count = std::to_string(analysis.matches.size());
    if (!analysis.matches.empty()) {
        row.firstFound = ScriptPoint{analysis.matches.front().x + place.originX, analysis.matches.front().y + place.originY};
    }
    row.outcome = OutcomeText(OutcomeOfMark(mark, row.firstFound));
    if (analysis.matches.empty()) return row;
    row.first = MatchPositionText(analysis.matches.front(), place);
    const auto best = std::max_element(analysis.matches.begin(), analysis.matches.end(), [](const Match& a, const Match& b) {
        return MatchShare(a) < MatchShare(b) || (MatchShare(a) == MatchShare(b) && a.worstDifference > b.worstDifference);
    });
    row.best = MatchScoreText(*best);
    return row;
}
