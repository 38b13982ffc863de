/*
 * Finds a picture's claimed size by matching the first bytes against PNG, GIF and BMP, then
 * letting the TIFF and JPEG parsers try the file themselves. The pixel limit is then weighed
 * against that claim alone, without decoding.
 */
#include "picture/ClaimedSize.h"

#include <cstring>

#include "picture/ByteOrder.h"
#include "picture/JpegClaim.h"
#include "picture/TiffClaim.h"

namespace {

// A BMP's signed sizes, a top-down height counted as rows.
std::optional<ClaimedSize> BmpSize(const std::uint8_t* head, std::size_t count) {
    if (count < 26) return std::nullopt;
    // The info header's own size tells the variants apart: 12 means 16-bit sides, otherwise they
    // are signed 32-bit numbers.
    const std::uint32_t headerSize = Little32(head + 14);
    if (headerSize == 12) return ClaimedSize{Little16(head + 18), Little16(head + 20)};
    // Widened to 64 bits before the sign is dropped, since -2^31 has no positive counterpart in 32
    // bits.
    const std::int64_t width = static_cast<std::int32_t>(Little32(head + 18));
    const std::int64_t height = static_cast<std::int32_t>(Little32(head + 22));
    return ClaimedSize{static_cast<std::uint64_t>(width < 0 ? -width : width),
                       static_cast<std::uint64_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<ClaimedSize> ReadClaimedSize(ByteSource& file) {
    std::uint8_t head[26] = {};
    const std::size_t count = file.ReadAt(0, head, sizeof head);
    // The sides lie at bytes 16 to 23, behind the signature and the first chunk's length and type,
    // hence the 24 bytes required.
    if (count >= 24 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
        return ClaimedSize{Big32(head + 16), Big32(head + 20)};
    }
    if (count >= 10 &&
        (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        return ClaimedSize{Little16(head + 6), Little16(head + 8)};
    }
    if (count >= 2 && head[0] == 'B' && head[1] == 'M') return BmpSize(head, count);
    if (const std::optional<TiffPageClaim> page = ReadTiffPageClaim(file)) {
        return ClaimedSize{page->width, page->height};
    }
    if (const std::optional<JpegFrameSize> frame = ReadJpegFrameSize(file)) {
        return ClaimedSize{frame->width, frame->height};
    }
    return std::nullopt;
}

bool PlatformCanHold(ByteSource& file) {
    const std::optional<ClaimedSize> size = ReadClaimedSize(file);
    if (!size || size->width == 0 || size->height == 0) return true;
    // Both sides are below 2^32: the product fits.
    return size->width * size->height <= kMaxPlatformPixels;
}
