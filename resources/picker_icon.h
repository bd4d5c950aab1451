// The handle picker's icon: the bytes of a cursor file, shown by the picture
// box the user presses to start picking a window.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> PickerIconBytes();
