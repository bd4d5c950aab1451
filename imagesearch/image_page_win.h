#pragma once

#include "app/events_win.h"

// Handlers of the image search page.
EventTable ImageSearchEvents();
