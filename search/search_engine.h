// Colour and picture search of the automation component on a plain pixel
// buffer. Callers hand in a view of 0x00RRGGBB pixels (the layout of a
// top-down 32-bit DIB, so GetDIBits output fits as it is), an inclusive
// rectangle, a parsed scheme or picture and a direction, and get one found
// position back. search_reference.h holds the same searches written as plainly
// as possible; both must find the same position for every input.
//
// Directions and candidate regions: scan_order.h. How the searches stay fast
// without changing what they find, one concern a file in this folder:
// - scan_order: every search is a walk over rows of candidate positions. A
//   "row finder" answers "the first position in this row segment, from this
//   end, that matches", and the walk asks it in the order of the direction.
// - thread_split: long searches split their candidate region across cores.
// - multi_colour_search and anchor_walk: multi-point colours, and pictures
//   at full similarity, anchor on their rarest point (frame_sample); a vector
//   loop skips the positions whose anchor pixel does not match, and the few
//   left are checked point by point, rarest first (colour_bounds).
// - colour_mask_rows: multi-point colours whose first colour covers much of
//   the frame, searched 64 positions at a time on match bits of the rows.
// - picture_search: the choice between the picture strategies, by named
//   cost estimates; picture_points orders a picture's pixels.
// - picture_miss_count: below similarity 1, misses counted for a block of
//   positions at once.
// - picture_flat_areas: below similarity 1, pictures of one-colour
//   rectangles counted by rectangle from tables of running sums.
// - picture_exact_hash: exact searches by rolling hashes.
// - failing_points: the points that end long exact checks, learned and
//   checked first.
// - kernels_sse2, kernels_avx2: the vector loops, one file per instruction
//   set (vector_use says which may run).
// - all_matches: every match rather than the first, in one pass of the
//   same row finders (thread_split's Collect… functions).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "search/colour_match.h"

// Pixels 0x00RRGGBB (the top byte is ignored), rows top-down, `stride` pixels
// from one row to the next.
struct PixelView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Inclusive of both corners. Searches clip it to the view; a rectangle with
// right < left or bottom < top (before or after clipping) is empty and finds
// nothing.
struct SearchRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

struct FoundPoint {
    bool found = false;
    int x = -1;
    int y = -1;
};

// A decoded picture, rows top-down, 0x00RRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct FoundPicture {
    int index = -1;  // position in the list given, −1 when none was found
    int x = -1;
    int y = -1;
};

inline constexpr int kDirectionCount = 9;

PixelView ViewOf(const Picture& picture);

// The rectangle clipped to the view; empty (right < left) when nothing is left.
SearchRect ClipToView(const PixelView& view, SearchRect rect);

// The first position in scan order whose pixel matches the first colour and
// each of whose offset points lies inside the rectangle and matches its colour.
FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction);

// Transparency: when the four corner pixels of a picture are equal, pixels of
// that colour are not compared, unless every pixel has that colour (a flat
// patch, e.g. a 1×1 picture), in which case all pixels are compared. A
// position matches when at least RequiredMatches(similarity, n) of the n
// compared pixels lie within `allowance` of the screen pixel under them. The
// position is the picture's top-left corner.
FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction);

// Tries the pictures in order (null entries, files that could not be read, are
// skipped) and returns the index of the first one found and its position.
FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                            ColourAllowance allowance, double similarity, int direction);

// The number of matching pixels out of `compared` that a similarity asks for:
// ceil(s × compared) with s clamped to 0…1, where a product that exceeds a
// whole number by at most a millionth of `compared` (and under ½) counts as
// that number: single-precision similarities are then taken as meant (0.8f of
// 100 asks for 80, not 81). A NaN similarity asks for compared + 1, so
// nothing matches.
int64_t RequiredMatches(double similarity, int64_t compared);

// Whether the searches may use the processor's vector instructions (SSE2,
// and AVX2 where the processor has it); on by default. Switched off, every
// search takes its plain path, the one a build without vector instructions
// runs, so tests can hold that path against the reference too. Affects
// searches that start after the call.
void SetSearchVectorsEnabled(bool enabled);
bool SearchVectorsEnabled();
