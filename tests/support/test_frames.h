// Frames for the search and analysis tests: a pixel buffer with room after
// each row, and random frames of a few jittered colours, where many
// positions match and the engine's shortcuts meet every kind of near miss.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/search_engine.h"

// Pixels with `padding` pixels after each row that searches must never look
// at: they hold `paddingColour`, so a stray read shows as a find or a miss.
struct TestFrame {
    int width;
    int height;
    int stride;
    std::vector<uint32_t> pixels;

    TestFrame(int w, int h, uint32_t fill, int padding = 0, uint32_t paddingColour = 0);
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * stride + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * stride + x]; }
    PixelView View() const { return {pixels.data(), width, height, stride}; }
    SearchRect All() const { return {0, 0, width - 1, height - 1}; }
};

// Six uppercase hexadecimal digits of a colour's low three bytes.
std::string Hex6(uint32_t colour);

// How a random frame is coloured: 2…maxColours colours, each pixel one of
// them; `jitterPercent` of the pixels get one channel changed by XOR with
// up to `jitterMax`; the unused top byte is noise. The padding holds the
// first colour (a stray read finds it) or, with `paddingApart`, that colour
// with every channel's top bit flipped.
struct FrameColours {
    int maxColours = 5;
    int jitterPercent = 20;
    int jitterMax = 3;
    bool paddingApart = false;
};

class RandomFrames {
public:
    explicit RandomFrames(uint32_t seed) : rng(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    TestFrame Make(int w, int h, const FrameColours& colours = {});

private:
    std::mt19937 rng;
};
