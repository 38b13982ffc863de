#pragma once
// Nearest-pixel sampling, the way a stretch-copy with COLORONCOLOR scales:
// each destination pixel shows the one source pixel under its centre, with
// no averaging. Rows and columns are mapped on their own; only the pixels
// that are actually shown are ever read.

#include <cstddef>
#include <cstdint>
#include <vector>

// For each destination coordinate v in [visibleFrom, visibleTo) of an extent
// of dstExtent pixels starting at dstStart, stretched over srcExtent source
// pixels starting at srcStart: the source coordinate
//   srcStart + floor((v - dstStart + 1/2) * srcExtent / dstExtent).
// Both extents are positive; the visible range lies within the destination.
std::vector<int> NearestSourcePixels(int dstStart, int dstExtent, int srcStart, int srcExtent,
                                     int visibleFrom, int visibleTo);

// How one row of a picture stores its pixels.
enum class PixelLayout {
    // Colors from the table; an index beyond it gives black. Pixels of fewer
    // than 8 bits are packed, the first in the high bits.
    Indexed1,
    Indexed2,
    Indexed4,
    Indexed8,
    Grey8,
    Rgb555,  // 16-bit little-endian, 5 bits each, top bit unused
    Rgb565,
    Bgr24,
    Bgrx32,  // the fourth byte (unused or alpha) is never looked at
    Rgb24,
    Rgba32,  // the alpha byte is never looked at
};

// The indexed layout of pixels of 1, 2, 4 or 8 bits (8 for any other count).
constexpr PixelLayout IndexedLayout(int bits) {
    return bits == 1   ? PixelLayout::Indexed1
           : bits == 2 ? PixelLayout::Indexed2
           : bits == 4 ? PixelLayout::Indexed4
                       : PixelLayout::Indexed8;
}

int BitsPerPixel(PixelLayout layout);

// Writes the colors (0x00RRGGBB) of the pixels at the count columns of one
// row; row holds the pixels from column first on (for packed pixels, first
// falls on a byte's first pixel). 5- and 6-bit channels are widened to 8 bits
// by repeating their top bits.
void SampleRow(PixelLayout layout, const std::uint8_t* row, const std::vector<std::uint32_t>& table,
               const int* columns, std::size_t count, std::uint32_t* colors, int first = 0);
