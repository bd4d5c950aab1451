// Bitmap files (.bmp) of the automation component: reading the pictures that
// FindPic looks for and writing the screenshots of Capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "search/search_engine.h"

// Largest width or height accepted from a file; anything larger is treated as
// a damaged header.
inline constexpr int kMaxBitmapSide = 16384;

// Reads an uncompressed 8-bit (with its colour table), 24- or 32-bit bitmap
// (BITMAPCOREHEADER, BITMAPINFOHEADER or a V4/V5 header; bottom-up or
// top-down; 32-bit also with the standard BI_BITFIELDS masks). The pixels come out top-down as
// 0x00RRGGBB. A header that is not of that kind, sizes beyond kMaxBitmapSide,
// or pixel data that does not fit in the file give std::nullopt; nothing is
// allocated before the file is known to hold the data.
std::optional<Picture> ReadBitmap(std::span<const uint8_t> fileBytes);

// The inclusive rectangle, clipped to the view, as a bottom-up 24-bit bitmap
// file. Empty bytes when the clipped rectangle is empty.
std::vector<uint8_t> WriteBitmap24(const PixelView& view, SearchRect inclusiveRect);

// Writes WriteBitmap24's bytes to `utf8Path` through a temporary file beside
// it that is then renamed over the target (WriteWholeFileAtomic), so the
// target is either the old file or the complete new one. False when the rectangle is empty or the file
// cannot be written.
bool SaveBitmap24(std::string_view utf8Path, const PixelView& view, SearchRect inclusiveRect);
