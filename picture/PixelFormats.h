#pragma once
// GDI+ pixel formats and color tables as the picture object holds them.

#include <cstdint>
#include <vector>

#include "picture/GdiPlus.h"
#include "picture/NearestSampling.h"

// The format a decoded bitmap is read in: indexed, 16-, 24- and 32-bit
// formats without alpha as they are; 32-bit ARGB for anything with alpha,
// 32-bit RGB for everything else.
Gdiplus::PixelFormat HeldFormat(Gdiplus::PixelFormat decoded);

// The row layout of a held format, and back.
PixelLayout LayoutOfFormat(Gdiplus::PixelFormat held);
Gdiplus::PixelFormat FormatOfLayout(PixelLayout layout);

// The image's palette as 0x00RRGGBB, at most 256 entries; empty without one.
std::vector<std::uint32_t> ReadColorTable(Gdiplus::GpImage* image);
// Gives the image a palette of the colors, each fully opaque.
bool WriteColorTable(Gdiplus::GpImage* image, const std::vector<std::uint32_t>& table);
