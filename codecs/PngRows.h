#pragma once
// A PNG's rows, the one way the fast decoder reads them: the image data
// chunks' bytes (each chunk's CRC checked), inflated with zlib, and the
// rows' filters undone. Inflating is most of a PNG's decode; on a machine
// of two cores or more a second thread can inflate while the calling thread
// undoes the filters and draws, the two meeting over a ring of a few blocks
// of rows (a few MiB). The thread changes only when the work is done: the
// same rows are read, and a file gives the same answer, either way.
//
// Which rows: those of each sub-picture in turn (one for a picture stored
// row by row, the seven passes of Adam7 for an interlaced one), down to
// the last row the caller needs. Only what is read can fail: the chunk
// that holds the last byte read is read to its end, so that its CRC vouches
// for every byte used, unless the file ends inside it (cut short after the
// rows read, which are all there); chunks after it are never read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/ByteSource.h"

struct PngRowPlan {
    // Bytes of one row (without its filter byte) of each sub-picture, and
    // how many rows it has; an empty sub-picture has no rows and no bytes.
    struct Part {
        std::size_t rowBytes;
        std::size_t rows;
    };
    std::vector<Part> parts;
    std::size_t pixelBytes = 1;  // of a whole pixel, 1 for packed pixels
    std::size_t rowsNeeded = 0;  // rows read, counted through the parts in turn
};

// A row with its part and its index in that part; the bytes stay valid
// until it returns.
using PngRowSink = std::function<void(std::size_t part, std::size_t row, const std::uint8_t*)>;

// Reads plan.rowsNeeded rows from the image data chunk at firstChunk on,
// calling row for each in turn on this thread, and the second thread
// inflating if twoThreads (this thread alone where it cannot be started).
// False where the data end or are damaged before, or a row's filter does
// not exist: the rows before were drawn. Throws std::bad_alloc.
bool ReadPngRows(ByteSource& source, std::uint64_t firstChunk, const PngRowPlan& plan,
                 bool twoThreads, const PngRowSink& row);
