// Built screens for the learning tests: a cluttered window with a button
// drawn in its states.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "learning/example_set.h"
#include "search/search_engine.h"

namespace learning_test {

struct Screen {
    std::string name;
    Picture picture;

    Screen(std::string n, int w, int h, uint32_t colour)
        : name(std::move(n)), picture{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)} {}
    void Fill(int left, int top, int w, int h, uint32_t colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x)
                picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
    }
    uint32_t& At(int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x]; }
};

inline uint32_t Shift(uint32_t colour, int by) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        int c = static_cast<int>((colour >> s) & 0xFF) + by;
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        out |= static_cast<uint32_t>(c) << s;
    }
    return out;
}

struct ButtonLook {
    int shade = 0;               // added to every channel of every colour (hover, evening)
    uint32_t icon = 0xE0A020;    // the small icon left of the label
    uint32_t corner = 0x3070C0;  // the top-right corner's 10 × 10 (animated badge)
};

inline constexpr int kButtonWidth = 100;
inline constexpr int kButtonHeight = 40;

// A button: border, face, an icon and a white label bar.
inline void DrawButton(Screen& s, int left, int top, const ButtonLook& look) {
    s.Fill(left, top, kButtonWidth, kButtonHeight, Shift(0x204080, look.shade));
    s.Fill(left + 1, top + 1, kButtonWidth - 2, kButtonHeight - 2, Shift(0x3070C0, look.shade));
    s.Fill(left + 12, top + 14, 10, 10, Shift(look.icon, look.shade));
    s.Fill(left + 30, top + 16, 50, 8, Shift(0xFFFFFF, look.shade));
    s.Fill(left + 88, top + 2, 10, 10, Shift(look.corner, look.shade));
}

// A window of the given size with clutter: panels, text-like specks and
// plain buttons without icon or label.
inline Screen Cluttered(std::string name, unsigned seed, int w = 400, int h = 300) {
    Screen s(std::move(name), w, h, 0xF0F0F0);
    std::mt19937 rng(seed);
    s.Fill(0, 0, w, 24, 0x2B579A);
    for (int i = 0; i < 6; ++i) {
        const int pw = 30 + static_cast<int>(rng() % 60), ph = 20 + static_cast<int>(rng() % 40);
        s.Fill(static_cast<int>(rng() % (w - pw)), 24 + static_cast<int>(rng() % (h - 24 - ph)), pw, ph,
               0x404040 + (rng() & 0x9F9F9F));
    }
    for (int i = 0; i < 400; ++i)
        s.At(static_cast<int>(rng() % w), 24 + static_cast<int>(rng() % (h - 24))) = 0x333333;
    return s;
}

inline LearningImage Positive(const Screen& s, int left, int top) {
    return {s.name,
            ViewOf(s.picture),
            {0, 0, s.picture.width - 1, s.picture.height - 1},
            true,
            {left, top, left + kButtonWidth - 1, top + kButtonHeight - 1}};
}

inline LearningImage Negative(const Screen& s) {
    return {s.name, ViewOf(s.picture), {0, 0, s.picture.width - 1, s.picture.height - 1}, false, {}};
}

}  // namespace learning_test
