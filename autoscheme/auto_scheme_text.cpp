/*
 * Builds the texts shown after 智能取点 and turns a row's window-relative range text into screen
 * pixels. Similarity steps are integers in hundredths and print with two decimals, and the result
 * message picks its wording by the choice's outcome.
 */
#include "autoscheme/auto_scheme_text.h"

#include "colour/colour_table.h"
#include "platform/text_convert.h"

namespace {

// Whole part, a point, then the hundredths, with a zero added before a single-digit remainder: 78
// gives "0.78", 100 gives "1.00", 5 gives "0.05".
std::string StepText(int step) {
    const std::string hundredths = std::to_string(step % 100);
    return std::to_string(step / 100) + "." + (hundredths.size() < 2 ? "0" : "") + hundredths;
}

}  // namespace

std::optional<SearchRect> RowRangeOnScreen(std::string_view rangeText, int originLeft, int originTop) {
    const auto parts = SplitRangeText(rangeText);
    if (!parts) return std::nullopt;
    // Each of the four range numbers is shifted by the window corner: 10, 20, 110, 220 with origin
    // (300, 400) give the rectangle 310, 420, 410, 620.
    return SearchRect{TextToInt((*parts)[0]) + originLeft, TextToInt((*parts)[1]) + originTop,
                      TextToInt((*parts)[2]) + originLeft, TextToInt((*parts)[3]) + originTop};
}

std::string SimilarityIntervalText(const SimilarityInterval& interval) {
    if (!interval.any) return "无";
    return StepText(interval.low) + "–" + StepText(interval.high);
}

std::string AutoSchemeMessage(const AutoSchemeResult& result, const SimilarityInterval& unique) {
    switch (result.outcome) {
        case AutoSchemeOutcome::Unique:
            return "已智能选取 " + std::to_string(result.points.size()) +
                   " 个点，在范围内只匹配一次。\r\n唯一区间：" + SimilarityIntervalText(unique);
        case AutoSchemeOutcome::NotUnique:
            return "在当前相似度下，" + std::to_string(kMaxAutoSchemePoints) +
                   " 个点以内找不到只匹配一次的组合，颜色值未改动。\r\n找到的最好组合（" +
                   std::to_string(result.points.size()) + " 个点）还有 " +
                   std::to_string(result.otherMatches) + " 处其他匹配。";
        case AutoSchemeOutcome::NoUsablePixel:
            break;
    }
    // NoUsablePixel, and any value the switch does not name, get the no-pixel text.
    return kAutoSchemeNoPixelMessage;
}
