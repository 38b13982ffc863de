/*
 * Scales picture rows onto a 24-bit canvas by nearest pixel. The constructor works out once which
 * source column and row each visible canvas pixel shows; DrawRow and DrawColors then fill colors_
 * for one source row, and Put writes it to the canvas rows that show it. The maps never decrease,
 * which the binary searches rely on. Source rows may come in any order.
 */
#include "picture/SampledCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

// std::unique removes neighbouring duplicates, which suffices because the maps are in ascending
// order.
std::vector<int> Distinct(std::vector<int> values) {
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

Canvas::Canvas(int canvasWidth, int canvasHeight)
    : width(canvasWidth),
      height(canvasHeight),
      bgr(static_cast<std::size_t>(canvasWidth) * canvasHeight * 3, 0xFF) {}

SampledCanvas::SampledCanvas(Canvas& canvas, int sourceWidth, int sourceHeight,
                             const CanvasArea& area)
    : canvas_(canvas), sourceWidth_(sourceWidth) {
    // Returning here or below leaves the maps empty, so Shows answers false and the drawing
    // methods write nothing.
    if (area.right <= area.left || area.bottom <= area.top || sourceWidth <= 0 ||
        sourceHeight <= 0) {
        return;
    }
    visibleLeft_ = std::max(area.left, 0);
    visibleTop_ = std::max(area.top, 0);
    const int visibleRight = std::min(area.right, canvas.width);
    const int visibleBottom = std::min(area.bottom, canvas.height);
    if (visibleRight <= visibleLeft_ || visibleBottom <= visibleTop_) return;
    // The full area sets the scale, while the visible range just selects from it. With an area
    // from -10 to 90 and 200 source columns, canvas column 0 shows source column 21, as it would
    // uncut.
    columnOf_ = NearestSourcePixels(area.left, area.right - area.left, 0, sourceWidth, visibleLeft_,
                                    visibleRight);
    rowOf_ = NearestSourcePixels(area.top, area.bottom - area.top, 0, sourceHeight, visibleTop_,
                                 visibleBottom);
    rows_ = Distinct(rowOf_);
    columns_ = Distinct(columnOf_);
}

bool SampledCanvas::Shows(int y) const { return std::binary_search(rows_.begin(), rows_.end(), y); }

void SampledCanvas::DrawRow(int y, const std::uint8_t* pixels, PixelLayout layout,
                            const std::vector<std::uint32_t>& table, int first, int end) {
    // A negative or too large end stands for the rest of the row.
    if (end < 0 || end > sourceWidth_) end = sourceWidth_;
    const auto rowsAt = std::equal_range(rowOf_.begin(), rowOf_.end(), y);
    if (rowsAt.first == rowsAt.second) return;
    // Finds the canvas columns whose source lies in [first, end). If the map is 1, 3, 6, 8, the
    // range 3 to 8 selects the middle two, drawn from one column right of visibleLeft_.
    const auto from = std::lower_bound(columnOf_.begin(), columnOf_.end(), first);
    const auto to = std::lower_bound(from, columnOf_.end(), end);
    if (from == to) return;

    colors_.resize(static_cast<std::size_t>(to - from));
    SampleRow(layout, pixels, table, &*from, colors_.size(), colors_.data(), first);
    Put(y, visibleLeft_ + static_cast<int>(from - columnOf_.begin()));
}

// Takes one color for each entry of columns_, not for each canvas column. If columnOf_ is 4, 4, 7,
// the colors at 0, 0, 1 are used. Both lists ascend, so a single pass matches them.
void SampledCanvas::DrawColors(int y, const std::uint32_t* columnColors) {
    colors_.resize(columnOf_.size());
    auto column = columns_.begin();
    for (std::size_t i = 0; i < columnOf_.size(); ++i) {
        while (*column != columnOf_[i]) ++column;
        colors_[i] = columnColors[column - columns_.begin()];
    }
    Put(y, visibleLeft_);
}

void SampledCanvas::Put(int y, int firstCanvasColumn) {
    const auto rowsAt = std::equal_range(rowOf_.begin(), rowOf_.end(), y);
    if (rowsAt.first == rowsAt.second) return;
    // The position in rowOf_ counts from the first visible row, so visibleTop_ is added to reach
    // the canvas row.
    const int firstCanvasRow = visibleTop_ + static_cast<int>(rowsAt.first - rowOf_.begin());
    std::uint8_t* const start =
        canvas_.Row(firstCanvasRow) + 3 * static_cast<std::size_t>(firstCanvasColumn);
    std::uint8_t* out = start;
    // The canvas stores blue first, so the low byte of 0x00RRGGBB goes out first.
    for (const std::uint32_t rgb : colors_) {
        *out++ = static_cast<std::uint8_t>(rgb);
        *out++ = static_cast<std::uint8_t>(rgb >> 8);
        *out++ = static_cast<std::uint8_t>(rgb >> 16);
    }
    const std::size_t drawn = static_cast<std::size_t>(out - start);
    const int repeats = static_cast<int>(rowsAt.second - rowsAt.first);
    // When enlarging, one source row covers several neighbouring canvas rows; the first is built
    // and the others are copied from it.
    for (int j = 1; j < repeats; ++j) {
        std::memcpy(
            canvas_.Row(firstCanvasRow + j) + 3 * static_cast<std::size_t>(firstCanvasColumn),
            start, drawn);
    }
}

// Asks the picture for the shown rows and uses each pointer before requesting the next, as a
// reader may reuse its row. On false, the rows drawn so far stay on the canvas.
bool DrawRows(RowReader& picture, Canvas& canvas, const CanvasArea& area) {
    SampledCanvas drawing(canvas, picture.Width(), picture.Height(), area);
    for (const int y : drawing.Rows()) {
        const std::uint8_t* row = picture.Row(y);
        if (row == nullptr) return false;
        drawing.DrawRow(y, row, picture.Layout(), picture.ColorTable());
    }
    return true;
}
