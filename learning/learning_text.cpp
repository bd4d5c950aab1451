/*
 * Turns a learning result into the text of the result box, and works out the per-image unique
 * intervals that text reports. UniqueIntervalsOf runs on the learned points first. LearningMessage
 * then takes those intervals with the images and the left-out lines, picks one wording for the
 * outcome, and appends the left-out list.
 */
#include "learning/learning_text.h"

namespace {

std::string Quoted(const std::string& name) { return "「" + name + "」"; }

}  // namespace

// Builds one scheme from the points at similarity 1.0 and measures it on each positive's own frame
// and range. Entries for negatives stay default-constructed, and so does every entry when no
// scheme can be built from the points.
std::vector<SimilarityInterval> UniqueIntervalsOf(std::span<const SchemePoint> points,
                                                  std::span<const LearningImage> images) {
    std::vector<SimilarityInterval> intervals(images.size());
    const std::optional<MultiColourScheme> base = SchemeOfPoints(points, 1.0);
    if (!base) return intervals;
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].positive)
            intervals[i] = SchemeUniqueInterval(images[i].frame, images[i].range, *base).unique;
    }
    return intervals;
}

std::string LearningMessage(const LearningResult& result, std::span<const LearningImage> images,
                            std::span<const SimilarityInterval> intervals,
                            std::span<const std::string> leftOut) {
    std::string text;
    switch (result.outcome) {
        case LearningOutcome::NoPositive:
            text = kLearnNoPositiveMessage;
            break;
        case LearningOutcome::Stopped:
            text = kLearnStoppedMessage;
            break;
        case LearningOutcome::Unplaced:
            // conflictImage indexes the same images span that was learned from, so the name shown
            // is that image's full name.
            text = Quoted(images[result.conflictImage].name) +
                   "的目标框太靠近范围的边，放不下当前画面上的目标，颜色值未改动。";
            break;
        case LearningOutcome::Conflict:
            // The same image on both sides means an earlier place in search order on that positive
            // looks like its target; otherwise a positive and a negative cannot be told apart.
            if (result.conflictImage == result.conflictPositive) {
                text = std::to_string(kMaxLearnedPoints) + " 个点以内找不到合适的方案，颜色值未改动。\r\n" +
                       Quoted(images[result.conflictImage].name) +
                       "上，查找顺序在目标之前还有一处和目标一样的地方，没有一个点能把它们分开。";
            } else {
                text = std::to_string(kMaxLearnedPoints) +
                       " 个点以内找不到合适的方案，颜色值未改动。\r\n没有一个点能分开" +
                       Quoted(images[result.conflictPositive].name) + "（目标在此）和" +
                       Quoted(images[result.conflictImage].name) + "（目标不在）。";
            }
            break;
        case LearningOutcome::Learned: {
            size_t positives = 0;
            // A bool adds as 0 or 1, so five images with three positives report 3 here and 5 - 3 =
            // 2 negatives.
            for (const LearningImage& image : images) positives += image.positive;
            text = "已从 " + std::to_string(images.size()) + " 张图（" + std::to_string(positives) +
                   " 张目标在此，" + std::to_string(images.size() - positives) + " 张目标不在）选取 " +
                   std::to_string(result.points.size()) + " 个点，最大容差 " +
                   std::to_string(LargestTolerance(result.points)) + "。\r\n各图的唯一区间：";
            for (size_t i = 0; i < images.size(); ++i) {
                text += "\r\n" + images[i].name + "：";
                if (!images[i].positive) {
                    text += "目标不在，找不到";
                } else if (i < intervals.size() && intervals[i].any) {
                    text += StepText(intervals[i].low) + "–" + StepText(intervals[i].high);
                } else {
                    text += "无";
                }
            }
            break;
        }
    }
    // The left-out lines follow every outcome's text, after a blank line.
    if (!leftOut.empty()) {
        text += "\r\n\r\n以下图片没有用上：";
        for (const std::string& line : leftOut) text += "\r\n" + line;
    }
    return text;
}
