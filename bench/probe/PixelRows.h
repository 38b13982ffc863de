#pragma once
// A picture's rows as the sampling reads them, one row at a time, and
// nearest-pixel sampling of such rows onto a 24-bit canvas with the
// program's own sampling rules.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/NearestSampling.h"

struct PixelRows {
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgr24;
    std::vector<std::uint32_t> table;  // 0x00RRGGBB, for the indexed layouts
    // The bytes of row y, top row 0; asked for once per sampled row.
    std::function<const BYTE*(int y)> row;
};

// The 24-bit canvas's pixels: bottom-up rows of `stride` bytes.
struct CanvasBits {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Draws the source stretched onto `target` (only the part on the canvas),
// each canvas pixel from the one source pixel under its centre.
void SampleNearest(const PixelRows& source, const RECT& target, const CanvasBits& canvas);

// The source rows that SampleNearest asks for, in the order it asks.
std::vector<int> SampledRows(int sourceHeight, const RECT& target, const CanvasBits& canvas);
