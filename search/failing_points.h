// The point-by-point check of an exact picture search, which learns which
// points fail. On periodic content (textures, grids, ruled paper) the
// positions that pass the first tests are those where the picture lines up
// with the pattern, and they differ from the picture in the same few points
// wherever those lie in the check order: each would be compared up to that
// point. The points that ended the last long checks are tried first, so
// such positions fail after a point or two.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/picture_points.h"

class FailingPoints {
public:
    // At most this many learned points are checked ahead of the others.
    static constexpr int kSlots = 4;
    // A point that fails this far (or further) into the order is learned.
    static constexpr size_t kLearnFrom = 8;

    // points[first…) (kept by the caller for the lifetime of this object)
    // in the order to check them when nothing is learned yet.
    FailingPoints(const std::vector<PicturePoint>& points, size_t first) : points(points), first(first) {
        for (auto& slot : slots) slot.store(kEmpty, std::memory_order_relaxed);
    }

    // Whether every point matches the screen at `origin` (the position's
    // top-left pixel). The threads of one search share the learned points:
    // a slot read while another thread writes it holds one point index or
    // the other, and every point is checked before a match is reported, so
    // a stale slot costs a test and never a wrong answer.
    bool AllMatch(const uint32_t* origin) const {
        for (const auto& slot : slots) {
            const uint32_t i = slot.load(std::memory_order_relaxed);
            if (i != kEmpty && !Within(origin[points[i].offset], points[i].bounds)) return false;
        }
        const size_t n = points.size();
        for (size_t i = first; i < n; ++i) {
            if (Within(origin[points[i].offset], points[i].bounds)) continue;
            if (i >= first + kLearnFrom) Learn(i);
            return false;
        }
        return true;
    }

    // The points AllMatch compares at `origin`, the learned ones included,
    // counting at most `limit` of the rest; learns as AllMatch does. Cost
    // estimates walk sample positions with it, so that they see what the
    // search will do.
    size_t Compared(const uint32_t* origin, size_t limit) const {
        size_t compared = 0;
        for (const auto& slot : slots) {
            const uint32_t i = slot.load(std::memory_order_relaxed);
            if (i == kEmpty) continue;
            ++compared;
            if (!Within(origin[points[i].offset], points[i].bounds)) return compared;
        }
        const size_t end = std::min(points.size(), first + limit);
        for (size_t i = first; i < end; ++i) {
            ++compared;
            if (Within(origin[points[i].offset], points[i].bounds)) continue;
            if (i >= first + kLearnFrom) Learn(i);
            break;
        }
        return compared;
    }

    // The point learned last, or null: on periodic content it rules out
    // most positions, so a vector loop can filter them by it.
    const PicturePoint* LastLearned() const {
        const uint32_t i = last.load(std::memory_order_relaxed);
        return i != kEmpty ? &points[i] : nullptr;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    // Each point has its slot (its index modulo kSlots), and a slot or the
    // last learned point is written only when it changes: threads that keep
    // learning the same points then only read the shared cache line.
    void Learn(size_t i) const {
        const auto index = static_cast<uint32_t>(i);
        std::atomic<uint32_t>& slot = slots[i % kSlots];
        if (slot.load(std::memory_order_relaxed) != index) slot.store(index, std::memory_order_relaxed);
        if (last.load(std::memory_order_relaxed) != index) last.store(index, std::memory_order_relaxed);
    }

    const std::vector<PicturePoint>& points;
    size_t first;
    mutable std::array<std::atomic<uint32_t>, kSlots> slots;
    mutable std::atomic<uint32_t> last{kEmpty};
};
