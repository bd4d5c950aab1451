#include "platform/control_table.h"

const ControlRow* FindControlRow(std::span<const ControlTable> tables, std::string_view name) {
    for (ControlTable table : tables) {
        for (const ControlRow& spec : table) {
            if (spec.name == name) {
                return &spec;
            }
        }
    }
    return nullptr;
}

ControlRect ResolveRect(std::span<const ControlTable> tables, const ControlRow& spec) {
    ControlRect rect{spec.left, spec.top, spec.width, spec.height};
    const ControlRow* parent = spec.parent.empty() ? nullptr : FindControlRow(tables, spec.parent);
    // Page coordinates are already the tab control's; only the tab's own
    // place and group boxes add an offset. The depth bound guards against a
    // table that names itself as its parent.
    for (int depth = 0; parent != nullptr && depth < 8; ++depth) {
        if (parent->kind != ControlKind::Page) {
            rect.left += parent->left;
            rect.top += parent->top;
        }
        parent = parent->parent.empty() ? nullptr : FindControlRow(tables, parent->parent);
    }
    return rect;
}

int ControlIdOf(std::span<const ControlTable> tables, std::string_view name) {
    int id = kFirstControlId;
    for (ControlTable table : tables) {
        for (const ControlRow& spec : table) {
            if (spec.name == name) {
                return id;
            }
            ++id;
        }
    }
    return -1;
}
