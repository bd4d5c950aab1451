// The one reading of a similarity text (the pages' 相似度 boxes, the match
// explorer's own box): what the live test searches with, and whether the
// text is a similarity at all for the places that must not guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The similarity a search takes from the text, as the live test and the
// generated code read it: blanks at both ends ignored, then the number at
// its start as the nearest single-precision value; 0 when there is none.
double SimilarityOfText(std::string_view text);

// The same value, but only when the text (blanks at both ends aside) is one
// decimal number and nothing else, from 0 to 1; nothing otherwise ("abc",
// "0.9x", "75", a full-width "０.８").
std::optional<double> ReadSimilarity(std::string_view text);

// What the author reads when ReadSimilarity gives nothing: the text itself
// and what a similarity looks like.
std::string UnreadableSimilarityMessage(std::string_view text);
