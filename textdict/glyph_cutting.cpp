/*
 * Cuts a binarised image into glyph rectangles by projection. Rows that hold text are grouped into
 * lines; then, using only each line's rows, columns that hold text are grouped into pieces, and
 * each piece is trimmed to its ink. The editing helpers change the piece list in place. Join and
 * cut re-sort it with SortReadingOrder, so the indexes of other pieces can move, while trim and
 * remove keep the order. PieceLabels splits the typed labels, which pair with the pieces by index,
 * and LabelCountProblem reports a count that does not match.
 */
#include "textdict/glyph_cutting.h"

#include <algorithm>

namespace {

// Tests the half-open column range [left, right) of row y.
bool RowHasText(const BitImage& image, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (TextAt(image, x, y)) return true;
    return false;
}

// Tests the half-open row range [top, bottom) of column x.
bool ColumnHasText(const BitImage& image, int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        if (TextAt(image, x, y)) return true;
    return false;
}

// Runs of indexes in [0, count) where `has` holds, parted by at least `gap`
// indexes where it does not; shorter gaps stay inside a run.
template <typename Has>
std::vector<std::pair<int, int>> Runs(int count, int gap, Has has) {
    // With count 8, gap 2 and text at 0, 1, 4, 5 and 7, the run [0,2) closes at index 4 (two empty
    // indexes), while the single empty index 6 stays inside, giving [0,2) and [4,8). No full index
    // at all gives no runs.
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    int lastFull = -1;
    for (int i = 0; i < count; ++i) {
        if (!has(i)) continue;
        // A run closes only when the next full index arrives, and its end is always the last full
        // index plus 1, so trailing empty indexes never belong to a run.
        if (start >= 0 && i - lastFull - 1 >= gap) {
            runs.emplace_back(start, lastFull + 1);
            start = -1;
        }
        if (start < 0) start = i;
        lastFull = i;
    }
    if (start >= 0) runs.emplace_back(start, lastFull + 1);
    return runs;
}

// The overlap is strict on half-open row ranges, so a piece that starts on the row where another
// ends is on a new line.
bool SameLine(const PieceRect& a, const PieceRect& b) { return a.top < b.Bottom() && b.top < a.Bottom(); }

// Advances over a UTF-8 character starting at text[i].
size_t CharLength(std::string_view text, size_t i) {
    // The length comes from the lead byte alone, and the min keeps a sequence cut short at the end
    // of the text from reading past it.
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - i);
}

}  // namespace

// Any point outside the image is false, so callers may probe beyond the edges.
bool TextAt(const BitImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    return image.bits[static_cast<size_t>(y) * image.width + x] != 0;
}

std::vector<PieceRect> CutPieces(const BitImage& image, CutGaps gaps) {
    std::vector<PieceRect> pieces;
    // Gaps are clamped to 1..kMaxGap. With a gap of 1, a single empty row already parts two lines.
    const int rowGap = std::clamp(gaps.rows, 1, kMaxGap);
    const int columnGap = std::clamp(gaps.columns, 1, kMaxGap);
    const auto lines =
        Runs(image.height, rowGap, [&](int y) { return RowHasText(image, y, 0, image.width); });
    for (const auto& line : lines) {
        // Named copies: a lambda may not capture structured bindings in every compiler the fuzz build uses.
        const int top = line.first;
        const int bottom = line.second;
        // Columns are tested only over this line's rows, so ink from other lines cannot join two
        // glyphs of this one.
        const auto columns =
            Runs(image.width, columnGap, [&](int x) { return ColumnHasText(image, x, top, bottom); });
        for (const auto& [left, right] : columns) {
            // Trimming also shrinks the top and bottom, because a line's band can be taller than
            // any single glyph in it.
            const PieceRect piece = TrimRect(image, {left, top, right - left, bottom - top});
            if (piece.width > 0) pieces.push_back(piece);
        }
    }
    return pieces;
}

PieceRect TrimRect(const BitImage& image, PieceRect rect) {
    // The bounds start inverted, right at the left edge and bottom at the top, so the first ink
    // pixel sets all four. With no ink, right stays at or below left.
    int left = rect.Right(), right = rect.left, top = rect.Bottom(), bottom = rect.top;
    for (int y = rect.top; y < rect.Bottom(); ++y) {
        for (int x = rect.left; x < rect.Right(); ++x) {
            if (!TextAt(image, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    // An empty rectangle keeps its origin and gets width and height 0.
    if (right <= left) return {rect.left, rect.top, 0, 0};
    return {left, top, right - left, bottom - top};
}

// Pieces can overlap after a join, and then the first one in list order wins.
int PieceAt(const std::vector<PieceRect>& pieces, int x, int y) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PieceRect& p = pieces[i];
        if (x >= p.left && x < p.Right() && y >= p.top && y < p.Bottom()) return static_cast<int>(i);
    }
    return -1;
}

// The joint rectangle is not trimmed, so it can take in ink between the two pieces. After the
// sort, the joined piece need not stay at `index`.
bool JoinWithNext(std::vector<PieceRect>& pieces, int index) {
    if (index < 0 || index + 1 >= static_cast<int>(pieces.size())) return false;
    const PieceRect a = pieces[index];
    const PieceRect b = pieces[index + 1];
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    pieces[index] = {left, top, std::max(a.Right(), b.Right()) - left,
                     std::max(a.Bottom(), b.Bottom()) - top};
    pieces.erase(pieces.begin() + index + 1);
    SortReadingOrder(pieces);
    return true;
}

bool CutAtColumn(const BitImage& image, std::vector<PieceRect>& pieces, int index, int x) {
    if (index < 0 || index >= static_cast<int>(pieces.size())) return false;
    const PieceRect whole = pieces[index];
    // A strictly inside x gives both halves a width of at least 1 before trimming.
    if (x <= whole.left || x >= whole.Right()) return false;
    const PieceRect left = TrimRect(image, {whole.left, whole.top, x - whole.left, whole.height});
    const PieceRect right = TrimRect(image, {x, whole.top, whole.Right() - x, whole.height});
    pieces.erase(pieces.begin() + index);
    // Right is inserted first and left then goes in at the same index, so left ends up before
    // right. The sort decides the final order.
    if (right.width > 0) pieces.insert(pieces.begin() + index, right);
    if (left.width > 0) pieces.insert(pieces.begin() + index, left);
    SortReadingOrder(pieces);
    return true;
}

void TrimPiece(const BitImage& image, std::vector<PieceRect>& pieces, int index) {
    if (index < 0 || index >= static_cast<int>(pieces.size())) return;
    const PieceRect trimmed = TrimRect(image, pieces[index]);
    // Erasing moves every later piece down one index.
    if (trimmed.width == 0) {
        pieces.erase(pieces.begin() + index);
    } else {
        pieces[index] = trimmed;
    }
}

void RemovePiece(std::vector<PieceRect>& pieces, int index) {
    if (index >= 0 && index < static_cast<int>(pieces.size())) pieces.erase(pieces.begin() + index);
}

// A line's band grows with each piece it takes, so one line can gather pieces that do not overlap
// each other: pieces on rows 0–10 and 8–20 widen the band to 0–20, and a third on rows 15–25 then
// joins it too.
void SortReadingOrder(std::vector<PieceRect>& pieces) {
    // Lines first: a piece joins the line of the first earlier piece (by
    // top) it overlaps vertically.
    std::vector<PieceRect> byTop = pieces;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [](const PieceRect& a, const PieceRect& b) { return a.top < b.top; });
    std::vector<std::vector<PieceRect>> lines;
    std::vector<PieceRect> lineBands;
    for (const PieceRect& piece : byTop) {
        size_t line = 0;
        while (line < lineBands.size() && !SameLine(lineBands[line], piece)) ++line;
        if (line == lineBands.size()) {
            lines.emplace_back();
            lineBands.push_back(piece);
        }
        PieceRect& band = lineBands[line];
        const int top = std::min(band.top, piece.top);
        const int bottom = std::max(band.Bottom(), piece.Bottom());
        band.top = top;
        band.height = bottom - top;
        lines[line].push_back(piece);
    }
    // Lines come out in the order they were created, which is by the smallest top, because byTop
    // is sorted by top.
    pieces.clear();
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PieceRect& a, const PieceRect& b) { return a.left < b.left; });
        pieces.insert(pieces.end(), line.begin(), line.end());
    }
}

std::vector<std::string> PieceLabels(std::string_view typed) {
    // Carriage returns and line feeds are dropped everywhere. Without any space, each UTF-8
    // character is one label, so "十二" gives two labels. With spaces, runs of spaces collapse: "1 2
    // 十二" gives "1", "2" and "十二".
    constexpr std::string_view kWideSpace = "\xE3\x80\x80";  // U+3000
    std::vector<std::string> labels;
    const bool byWords = typed.find(' ') != std::string_view::npos ||
                         typed.find('\t') != std::string_view::npos ||
                         typed.find(kWideSpace) != std::string_view::npos;
    std::string word;
    for (size_t i = 0; i < typed.size();) {
        const size_t length = CharLength(typed, i);
        const std::string_view c = typed.substr(i, length);
        i += length;
        if (c == "\r" || c == "\n") continue;
        const bool space = c == " " || c == "\t" || c == kWideSpace;
        if (!byWords) {
            labels.emplace_back(c);
        } else if (space) {
            if (!word.empty()) labels.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) labels.push_back(std::move(word));
    return labels;
}

// An empty result means the counts pair up. Having no pieces is reported before having no labels.
std::string LabelCountProblem(size_t labels, size_t pieces) {
    if (pieces == 0) return "范围内没有切出字块，请先选颜色，或调整间隔。";
    if (labels == 0) return "请在“字符”中按顺序输入各字块的文字。";
    if (labels == pieces) return {};
    return "“字符”有 " + std::to_string(labels) + " 个，切出的字块有 " + std::to_string(pieces) +
           " 块，数目不同。可合并、切开或删除字块，一块多字时用空格分开。";
}
