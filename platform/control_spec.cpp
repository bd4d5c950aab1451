#include "platform/control_spec.h"

const ControlSpec* FindSpec(std::span<const ControlTable> tables, std::string_view name) {
    for (ControlTable table : tables) {
        for (const ControlSpec& spec : table) {
            if (spec.name == name) {
                return &spec;
            }
        }
    }
    return nullptr;
}

ControlRect ResolveRect(std::span<const ControlTable> tables, const ControlSpec& spec) {
    ControlRect rect{spec.left, spec.top, spec.width, spec.height};
    const ControlSpec* parent = spec.parent.empty() ? nullptr : FindSpec(tables, spec.parent);
    // Page coordinates are already the tab control's; only the tab's own
    // place and group boxes add an offset. The depth bound guards against a
    // table that names itself as its parent.
    for (int depth = 0; parent != nullptr && depth < 8; ++depth) {
        if (parent->kind != ControlKind::Page) {
            rect.left += parent->left;
            rect.top += parent->top;
        }
        parent = parent->parent.empty() ? nullptr : FindSpec(tables, parent->parent);
    }
    return rect;
}

int ControlIdOf(std::span<const ControlTable> tables, std::string_view name) {
    int id = kFirstControlId;
    for (ControlTable table : tables) {
        for (const ControlSpec& spec : table) {
            if (spec.name == name) {
                return id;
            }
            ++id;
        }
    }
    return -1;
}
