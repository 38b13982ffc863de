#include "bench/probe/PixelRows.h"

#include <algorithm>

namespace {

RGBQUAD PixelAt(const PixelRows& source, const BYTE* row, int x) {
    const auto entry = [&](unsigned index) {
        return index < source.palette.size() ? source.palette[index] : RGBQUAD{};
    };
    switch (source.layout) {
        case PixelLayout::Indexed1:
            return entry((row[x >> 3] >> (7 - (x & 7))) & 1u);
        case PixelLayout::Indexed4:
            return entry((x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4));
        case PixelLayout::Indexed8:
            return entry(row[x]);
        case PixelLayout::Rgb555:
        case PixelLayout::Rgb565: {
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            const bool wideGreen = source.layout == PixelLayout::Rgb565;
            const unsigned r = wideGreen ? (v >> 11) & 31 : (v >> 10) & 31;
            const unsigned g = wideGreen ? (v >> 5) & 63 : (v >> 5) & 31;
            const unsigned b = v & 31;
            return RGBQUAD{static_cast<BYTE>(b << 3 | b >> 2),
                           static_cast<BYTE>(wideGreen ? (g << 2 | g >> 4) : (g << 3 | g >> 2)),
                           static_cast<BYTE>(r << 3 | r >> 2), 0};
        }
        case PixelLayout::Bgr24:
            return RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        case PixelLayout::Rgb24:
            return RGBQUAD{row[3 * x + 2], row[3 * x + 1], row[3 * x], 0};
        case PixelLayout::Bgrx32:
            return RGBQUAD{row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
    }
    return RGBQUAD{};
}

// The source coordinate whose pixel is nearest to the centre of destination
// pixel d of a span of `length` pixels showing `sourceLength` source pixels.
int SourceOf(int d, int length, int sourceLength) {
    return static_cast<int>((2LL * d + 1) * sourceLength / (2LL * length));
}

}  // namespace

void SampleNearest(const PixelRows& source, const RECT& target, const CanvasBits& canvas) {
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width <= 0 || height <= 0) return;
    const int firstX = std::max<int>(target.left, 0);
    const int endX = std::min<int>(target.right, canvas.width);
    std::vector<int> columns;
    for (int x = firstX; x < endX; ++x) {
        columns.push_back(SourceOf(x - target.left, width, source.width));
    }
    // Canvas rows from the first one on the canvas, each from its sampled source row.
    int y = std::max<int>(target.top, 0);
    for (const int sourceRow : SampledRows(source.height, target, canvas)) {
        const BYTE* row = source.row(sourceRow);
        BYTE* out = canvas.bits + static_cast<size_t>(canvas.height - 1 - y++) * canvas.stride +
                    3 * firstX;
        for (const int sx : columns) {
            const RGBQUAD pixel = PixelAt(source, row, sx);
            *out++ = pixel.rgbBlue;
            *out++ = pixel.rgbGreen;
            *out++ = pixel.rgbRed;
        }
    }
}

std::vector<int> SampledRows(int sourceHeight, const RECT& target, const CanvasBits& canvas) {
    std::vector<int> rows;
    const int height = target.bottom - target.top;
    if (height <= 0 || target.right <= target.left) return rows;
    const int endY = std::min<int>(target.bottom, canvas.height);
    for (int y = std::max<int>(target.top, 0); y < endY; ++y) {
        rows.push_back(SourceOf(y - target.top, height, sourceHeight));
    }
    return rows;
}
