/*
 * Checks the explorer window's resizable layout at 96 and 144 dpi, for sizes from the layout's
 * minimum client size to well beyond its default. Every row of ExplorerControls is placed with
 * LaidOutRect and must stay inside the client area with a positive width. Two parts may overlap
 * only where their table rectangles from ResolveRect already overlap. The image and both match
 * grids must keep at least 150 by 60 scaled pixels.
 */
#include "analysis/explorer_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dpi_scale.h"

namespace {

// Two rectangles overlap when each starts before the other ends on both axes, so rectangles that
// only touch, as when a.left + a.width equals b.left, do not count.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// From the smallest size the window keeps to one far larger, at 100 % and
// 150 %: every part inside the client area, none over another that it does
// not cover in the table, and the picture and both lists still of use.
TEST(ExplorerLayout, EveryPartFitsFromTheSmallestSizeUp) {
    const ResizableLayout layout = ExplorerLayout();
    const ControlTable tables[] = {ExplorerControls()};
    // The minimum must lie strictly below the default on both axes, so the sizes below really run
    // from the smallest up to larger ones.
    ASSERT_LT(layout.minClientWidth, layout.clientWidth);
    ASSERT_LT(layout.minClientHeight, layout.clientHeight);
    // Each follow rule must name a row of the table; a rule naming no row fails here instead of
    // moving nothing.
    for (const ControlFollow& rule : layout.follow) {
        EXPECT_NE(FindControlRow(tables, rule.name), nullptr) << rule.name;
    }
    struct Size {
        int width, height;
    } sizes[] = {{layout.minClientWidth, layout.minClientHeight},
                 {layout.clientWidth, layout.clientHeight},
                 {layout.minClientWidth, layout.clientHeight + 300},
                 {layout.clientWidth + 600, layout.minClientHeight},
                 {layout.clientWidth + 600, layout.clientHeight + 400}};
    for (int dpi : {96, 144}) {
        for (const Size& size : sizes) {
            const int width = ScaleLength(size.width, dpi), height = ScaleLength(size.height, dpi);
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " + std::to_string(width) + " x " +
                         std::to_string(height));
            std::vector<std::pair<ControlRect, ControlRect>> placed;  // laid out, in the table
            for (const ControlRow& spec : ExplorerControls()) {
                SCOPED_TRACE(std::string(spec.name));
                const ControlRect rect = LaidOutRect(tables, spec, layout, dpi, width, height);
                EXPECT_GE(rect.left, 0);
                EXPECT_GE(rect.top, 0);
                EXPECT_LE(rect.left + rect.width, width);
                EXPECT_LE(rect.top + rect.height, height);
                EXPECT_GT(rect.width, 0);
                placed.push_back({rect, ResolveRect(tables, spec)});
            }
            for (size_t i = 0; i < placed.size(); ++i) {
                for (size_t j = i + 1; j < placed.size(); ++j) {
                    // A pair fails only when it overlaps as laid out but not in the table, so
                    // overlaps the table itself already has stay allowed.
                    EXPECT_FALSE(Overlap(placed[i].first, placed[j].first) &&
                                 !Overlap(placed[i].second, placed[j].second))
                        << ExplorerControls()[i].name << " / " << ExplorerControls()[j].name;
                }
            }
            for (const char* part : {kExplorerImage, kExplorerMatchGrid, kExplorerImageGrid}) {
                const ControlRect rect =
                    LaidOutRect(tables, *FindControlRow(tables, part), layout, dpi, width, height);
                EXPECT_GE(rect.height, ScaleLength(60, dpi)) << part;
                EXPECT_GE(rect.width, ScaleLength(150, dpi)) << part;
            }
        }
    }
}

}  // namespace
