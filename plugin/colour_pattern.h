// Colour texts of the automation component: "RRGGBB" and "RRGGBB-DRDGDB"
// (hexadecimal, any case), alternatives joined by "|", offset items
// "dx|dy|colour[|colour…]" joined by ",". Parsing never throws; a malformed
// text yields std::nullopt, which callers turn into "found nothing".
#pragma once

#include <optional>
#include <string_view>

#include "search/colour_match.h"

// Offsets further than this from the first point are rejected as malformed,
// which keeps every position sum far from integer overflow.
inline constexpr int kMaxColourOffset = 1 << 20;

// `first`: one colour or alternatives joined by "|". `offsets`: items joined
// by ","; empty items are skipped, so an empty text means the first colour
// alone. `similarity` is clamped to 0…1 and widens every allowance by
// round(255 × (1 − similarity)) (halves up, forgiving
// single-precision error), capped at 255; NaN is malformed.
std::optional<MultiColourScheme> ParseMultiColour(std::string_view first, std::string_view offsets,
                                                  double similarity);

// Picture search allowance "DRDGDB" (six hexadecimal digits). An empty text
// means an exact match.
std::optional<ColourAllowance> ParseAllowance(std::string_view deltaText);
