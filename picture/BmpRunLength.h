#pragma once
// A run-length coded BMP (BI_RLE8, BI_RLE4) drawn as its codes are read,
// from the bottom row up, one row at a time: each row that shows goes to the
// canvas once it is complete, and reading stops after the top row that
// shows. Pixels that the codes skip (end of line, delta, end of bitmap)
// and indices beyond the table are black, the color of a skipped pixel
// with its transparency dropped.

#include <cstdint>
#include <vector>

#include "picture/BmpFile.h"
#include "picture/ByteSource.h"
#include "picture/SampledCanvas.h"

// False when the codes end, or the file does, before the top row that
// shows is complete, or when walking them is more work than a page needs
// (see DecodeBudget.h): the canvas is then drawn in part. Throws
// std::bad_alloc.
bool DrawRunLengthBmp(ByteSource& file, const BmpRows& rows,
                      const std::vector<std::uint32_t>& table, Canvas& canvas,
                      const CanvasArea& area);
