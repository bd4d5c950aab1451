// A sparse sample of the frame, from which the searches estimate how common
// a colour is there without reading the whole of it.
#pragma once

#include <cstdint>
#include <vector>

#include "search/search_engine.h"

inline constexpr int kSampleRows = 48;
inline constexpr int kSampleColumns = 96;

// Pixels at rows × columns positions spread evenly over a rectangle
// (non-empty), row by row.
std::vector<uint32_t> SamplePixels(const PixelView& view, const SearchRect& r, int rows, int columns);
