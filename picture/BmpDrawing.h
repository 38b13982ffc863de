#pragma once
// A BMP onto the canvas by our own code alone, however its rows are stored
// (see BmpFile.h): plain rows read where they show, run-length codes read
// up to the top row that shows.

#include "picture/BmpFile.h"
#include "picture/ByteSource.h"
#include "picture/SampledCanvas.h"

// False when the color table, a plain row that shows, or the run-length
// codes down to the top row that shows cannot be read: the page is damaged
// (the canvas may be drawn in part). Throws std::bad_alloc.
bool DrawBmp(ByteSource& file, const BmpRows& rows, Canvas& canvas, const CanvasArea& area);
