/*
 * Stretches a picture onto a 24-bit canvas, one source pixel per canvas pixel, asking only for the
 * source rows that show. The row list is worked out by a function of its own, so a caller can
 * fetch those same rows beforehand.
 */
#include "bench/probe/PixelRows.h"

#include <algorithm>

void SampleNearest(const PixelRows& source, const RECT& target, const CanvasBits& canvas) {
    const int left = std::max<int>(target.left, 0);
    const int right = std::min<int>(target.right, canvas.width);
    if (right <= left || target.bottom <= target.top) return;
    const std::vector<int> columns =
        NearestSourcePixels(target.left, target.right - target.left, 0, source.width, left, right);
    std::vector<std::uint32_t> colors(columns.size());
    int y = std::max<int>(target.top, 0);
    for (const int sourceRow : SampledRows(source.height, target, canvas)) {
        SampleRow(source.layout, source.row(sourceRow), source.table, columns.data(),
                  columns.size(), colors.data());
        // Rows are stored bottom-up: on a canvas 80 high, y 0 goes to memory row 79. y starts at
        // the same clipped top as SampledRows and must advance once per listed row, repeats
        // included.
        BYTE* out =
            canvas.bits + static_cast<size_t>(canvas.height - 1 - y++) * canvas.stride + 3 * left;
        for (const std::uint32_t color : colors) {
            *out++ = static_cast<BYTE>(color);
            *out++ = static_cast<BYTE>(color >> 8);
            *out++ = static_cast<BYTE>(color >> 16);
        }
    }
}

std::vector<int> SampledRows(int sourceHeight, const RECT& target, const CanvasBits& canvas) {
    const int top = std::max<int>(target.top, 0);
    const int bottom = std::min<int>(target.bottom, canvas.height);
    if (bottom <= top || target.right <= target.left) return {};
    return NearestSourcePixels(target.top, target.bottom - target.top, 0, sourceHeight, top,
                               bottom);
}
