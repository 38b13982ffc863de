/*
 * Stretches a source picture onto a canvas by picking pixels, never blending them. The constructor
 * works out once which source row and column each visible canvas row and column shows; drawing a
 * source row then looks up where it lands, converts the columns that show and copies the result to
 * the other canvas rows showing it. The lookups are binary searches, so these lists must stay
 * ascending.
 */
#include "picture/codecs/SampledCanvas.h"

#include <algorithm>
#include <cstring>

#include "picture/NearestSampling.h"

namespace {

std::uint32_t TableColor(const std::vector<std::uint32_t>& table, unsigned index) {
    // An index past the table's end gives black instead of reading outside it.
    return index < table.size() ? table[index] : 0;
}

std::vector<int> Distinct(std::vector<int> values) {
    // Removes only neighbouring repeats, which is enough for ascending values: 0, 0, 1, 1, 2
    // becomes 0, 1, 2.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

Canvas::Canvas(int canvasWidth, int canvasHeight)
    : width(canvasWidth),
      height(canvasHeight),
      bgr(static_cast<std::size_t>(canvasWidth) * canvasHeight * 3, 0xFF) {}

void Canvas::FillWhite() { std::fill(bgr.begin(), bgr.end(), std::uint8_t{0xFF}); }

SampledCanvas::SampledCanvas(Canvas& canvas, int sourceWidth, int sourceHeight,
                             const CanvasArea& area)
    : canvas_(canvas), sourceWidth_(sourceWidth) {
    // Returning here or below leaves the lists empty, so later draws find no row and do nothing.
    if (area.right <= area.left || area.bottom <= area.top || sourceWidth <= 0 ||
        sourceHeight <= 0) {
        return;
    }
    visibleLeft_ = std::max(area.left, 0);
    visibleTop_ = std::max(area.top, 0);
    const int visibleRight = std::min(area.right, canvas.width);
    const int visibleBottom = std::min(area.bottom, canvas.height);
    if (visibleRight <= visibleLeft_ || visibleBottom <= visibleTop_) return;
    // The sampling gets the unclipped area, and the visible range apart from it, so clipping does
    // not change the scale: an area from -10 to 90 on a canvas 50 wide keeps its width of 100,
    // with columns 0 to 49 visible.
    columnOf_ = NearestSourcePixels(area.left, area.right - area.left, 0, sourceWidth, visibleLeft_,
                                    visibleRight);
    rowOf_ = NearestSourcePixels(area.top, area.bottom - area.top, 0, sourceHeight, visibleTop_,
                                 visibleBottom);
    rows_ = Distinct(rowOf_);
    columns_ = Distinct(columnOf_);
}

bool SampledCanvas::Shows(int y) const { return std::binary_search(rows_.begin(), rows_.end(), y); }

void SampledCanvas::DrawRow(int y, const std::uint8_t* pixels, RowFormat format,
                            const std::vector<std::uint32_t>& table, int first, int end) {
    if (end < 0 || end > sourceWidth_) end = sourceWidth_;
    // The run of visible canvas rows that show y: with rowOf_ 0, 0, 1, 1, 2 and y = 1 it is
    // entries 2 and 3.
    const auto rowsAt = std::equal_range(rowOf_.begin(), rowOf_.end(), y);
    if (rowsAt.first == rowsAt.second) return;
    const auto from = std::lower_bound(columnOf_.begin(), columnOf_.end(), first);
    const auto to = std::lower_bound(from, columnOf_.end(), end);
    if (from == to) return;

    const int firstCanvasRow = visibleTop_ + static_cast<int>(rowsAt.first - rowOf_.begin());
    const int firstCanvasColumn = visibleLeft_ + static_cast<int>(from - columnOf_.begin());
    std::uint8_t* out =
        canvas_.Row(firstCanvasRow) + 3 * static_cast<std::size_t>(firstCanvasColumn);
    std::uint8_t* const start = out;
    for (auto it = from; it != to; ++it, out += 3) {
        // The buffer starts at column first, so packed formats count their bits from there too.
        const std::size_t x = static_cast<std::size_t>(*it - first);
        std::uint32_t rgb = 0;
        switch (format) {
            case RowFormat::Indexed1:
                // The leftmost pixel sits in the highest bit: x = 10 is byte 1, shifted right by
                // 5.
                rgb = TableColor(table, (pixels[x / 8] >> (7 - x % 8)) & 1u);
                break;
            case RowFormat::Indexed2:
                rgb = TableColor(table, (pixels[x / 4] >> (6 - 2 * (x % 4))) & 3u);
                break;
            case RowFormat::Indexed4:
                rgb = TableColor(table, (pixels[x / 2] >> (4 - 4 * (x % 2))) & 15u);
                break;
            case RowFormat::Indexed8:
                rgb = TableColor(table, pixels[x]);
                break;
            case RowFormat::Grey8:
                rgb = pixels[x] * 0x010101u;
                break;
            case RowFormat::Rgb24: {
                const std::uint8_t* p = pixels + 3 * x;
                rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                break;
            }
            case RowFormat::Rgba32: {
                // The fourth byte, alpha, is skipped: the stored color is drawn unblended.
                const std::uint8_t* p = pixels + 4 * x;
                rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                break;
            }
        }
        out[0] = static_cast<std::uint8_t>(rgb);
        out[1] = static_cast<std::uint8_t>(rgb >> 8);
        out[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    const std::size_t drawn = static_cast<std::size_t>(out - start);
    const int repeats = static_cast<int>(rowsAt.second - rowsAt.first);
    // Enlarged pictures repeat a row, so the finished bytes are copied rather than sampled again.
    for (int j = 1; j < repeats; ++j) {
        std::memcpy(
            canvas_.Row(firstCanvasRow + j) + 3 * static_cast<std::size_t>(firstCanvasColumn),
            start, drawn);
    }
}
