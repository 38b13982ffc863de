#include "picture/TiffClaim.h"

#include <cstring>

#include "picture/ByteOrder.h"
#include "picture/DecodeBudget.h"

namespace {

// The two layouts of a TIFF file: classic (offsets and counts of 4 bytes,
// entries of 12) and BigTIFF (8 bytes, entries of 20), in either byte order.
struct TiffForm {
    bool little = false;
    bool big = false;  // BigTIFF

    std::uint64_t U16(const std::uint8_t* p) const { return little ? Little16(p) : Big16(p); }
    std::uint64_t U32(const std::uint8_t* p) const { return little ? Little32(p) : Big32(p); }
    std::uint64_t U64(const std::uint8_t* p) const {
        const std::uint64_t low = U32(little ? p : p + 4);
        const std::uint64_t high = U32(little ? p + 4 : p);
        return high << 32 | low;
    }
    // An offset or a count, as wide as the layout makes them.
    std::uint64_t Wide(const std::uint8_t* p) const { return big ? U64(p) : U32(p); }
    std::size_t WideSize() const { return big ? 8 : 4; }
    std::size_t EntrySize() const { return big ? 20 : 12; }
    std::size_t CountSize() const { return big ? 8 : 2; }
};

// The first directory's offset, or 0 for a file that is no TIFF: "II" or
// "MM", then 42 and a 4-byte offset, or 43, an offset size of 8, a zero and
// an 8-byte offset.
std::uint64_t FirstDirectory(ByteSource& file, TiffForm& layout) {
    std::uint8_t head[16];
    const std::size_t count = file.ReadAt(0, head, sizeof head);
    if (count < 8) return 0;
    if (head[0] == 'I' && head[1] == 'I') {
        layout.little = true;
    } else if (head[0] != 'M' || head[1] != 'M') {
        return 0;
    }
    const std::uint64_t version = layout.U16(head + 2);
    if (version == 42) return layout.U32(head + 4);
    if (version != 43 || count < 16 || layout.U16(head + 4) != 8 || layout.U16(head + 6) != 0) {
        return 0;
    }
    layout.big = true;
    return layout.U64(head + 8);
}

// The most entries a directory is taken to have; TIFF's own count is 16 bits.
constexpr std::uint64_t kMaxEntries = 0xFFFF;

// A BigTIFF value of 8 bytes where libtiff keeps 4 (sizes) or 2 (bits,
// samples): cut to the largest it keeps, a claim refused all the same, and
// the products of sides and of bits stay within 64 bits.
std::uint32_t AtMost(std::uint64_t value, std::uint32_t most) {
    return value < most ? static_cast<std::uint32_t>(value) : most;
}

}  // namespace

std::optional<TiffPageClaim> ReadTiffPageClaim(ByteSource& file) {
    TiffForm layout;
    const std::uint64_t directory = FirstDirectory(file, layout);
    if (directory == 0) return std::nullopt;
    std::uint8_t countBytes[8];
    if (file.ReadAt(directory, countBytes, layout.CountSize()) != layout.CountSize()) {
        return std::nullopt;
    }
    const std::uint64_t entries = layout.big ? layout.U64(countBytes) : layout.U16(countBytes);
    if (entries > kMaxEntries) return std::nullopt;
    TiffPageClaim page;
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    for (std::uint64_t i = 0; i < entries; ++i) {
        std::uint8_t entry[20];
        const std::uint64_t at = directory + layout.CountSize() + layout.EntrySize() * i;
        if (file.ReadAt(at, entry, layout.EntrySize()) != layout.EntrySize()) return std::nullopt;
        const std::uint64_t type = layout.U16(entry + 2);
        const std::uint64_t count = layout.Wide(entry + 4);
        const std::uint8_t* field = entry + 4 + layout.WideSize();
        // SHORT, LONG or LONG8; of several values (BitsPerSample of RGB) the
        // first, which lies where the entry points once they do not fit in it.
        const std::size_t size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (size == 0) continue;
        std::uint8_t first[8];
        if (count > layout.WideSize() / size) {
            if (file.ReadAt(layout.Wide(field), first, size) != size) continue;
            field = first;
        }
        const std::uint64_t value = size == 2   ? layout.U16(field)
                                    : size == 4 ? layout.U32(field)
                                                : layout.U64(field);
        switch (layout.U16(entry)) {
            case 256:
                page.width = AtMost(value, 0xFFFFFFFF);
                break;
            case 257:
                page.height = AtMost(value, 0xFFFFFFFF);
                break;
            case 258:
                bits = AtMost(value, 0xFFFF);
                break;
            case 277:
                samples = AtMost(value, 0xFFFF);
                break;
            case 322:
                page.tileWidth = AtMost(value, 0xFFFFFFFF);
                break;
            case 323:
                page.tileHeight = AtMost(value, 0xFFFFFFFF);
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
