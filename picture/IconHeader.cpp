/*
 * Finds the largest size that the pictures of an icon or cursor directory claim in their own
 * headers. ReadIconClaim goes through the entries, checks that each picture lies inside the file
 * and hands its first bytes to PictureClaim, which reads a PNG or bitmap header. It does not check
 * the directory's type itself; IsIconFile does that.
 */
#include "picture/IconHeader.h"

#include <cstring>

#include "picture/ByteOrder.h"

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kIcon = 1;
constexpr std::uint32_t kCursor = 2;

// The size an entry's picture claims, from its first bytes.
std::optional<PixelSize> PictureClaim(const std::uint8_t* p, std::size_t count) {
    // 24 bytes reach just to the end of the height at offset 20.
    if (count >= 24 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0 &&
        std::memcmp(p + 12, "IHDR", 4) == 0) {
        return PixelSize{Big32(p + 16), Big32(p + 20)};
    }
    if (count < 16) return std::nullopt;
    const std::uint32_t headerSize = Little32(p);
    // The stored height covers picture and mask: 64 gives 32 rows, and an odd 33 is rounded up to
    // 17.
    if (headerSize == 12) return PixelSize{Little16(p + 4), (Little16(p + 6) + 1) / 2};
    // BITMAPINFOHEADER and its later, longer versions.
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        return std::nullopt;
    }
    if (count < 40) return std::nullopt;
    const std::int64_t width = static_cast<std::int32_t>(Little32(p + 4));
    // Held in 64 bits so that negating the lowest 32-bit value below cannot overflow.
    const std::int64_t height = static_cast<std::int32_t>(Little32(p + 8));
    if (width <= 0 || height == 0) return std::nullopt;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    return PixelSize{static_cast<std::uint64_t>(width), (rows + 1) / 2};
}

}  // namespace

bool IsIconFile(const std::uint8_t* head, std::size_t count) {
    if (count < kDirectoryHeader || Little16(head) != 0) return false;
    const std::uint32_t type = Little16(head + 2);
    return type == kIcon || type == kCursor;
}

std::optional<PixelSize> ReadIconClaim(ByteSource& file) {
    std::uint8_t header[kDirectoryHeader];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return std::nullopt;
    const std::uint32_t entries = Little16(header + 4);
    if (entries == 0) return std::nullopt;
    const std::uint64_t size = file.Size();
    PixelSize largest;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t entry[kEntrySize];
        // Entries follow the 6-byte header without gaps, so entry 2 starts at 38.
        if (file.ReadAt(kDirectoryHeader + std::uint64_t{kEntrySize} * i, entry, sizeof entry) !=
            sizeof entry) {
            return std::nullopt;
        }
        const std::uint64_t bytes = Little32(entry + 8);
        const std::uint64_t at = Little32(entry + 12);
        // at is compared with size first, so that size - at cannot wrap.
        if (bytes == 0 || at > size || bytes > size - at) return std::nullopt;
        std::uint8_t head[40] = {};
        // Reads no further than the entry's own length, so a neighbour's bytes are not taken for
        // this header.
        const std::size_t read = file.ReadAt(
            at, head, static_cast<std::size_t>(bytes < sizeof head ? bytes : sizeof head));
        const std::optional<PixelSize> claim = PictureClaim(head, read);
        // One picture without a usable claim rejects the whole file.
        if (!claim || claim->width == 0 || claim->height == 0) return std::nullopt;
        // Both sides come from fields of at most 32 bits, so the product fits in 64.
        if (claim->width * claim->height > largest.width * largest.height) largest = *claim;
    }
    return largest;
}
