#pragma once
// Rows of a picture in one of the layouts the decoders hand out, read one
// pixel at a time, and nearest-pixel sampling of such rows onto a canvas.

#include <windows.h>

#include <functional>
#include <vector>

enum class PixelLayout { Indexed1, Indexed4, Indexed8, Rgb555, Rgb565, Bgr24, Rgb24, Bgrx32 };

struct PixelRows {
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgr24;
    std::vector<RGBQUAD> palette;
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

// Copies the source pixel nearest to each destination pixel's centre into
// the part of `target` that lies on the canvas: no averaging.
void SampleNearest(const PixelRows& source, const RECT& target, const CanvasBits& canvas);

// The source rows that SampleNearest asks for, in the order it asks.
std::vector<int> SampledRows(int sourceHeight, const RECT& target, const CanvasBits& canvas);
