#include "picture/TiffClaim.h"

#include <cstring>

#include "picture/DecodeBudget.h"
#include "picture/ByteOrder.h"

std::optional<TiffPageClaim> ReadTiffPageClaim(ByteSource& file) {
    std::uint8_t head[8];
    if (file.ReadAt(0, head, 8) != 8) return std::nullopt;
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
    if (file.ReadAt(directory, countBytes, 2) != 2) return std::nullopt;
    const std::uint32_t entries = u16(countBytes);
    TiffPageClaim page;
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t entry[12];
        if (file.ReadAt(directory + 2 + 12 * std::uint64_t{i}, entry, 12) != 12) {
            return std::nullopt;
        }
        const std::uint32_t type = u16(entry + 2);
        // SHORT or LONG; of several values (BitsPerSample of RGB) the first,
        // which lies where the entry points.
        std::uint32_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        if (type == 3 && u32(entry + 4) > 2) {
            std::uint8_t first[2];
            value = file.ReadAt(u32(entry + 8), first, 2) == 2 ? u16(first) : 0;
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

bool TiffClaimHolds(const TiffPageClaim& page) {
    const std::uint64_t block = page.tileWidth != 0 && page.tileHeight != 0
                                    ? std::uint64_t{page.tileWidth} * page.tileHeight
                                    : page.width;
    const bool blockFits =
        page.bitsPerPixel == 0 || block <= kMaxBlockBytes * 8 / page.bitsPerPixel;
    return blockFits && WithinDecodeBudget(page.width, page.height);
}
