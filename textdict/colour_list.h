// The colour list of the window "字库": the colours the author clicked on the
// enlarged range, each with its tolerance, and the switch that makes them
// describe the background. The list is the parsed colour format itself, so
// the edit box's text and the list never disagree: the text is written from
// the format (FormatColourFormat) and read back by the one parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/colour_format.h"

inline constexpr int kDefaultTolerance = 0x10;  // on every channel

// A clicked colour (0xRRGGBB) joins the list with the default tolerance.
// False (the format unchanged) when it is there already or the list is full.
bool AddClickedColour(ColourFormat& format, uint32_t rgb);

// The list's two columns for a colour: "RRGGBB" (or "#NN" for a grey
// level) and its tolerance as typed ("DRDGDB", or the grey's "DD").
std::string ColourCell(const FormatColour& colour);
std::string ToleranceCell(const FormatColour& colour);

// A tolerance typed for a colour: for a colour six hex digits (per channel)
// or one or two (every channel alike); for a grey level a decimal 0–255.
// False (the colour unchanged) for anything else.
bool SetTolerance(FormatColour& colour, const std::string& typed);

// The message for a tolerance that SetTolerance refused.
std::string ToleranceProblem(const std::string& typed);
