// Random bytes as the start of a BMP file, with a file size taken from the
// first bytes: the row layout and the size claim must never read outside
// the headers, and a layout must fit in the file it was given.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(std::uint64_t)) return 0;
    std::uint64_t fileSize = 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    data += sizeof fileSize;
    size -= sizeof fileSize;
    const BmpClaim claim = WeighBmpClaim(data, size, fileSize);
    const std::optional<BmpRows> rows = PlainBmpRows(data, size, fileSize);
    if (rows) {
        const std::uint64_t end = rows->pixelOffset + std::uint64_t{rows->stride} * rows->height;
        if (end > fileSize || rows->RowOffset(0) + rows->stride > end) __builtin_trap();
        if (claim != BmpClaim::Holds) __builtin_trap();  // every row there is no false claim
    }
    return 0;
}
