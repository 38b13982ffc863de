#pragma once
// The one canvas every row source draws on, and the nearest-pixel stretch
// onto it: a stretch-copy with COLORONCOLOR, reading only the source rows
// and columns that show.

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/CanvasFit.h"
#include "picture/NearestSampling.h"

// A 24-bit picture, top-down, blue-green-red, rows 3 * width bytes apart,
// no padding; white when made.
struct Canvas {
    Canvas(int canvasWidth, int canvasHeight);
    std::uint8_t* Row(int y) { return bgr.data() + static_cast<std::size_t>(y) * 3 * width; }
    const std::uint8_t* Row(int y) const {
        return bgr.data() + static_cast<std::size_t>(y) * 3 * width;
    }

    int width;
    int height;
    std::vector<std::uint8_t> bgr;
};

// Where a picture of width x height pixels goes on the canvas.
using PlacePicture = std::function<CanvasArea(int width, int height)>;

// The whole source picture (0, 0, width, height) stretched onto an area of
// the canvas, clipped to the canvas. Each canvas pixel shows the source
// pixel under its centre, in its stored color.
class SampledCanvas {
public:
    SampledCanvas(Canvas& canvas, int sourceWidth, int sourceHeight, const CanvasArea& area);

    // True when no source pixel shows (an empty area, or one off the canvas).
    bool Empty() const { return rows_.empty(); }
    // The source rows and columns that show, ascending, each once.
    const std::vector<int>& Rows() const { return rows_; }
    const std::vector<int>& Columns() const { return columns_; }
    int LastRow() const { return rows_.back(); }
    bool Shows(int y) const;

    // Draws what shows of source row y. pixels holds the row from column
    // first on, as SampleRow reads it; columns from end on are left alone.
    void DrawRow(int y, const std::uint8_t* pixels, PixelLayout layout,
                 const std::vector<std::uint32_t>& table, int first = 0, int end = -1);

    // Draws source row y from the colors (0x00RRGGBB) of the columns that
    // show, one for each of Columns(), in its order.
    void DrawColors(int y, const std::uint32_t* columnColors);

private:
    // Writes colors_ (one for each visible canvas column from
    // firstCanvasColumn on) onto every canvas row that shows source row y.
    void Put(int y, int firstCanvasColumn);

    Canvas& canvas_;
    int sourceWidth_;
    int visibleLeft_ = 0;
    int visibleTop_ = 0;
    std::vector<int> rowOf_;     // source row of each visible canvas row
    std::vector<int> columnOf_;  // source column of each visible canvas column
    std::vector<int> rows_;
    std::vector<int> columns_;
    std::vector<std::uint32_t> colors_;  // one row's, as sampled
};

// A picture read a row at a time, in any order: the BMP rows in the file,
// the platform's decoded bitmap.
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual PixelLayout Layout() const = 0;
    // Colors as 0x00RRGGBB; empty for direct color.
    virtual const std::vector<std::uint32_t>& ColorTable() const = 0;
    // Row y from the top, in Layout(); nullptr when it cannot be read. It
    // stays valid until the next call.
    virtual const std::uint8_t* Row(int y) = 0;
};

// The whole picture onto area, reading each row that shows once. False when
// such a row cannot be read: the canvas is then drawn in part.
bool DrawRows(RowReader& picture, Canvas& canvas, const CanvasArea& area);
