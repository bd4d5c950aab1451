// The main window's tab control and the captions of its two pages: the pages
// and the menus that switch between them use these names.
#pragma once

inline constexpr char kMainTab[] = "高级选择夹1";
inline constexpr char kColourPage[] = "多点找色";
inline constexpr char kImagePage[] = "找图";
