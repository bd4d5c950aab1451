// The main window's tab control and the captions of its two pages: the pages
// and the menus that switch between them use these names.
#pragma once

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kColourPageControl[] = "页_多点找色";
inline constexpr char kImagePageControl[] = "页_找图";

inline constexpr char kMainTab[] = "高级选择夹1";
inline constexpr char kColourPage[] = "多点找色";
inline constexpr char kImagePage[] = "找图";
