// Colour texts of the automation component: "RRGGBB" and "RRGGBB-DRDGDB"
// (hexadecimal, any case), alternatives joined by "|", offset items
// "dx|dy|colour[|colour…]" joined by ",". Parsing never throws; a malformed
// text yields std::nullopt, which callers turn into "found nothing".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Largest difference allowed per channel (0…255) between a wanted colour and
// a pixel.
struct ColourAllowance {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// One wanted colour, 0x00RRGGBB, with its allowance already widened by the
// similarity. A pixel matches when every channel differs by at most its
// allowance.
struct ColourTerm {
    uint32_t colour = 0;
    ColourAllowance allowance;
};

// A colour that may be any of several alternatives (never empty once parsed).
struct ColourChoice {
    std::vector<ColourTerm> alternatives;
};

// A point of a multi-point scheme, relative to the first colour's position.
struct OffsetColour {
    int dx = 0;
    int dy = 0;
    ColourChoice colour;
};

struct MultiColourScheme {
    ColourChoice first;
    std::vector<OffsetColour> offsets;
};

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

// How far a similarity widens every allowance of a multi-point scheme:
// round(255 × (1 − similarity)) with the similarity clamped to 0…1 (NaN: 0).
int SimilarityWidening(double similarity);

// Picture search allowance "DRDGDB" (six hexadecimal digits). An empty text
// means an exact match.
std::optional<ColourAllowance> ParseAllowance(std::string_view deltaText);

// Whether `pixel` (0x00RRGGBB; the top byte is ignored) lies within `allowance`
// of `colour`.
bool ColourMatches(uint32_t pixel, uint32_t colour, const ColourAllowance& allowance);
bool ChoiceMatches(uint32_t pixel, const ColourChoice& choice);
