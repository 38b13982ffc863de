#pragma once
// A non-interlaced PNG's rows on two threads: a second thread reads and
// inflates the image data while the calling thread undoes the rows'
// filters and hands each row on. Inflating is most of a PNG's decode; on a
// machine of two cores or more the two overlap. Between them lies a ring of
// a few blocks of rows, a quarter MiB or so.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "picture/ByteSource.h"

enum class PipelineResult {
    Done,
    Failed,    // damaged image data, or a row's filter that does not exist
    NoThread,  // the second thread could not be started; nothing was read
};

// Rows longer than this go the one-thread way: the ring holds a few of them.
constexpr std::size_t kMaxPipelinedRowBytes = std::size_t{1} << 20;

// Rows 0 to lastRow of rowBytes bytes each (without the filter byte), whose
// pixels take pixelBytes bytes (1 for packed pixels), from the image data
// chunks at firstChunk on. row is called with each row in turn, on this
// thread; the bytes stay valid until it returns.
PipelineResult PipelineRows(ByteSource& source, std::uint64_t firstChunk, std::size_t rowBytes,
                            std::size_t pixelBytes, int lastRow,
                            const std::function<void(int y, const std::uint8_t* row)>& row);
