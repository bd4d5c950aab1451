// The six cursor files that start-up writes into the plug-in folder and the
// capture overlay loads by name: an arrow and the pointer shapes over the
// handles of a selected rectangle. Each is a complete Windows cursor file
// (one 32 x 32 image with an AND mask), carried as data so the program needs
// nothing but itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct CursorFile {
    std::string_view name;  // "0.cur" ... "5.cur"
    std::span<const std::uint8_t> bytes;
};

inline constexpr int kCursorFileCount = 6;

// The files in the order they are written: 0.cur (arrow), 1.cur (vertical),
// 2.cur (horizontal), 3.cur (diagonal top left to bottom right), 4.cur
// (diagonal top right to bottom left), 5.cur (move).
std::span<const CursorFile, kCursorFileCount> CursorFiles();
