// Random bytes as the start of a BMP file, with a file size taken from the
// first bytes: the row layout and the size claim must never read outside
// the headers, a layout's pixels must begin in the file it was given, and
// drawing the rows the bytes hold must end without reading outside them.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/BmpDrawing.h"
#include "picture/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(std::uint64_t)) return 0;
    std::uint64_t fileSize = 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    data += sizeof fileSize;
    size -= sizeof fileSize;
    const std::optional<BmpRows> rows = ReadBmpRows(data, size, fileSize);
    if (rows) {
        // The pixels begin in the file; the table has no more colors than
        // a depth of 8 bits.
        if (rows->width <= 0 || rows->height <= 0 || rows->pixelOffset >= fileSize ||
            rows->colorCount > 256) {
            __builtin_trap();
        }
        BmpRowsFit(*rows, fileSize);
        // Whatever the rows hold, drawing them ends: the input is the file.
        MemoryByteSource file(data, size);
        Canvas canvas(16, 16);
        DrawBmp(file, *rows, canvas, CanvasArea{0, 0, 16, 16});
    }
    return 0;
}
