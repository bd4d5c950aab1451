// "框出目标": a window that shows one test image, fitted to its size, and
// lets the author drag a box around the target on it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "search/search_engine.h"

inline constexpr char kBoxMarkerCaption[] = "框出目标";
inline constexpr char kBoxMarkerOkButton[] = "按钮_确定框";
inline constexpr char kBoxMarkerCancelButton[] = "按钮_取消框";
inline constexpr char kBoxMarkerHint[] = "标签_框提示";
// Where the image is drawn, in design units of the window's client area.
inline constexpr int kBoxMarkerImageLeft = 10;
inline constexpr int kBoxMarkerImageTop = 10;
// The room it is fitted into (at most two screen pixels an image pixel) as
// the window opens at its design size; a resized window gives it the room it
// has, less the same margins.
inline constexpr int kBoxMarkerImageWidth = 800;
inline constexpr int kBoxMarkerImageHeight = 540;

// Shows the window owned by `owner` and waits until the author confirms a
// box (Enter or "确定") or gives up (Esc, "取消", closing). The box is in the
// image's pixels, inclusive.
std::optional<SearchRect> AskForBox(HWND owner, const Picture& image, const std::string& name);
