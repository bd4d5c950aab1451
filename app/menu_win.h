#pragma once

#include <span>
#include <string_view>

#include "ui/events_win.h"

// The items of the menu "菜单", in order.
std::span<const std::string_view> MenuItems();
EventTable MenuEvents();
