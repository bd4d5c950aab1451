#include "app/main_layout.h"

#include "binding/binding_layout.h"
#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "ui/page_names.h"

namespace {

// Page coordinates are those of the tab control, whose tab strip takes the
// first 22 pixels; page contents therefore start at top 24.
constexpr ControlRow kFrame[] = {
    {kMainTab, ControlKind::Tab, "", 0, 36, 495, 268},
    {kColourPageControl, ControlKind::Page, kColourPage, 0, 0, 495, 268, kNone, kMainTab},
    {kImagePageControl, ControlKind::Page, kImagePage, 0, 0, 495, 268, kNone, kMainTab},
};

}  // namespace

ControlTable MainFrameControls() { return kFrame; }

std::vector<ControlTable> MainWindowTables() {
    return {MainFrameControls(), BindingControls(), ColourControls(), ImageSearchControls()};
}
