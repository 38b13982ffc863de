#pragma once
// GDI+ pixel formats and color tables as the platform's pages are read.

#include <cstdint>
#include <vector>

#include "picture/GdiPlus.h"
#include "picture/NearestSampling.h"

// The format a decoded bitmap is read in: indexed, 16-, 24- and 32-bit
// formats without alpha as they are; 32-bit ARGB for anything with alpha,
// 32-bit RGB for everything else.
Gdiplus::PixelFormat HeldFormat(Gdiplus::PixelFormat decoded);

// The row layout of a held format.
PixelLayout LayoutOfFormat(Gdiplus::PixelFormat held);

// The image's palette as 0x00RRGGBB, at most 256 entries; empty without one.
std::vector<std::uint32_t> ReadColorTable(Gdiplus::GpImage* image);
