#include "imagesearch/image_page_win.h"

EventTable ImageSearchEvents() {
    return {};
}
