/*
 * Maps destination coordinates to source pixels and turns raw row bytes into 0x00RRGGBB colors.
 * The two halves meet in the caller: NearestSourcePixels computes source columns once for a
 * stretch, and SampleRow then takes such a list for one row after another. No state is kept
 * between calls, so the caller must keep the columns, the row pointer and the first column in
 * step.
 */
#include "picture/NearestSampling.h"

namespace {

// Repeating the top bits makes the range end at exactly 255: 31 gives 248 | 7 = 255 and 16 gives
// 128 | 4 = 132. A plain shift would leave white at 248.
std::uint32_t Widen5(unsigned v) { return (v << 3) | (v >> 2); }
std::uint32_t Widen6(unsigned v) { return (v << 2) | (v >> 4); }

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// Pixel data may hold an index past a short color table, so the bound is tested on each lookup.
std::uint32_t TableColor(const std::vector<std::uint32_t>& table, unsigned index) {
    return index < table.size() ? table[index] : 0;
}

unsigned Word16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<int> NearestSourcePixels(int dstStart, int dstExtent, int srcStart, int srcExtent,
                                     int visibleFrom, int visibleTo) {
    std::vector<int> source;
    // An empty or reversed range must leave here, as its negative length would become a huge
    // size_t in reserve.
    if (visibleTo <= visibleFrom) return source;
    source.reserve(static_cast<std::size_t>(visibleTo - visibleFrom));
    const std::int64_t twiceDst = 2 * static_cast<std::int64_t>(dstExtent);
    for (int v = visibleFrom; v < visibleTo; ++v) {
        // Twice the distance from dstStart to the pixel's centre, which keeps the half in whole
        // numbers. For 10 source pixels over 4 destination pixels, centres 1, 3, 5, 7 times 10,
        // divided by 8, give 1, 3, 6, 8.
        const std::int64_t centre = 2 * (static_cast<std::int64_t>(v) - dstStart) + 1;
        // The product is formed in 64 bits, as two int extents can overflow 32. With v inside the
        // destination it is not negative, so the division rounds down, and the result stays below
        // srcStart + srcExtent.
        source.push_back(srcStart + static_cast<int>(centre * srcExtent / twiceDst));
    }
    return source;
}

int BitsPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Indexed1:
            return 1;
        case PixelLayout::Indexed2:
            return 2;
        case PixelLayout::Indexed4:
            return 4;
        case PixelLayout::Indexed8:
        case PixelLayout::Grey8:
            return 8;
        case PixelLayout::Rgb555:
        case PixelLayout::Rgb565:
            return 16;
        case PixelLayout::Bgr24:
        case PixelLayout::Rgb24:
            return 24;
        case PixelLayout::Bgrx32:
        case PixelLayout::Rgba32:
            return 32;
    }
    return 0;
}

void SampleRow(PixelLayout layout, const std::uint8_t* row, const std::vector<std::uint32_t>& table,
               const int* columns, std::size_t count, std::uint32_t* colors, int first) {
    for (const int* column = columns; column != columns + count; ++column) {
        // Columns count from the picture's left edge but row begins at column first, so no column
        // may be less than first.
        const std::size_t x = static_cast<std::size_t>(*column - first);
        std::uint32_t color = 0;
        switch (layout) {
            case PixelLayout::Indexed1:
                color = TableColor(table, (row[x / 8] >> (7 - x % 8)) & 1u);
                break;
            case PixelLayout::Indexed2:
                // The first pixel sits in the high bits: x = 5 reads byte 1 and shifts by 6 - 2 =
                // 4, leaving bits 5 and 4.
                color = TableColor(table, (row[x / 4] >> (6 - 2 * (x % 4))) & 3u);
                break;
            case PixelLayout::Indexed4:
                color = TableColor(table, (row[x / 2] >> (4 - 4 * (x % 2))) & 15u);
                break;
            case PixelLayout::Indexed8:
                color = TableColor(table, row[x]);
                break;
            case PixelLayout::Grey8:
                // The multiplication copies the grey into the three channels: 0x80 becomes
                // 0x808080.
                color = row[x] * 0x010101u;
                break;
            case PixelLayout::Rgb555: {
                const unsigned v = Word16(row + 2 * x);
                color = Rgb(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
                break;
            }
            case PixelLayout::Rgb565: {
                const unsigned v = Word16(row + 2 * x);
                color = Rgb(Widen5((v >> 11) & 31), Widen6((v >> 5) & 63), Widen5(v & 31));
                break;
            }
            case PixelLayout::Bgr24:
                color = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case PixelLayout::Bgrx32:
                color = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            case PixelLayout::Rgb24:
                color = Rgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
                break;
            case PixelLayout::Rgba32:
                color = Rgb(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
                break;
        }
        *colors++ = color;
    }
}
