/*
 * Rectangle arithmetic for tool windows: where a window opens beside its owner inside a work area,
 * and where a control lands when the client area differs from its design size. LaidOutRect chains
 * the table's scaled place with the follow rule found by the control's name.
 */
#include "platform/window_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/dpi_scale.h"

ScreenRect PlaceBesideOwner(const ScreenRect& owner, const ScreenRect& workArea, int width, int height) {
    width = std::clamp(width, 0, std::max(0, workArea.Width()));
    height = std::clamp(height, 0, std::max(0, workArea.Height()));
    int left = workArea.right - width;
    // The right side needs the whole width to fit and the owner's right edge on the area; owner
    // right 800, width 300 and area right 1920 give left 800.
    if (owner.right + width <= workArea.right && owner.right >= workArea.left) {
        left = owner.right;
    } else if (owner.left - width >= workArea.left && owner.left <= workArea.right) {
        left = owner.left - width;
    }
    left = std::clamp(left, workArea.left, workArea.right - width);
    // The top follows the owner but is pushed down to the area's top, or up until the bottom fits.
    const int top = std::clamp(owner.top, workArea.top, workArea.bottom - height);
    return {left, top, left + width, top + height};
}

const ControlFollow* FindFollow(std::span<const ControlFollow> follow, std::string_view name) {
    for (const ControlFollow& rule : follow) {
        if (rule.name == name) return &rule;
    }
    return nullptr;
}

ControlRect FollowRect(const ControlRect& placed, const ControlFollow& follow, int dx, int dy) {
    // Each share is rounded on its own, so that a control that moves by a
    // share and its neighbour that grows by the same share keep their gap.
    auto share = [](double part, int delta) { return static_cast<int>(std::lround(part * delta)); };
    ControlRect rect = placed;
    rect.left += share(follow.moveX, dx);
    rect.top += share(follow.moveY, dy);
    rect.width = std::max(0, rect.width + share(follow.growX, dx));
    rect.height = std::max(0, rect.height + share(follow.growY, dy));
    return rect;
}

ControlRect LaidOutRect(std::span<const ControlTable> tables, const ControlRow& spec,
                        const ResizableLayout& layout, int dpi, int clientWidth, int clientHeight) {
    const ControlRect placed = ScaleRect(ResolveRect(tables, spec), dpi);
    const ControlFollow* follow = FindFollow(layout.follow, spec.name);
    if (follow == nullptr) return placed;
    // Deltas are measured against the design client size scaled to this DPI, so at its design size
    // a window gets dx = dy = 0 and every control keeps its scaled place.
    return FollowRect(placed, *follow, clientWidth - ScaleLength(layout.clientWidth, dpi),
                      clientHeight - ScaleLength(layout.clientHeight, dpi));
}
