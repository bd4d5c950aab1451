// A wanted colour as the searches test it: per-channel bounds, one test of
// three unsigned comparisons; the same bounds packed into whole pixels for
// the vector loops; and a colour choice with its alternatives in look-up
// tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/colour_match.h"

// The channels a pixel must lie in for one wanted colour, as lower bound and
// width so that one unsigned comparison tests a channel.
struct ChannelBounds {
    uint8_t low[3];    // red, green, blue
    uint8_t width[3];  // high − low
};

ChannelBounds BoundsOf(uint32_t colour, const ColourAllowance& allowance);

// Bitwise rather than short-circuit AND: three cheap comparisons beat a
// branch that mispredicts on every other pixel.
inline bool Within(uint32_t pixel, const ChannelBounds& b) {
    return (static_cast<uint8_t>(((pixel >> 16) & 0xFF) - b.low[0]) <= b.width[0]) &
           (static_cast<uint8_t>(((pixel >> 8) & 0xFF) - b.low[1]) <= b.width[1]) &
           (static_cast<uint8_t>((pixel & 0xFF) - b.low[2]) <= b.width[2]);
}

// The same bounds as whole pixels: the lowest and highest value of each byte.
// The unused top byte runs 0…255, so it never fails.
struct PackedBounds {
    uint32_t low;
    uint32_t high;
};

PackedBounds Pack(const ChannelBounds& b);

// A colour choice ready for many tests. Up to 32 alternatives go into three
// per-channel tables of alternative bits, so a test is three look-ups and an
// AND whatever the number of alternatives; longer lists test bounds in turn.
class ChoiceTester {
public:
    explicit ChoiceTester(const ColourChoice& choice) {
        for (const ColourTerm& term : choice.alternatives)
            bounds.push_back(BoundsOf(term.colour, term.allowance));
        useTables = !bounds.empty() && bounds.size() <= 32;
        if (!useTables) return;
        for (auto& table : tables) table.fill(0);
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                for (int v = bounds[i].low[c]; v <= bounds[i].low[c] + bounds[i].width[c]; ++v) {
                    tables[c][v] |= uint32_t{1} << i;
                }
            }
        }
    }

    bool Matches(uint32_t pixel) const {
        if (useTables) {
            return (tables[0][(pixel >> 16) & 0xFF] & tables[1][(pixel >> 8) & 0xFF] &
                    tables[2][pixel & 0xFF]) != 0;
        }
        for (const ChannelBounds& b : bounds) {
            if (Within(pixel, b)) return true;
        }
        return false;
    }

    const std::vector<ChannelBounds>& Alternatives() const { return bounds; }

    // How much of the colour cube the choice accepts: a rough stand-in for
    // how common its colours are when a sample says nothing.
    double Volume() const {
        double total = 0;
        for (const ChannelBounds& b : bounds) {
            total += (b.width[0] + 1.0) * (b.width[1] + 1.0) * (b.width[2] + 1.0);
        }
        return total;
    }

private:
    std::vector<ChannelBounds> bounds;
    bool useTables = false;
    std::array<std::array<uint32_t, 256>, 3> tables{};
};
