// Cutting the binarised range of the window "字库" into glyph pieces, and the
// author's corrections: join neighbours, cut a piece at a column, trim,
// remove. Pieces are rectangles in the binarised image's coordinates, kept
// in reading order (line by line from the top, each line from the left);
// what a piece holds is the image's text pixels inside its rectangle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/bit_image.h"

struct PieceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }  // exclusive
    int Bottom() const { return top + height; }
    friend bool operator==(const PieceRect&, const PieceRect&) = default;
};

// How many empty rows part two lines, and how many empty columns part two
// glyphs on a line. Fewer empty ones in between keep the two together: a
// glyph with an empty row inside (三) stays one line when its gap is
// narrower than the line gap.
struct CutGaps {
    int columns = 1;
    int rows = 2;
};
inline constexpr int kMaxGap = 99;

bool TextAt(const BitImage& image, int x, int y);

// The pieces of `image` in reading order, each trimmed to its text pixels.
std::vector<PieceRect> CutPieces(const BitImage& image, CutGaps gaps);

// `rect` shrunk to the text pixels inside it (empty: width 0).
PieceRect TrimRect(const BitImage& image, PieceRect rect);

// The piece under the image pixel (x, y), or -1.
int PieceAt(const std::vector<PieceRect>& pieces, int x, int y);

// Piece `index` and the next one become one piece (their joint rectangle).
// False when there is no next one.
bool JoinWithNext(std::vector<PieceRect>& pieces, int index);
// Piece `index` cut before column x (an image column strictly inside it):
// the two parts, each trimmed, stand in its place; a part without text
// pixels is dropped. False when x is not inside the piece.
bool CutAtColumn(const BitImage& image, std::vector<PieceRect>& pieces, int index, int x);
// Piece `index` shrunk to its text pixels; removed when it holds none.
void TrimPiece(const BitImage& image, std::vector<PieceRect>& pieces, int index);
void RemovePiece(std::vector<PieceRect>& pieces, int index);
// Back into reading order after a change: by line (pieces overlapping
// vertically share one), then from the left.
void SortReadingOrder(std::vector<PieceRect>& pieces);

// The labels typed in "字符", one per piece in reading order: with a space
// (or a full-width one) anywhere, the words between spaces, so a piece can
// carry several characters ("1 2 十二"); otherwise one character each.
std::vector<std::string> PieceLabels(std::string_view typed);

// What "加入字库" says when labels and pieces do not pair up, or empty.
std::string LabelCountProblem(size_t labels, size_t pieces);
