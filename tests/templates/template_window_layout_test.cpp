/*
 * Checks the pure layout of the template window. TemplateWindowControls gives a table of control
 * rows, and TemplateControlPlace maps one row plus an extra client width and height to a
 * rectangle. One test tries several sizes, including shrinking the client to its minimum height,
 * and checks that every control stays inside the client area and apart from every other. The other
 * test grows the client by 90 both ways and checks which controls take that space.
 */
#include "templates/template_window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rectangles are half-open, so two that only share an edge do not overlap: a at left 0, width 10
// and b at left 10 give 10 < 10, which is false.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// At the smallest size, at the table's and larger, by uneven amounts too,
// every control stays inside the client area and none covers another.
TEST(TemplateWindowLayout, ControlsStayInsideAndApartAtEverySize) {
    // The extras are added to the table's client size. In the last two rows,
    // kTemplateMinClientHeight - kTemplateClientHeight brings the client height to exactly the
    // minimum, and then to one above it.
    const struct {
        int extraWidth;
        int extraHeight;
    } sizes[] = {{0, 0},
                 {1, 1},
                 {60, 90},
                 {7, 500},
                 {1000, 2},
                 {0, kTemplateMinClientHeight - kTemplateClientHeight},
                 {5, kTemplateMinClientHeight - kTemplateClientHeight + 1}};
    const ControlTable table = TemplateWindowControls();
    for (const auto& size : sizes) {
        for (size_t i = 0; i < table.size(); ++i) {
            const ControlRect a = TemplateControlPlace(table[i], size.extraWidth, size.extraHeight);
            const std::string trace = std::string(table[i].name) + " at +" + std::to_string(size.extraWidth) +
                                      ",+" + std::to_string(size.extraHeight);
            EXPECT_GE(a.left, 0) << trace;
            EXPECT_GE(a.top, 0) << trace;
            EXPECT_LE(a.left + a.width, kTemplateClientWidth + size.extraWidth) << trace;
            EXPECT_LE(a.top + a.height, kTemplateClientHeight + size.extraHeight) << trace;
            // Each pair is checked once, with j starting after i, so n controls give n(n-1)/2
            // overlap checks at each size.
            for (size_t j = i + 1; j < table.size(); ++j) {
                const ControlRect b = TemplateControlPlace(table[j], size.extraWidth, size.extraHeight);
                EXPECT_FALSE(Overlap(a, b)) << trace << " and " << table[j].name;
            }
        }
    }
}

TEST(TemplateWindowLayout, TheTemplateBoxesTakeTheExtraSpace) {
    const ControlTable table = TemplateWindowControls();
    int boxHeights = 0;
    for (const ControlRow& spec : table) {
        const ControlRect grown = TemplateControlPlace(spec, 90, 90);
        const std::string_view name = spec.name;
        // The three text boxes share the extra height among them, so only their sum must come to
        // the 90 added, but each one alone takes all 90 of the extra width.
        if (name == kMultiPointTemplateEdit || name == kPictureTemplateEdit || name == kPreviewEdit) {
            EXPECT_EQ(grown.width, spec.width + 90) << name;
            boxHeights += grown.height - spec.height;
        }
        if (name == kLanguageGrid) {
            EXPECT_EQ(grown.height, spec.height + 90);
        }
        // The close button keeps to the bottom-right corner, so it moves by the whole extra amount
        // in both directions.
        if (name == kCloseTemplatesButton) {
            EXPECT_EQ(grown.left, spec.left + 90);
            EXPECT_EQ(grown.top, spec.top + 90);
        }
    }
    EXPECT_EQ(boxHeights, 90);
}

}  // namespace
