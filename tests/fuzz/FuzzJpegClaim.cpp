// Random bytes as a picture file through the claim readers (the JPEG frame
// header and scan counter, the size in any header, a TIFF page's tags): they
// must end, and never read outside what they were given.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/ClaimedSize.h"
#include "picture/JpegClaim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ReadAtFn readAt = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
        if (offset >= size) return std::size_t{0};
        const std::size_t n = std::min(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, data + offset, n);
        return n;
    };
    JpegHoldsItsClaim(readAt);
    PlatformCanHold(readAt);
    ReadTiffPageClaim(readAt);
    if (CountJpegScanBytes(readAt, UINT64_MAX) > size) __builtin_trap();
    return 0;
}
