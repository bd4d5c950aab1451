// The DPI of a window, a monitor or a point, on every Windows version: the
// per-monitor functions are looked up at run time (Windows 7 and 8 lack
// them) and without them everything has the system DPI, which is what those
// systems scale to anyway.
#pragma once

#include <windows.h>

// The DPI the desktop was set up with (LogPixels).
int SystemDpi();

// The DPI of the monitor a window stands on, as the window was told it; the
// system DPI where there is no per-monitor awareness.
int DpiOfWindow(HWND window);

// The DPI of a monitor, or of the monitor nearest to a screen point.
int DpiOfMonitor(HMONITOR monitor);
int DpiAtPoint(POINT at);

// Scales a design length for a window or a point (ScaleLength with its DPI).
int ScaleForWindow(HWND window, int value);
