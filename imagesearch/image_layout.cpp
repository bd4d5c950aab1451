#include "imagesearch/image_layout.h"

namespace {

constexpr ControlSpec kImage[] = {
    {"组合框_抓图", ControlKind::ComboBox, "", 433, 132, 60, 16, kNone, "页_找图"},
};

}  // namespace

ControlTable ImageSearchControls() {
    return kImage;
}
