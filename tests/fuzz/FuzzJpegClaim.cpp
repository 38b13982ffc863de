// Random bytes as a JPEG file through the frame header reader and the scan
// counter: they must end, and never read outside what they were given.

#include <cstddef>
#include <cstdint>

#include "picture/JpegClaim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryByteSource file(data, size);
    JpegHoldsItsClaim(file);
    if (CountJpegScanBytes(file, UINT64_MAX) > size) __builtin_trap();
    return 0;
}
