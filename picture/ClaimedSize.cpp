#include "picture/ClaimedSize.h"

#include <cstring>

namespace {

std::uint32_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}
std::uint32_t Big16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t Little32(const std::uint8_t* p) { return Little16(p) | Little16(p + 2) << 16; }
std::uint32_t Big32(const std::uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }

// A BMP's signed sizes, a top-down height counted as rows.
std::optional<ClaimedSize> BmpSize(const std::uint8_t* head, std::size_t count) {
    if (count < 26) return std::nullopt;
    const std::uint32_t headerSize = Little32(head + 14);
    if (headerSize == 12) return ClaimedSize{Little16(head + 18), Little16(head + 20)};
    const std::int64_t width = static_cast<std::int32_t>(Little32(head + 18));
    const std::int64_t height = static_cast<std::int32_t>(Little32(head + 22));
    return ClaimedSize{static_cast<std::uint64_t>(width < 0 ? -width : width),
                       static_cast<std::uint64_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<ClaimedSize> ReadClaimedSize(const ReadAtFn& readAt) {
    std::uint8_t head[26] = {};
    const std::size_t count = readAt(0, head, sizeof head);
    if (count >= 24 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
        return ClaimedSize{Big32(head + 16), Big32(head + 20)};
    }
    if (count >= 10 &&
        (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        return ClaimedSize{Little16(head + 6), Little16(head + 8)};
    }
    if (count >= 2 && head[0] == 'B' && head[1] == 'M') return BmpSize(head, count);
    if (const std::optional<TiffPageClaim> page = ReadTiffPageClaim(readAt)) {
        return ClaimedSize{page->width, page->height};
    }
    if (const std::optional<JpegFrameSize> frame = ReadJpegFrameSize(readAt)) {
        return ClaimedSize{frame->width, frame->height};
    }
    return std::nullopt;
}

bool PlatformCanHold(const ReadAtFn& readAt) {
    const std::optional<ClaimedSize> size = ReadClaimedSize(readAt);
    if (!size || size->width == 0 || size->height == 0) return true;
    // Both sides are below 2^32: the product fits.
    return size->width * size->height <= kMaxPlatformPixels;
}

std::optional<TiffPageClaim> ReadTiffPageClaim(const ReadAtFn& readAt) {
    std::uint8_t head[8];
    if (readAt(0, head, 8) != 8) return std::nullopt;
    bool little = false;
    if (std::memcmp(head, "II*\0", 4) == 0) {
        little = true;
    } else if (std::memcmp(head, "MM\0*", 4) != 0) {
        return std::nullopt;
    }
    const auto u16 = [little](const std::uint8_t* p) { return little ? Little16(p) : Big16(p); };
    const auto u32 = [little](const std::uint8_t* p) { return little ? Little32(p) : Big32(p); };
    const std::uint64_t directory = u32(head + 4);
    std::uint8_t countBytes[2];
    if (readAt(directory, countBytes, 2) != 2) return std::nullopt;
    const std::uint32_t entries = u16(countBytes);
    TiffPageClaim page;
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t entry[12];
        if (readAt(directory + 2 + 12 * std::uint64_t{i}, entry, 12) != 12) return std::nullopt;
        const std::uint32_t type = u16(entry + 2);
        // SHORT or LONG; of several values (BitsPerSample of RGB) the first,
        // which lies where the entry points.
        std::uint32_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        if (type == 3 && u32(entry + 4) > 2) {
            std::uint8_t first[2];
            value = readAt(u32(entry + 8), first, 2) == 2 ? u16(first) : 0;
        }
        switch (u16(entry)) {
            case 256:
                page.width = value;
                break;
            case 257:
                page.height = value;
                break;
            case 258:
                bits = value;
                break;
            case 277:
                samples = value;
                break;
            case 322:
                page.tileWidth = value;
                break;
            case 323:
                page.tileHeight = value;
                break;
            default:
                break;
        }
    }
    if (page.width == 0 || page.height == 0) return std::nullopt;
    page.bitsPerPixel = std::uint64_t{bits} * samples;
    return page;
}
