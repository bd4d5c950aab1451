// The picture box control: holds the bytes of a bitmap file or a cursor file
// and draws them, a bitmap scaled to fit keeping its aspect ratio, a cursor
// centred. Presses and releases of the left button are reported to the
// parent as WM_COMMAND with the codes below.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

inline constexpr wchar_t kPictureBoxClass[] = L"TesselPictureBox";
inline constexpr WORD kPictureMouseDown = 0x0101;
inline constexpr WORD kPictureMouseUp = 0x0102;

void RegisterPictureBoxClass();
void SetPictureBytes(HWND box, std::vector<uint8_t> bytes);
std::vector<uint8_t> GetPictureBytes(HWND box);
