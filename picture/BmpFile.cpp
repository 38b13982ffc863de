#include "picture/BmpFile.h"

#include <algorithm>
#include <climits>

#include "picture/ByteOrder.h"
#include "picture/JpegClaim.h"

namespace {

std::optional<PixelLayout> LayoutOfDepth(std::uint32_t bitCount) {
    switch (bitCount) {
        case 1:
            return PixelLayout::Indexed1;
        case 4:
            return PixelLayout::Indexed4;
        case 8:
            return PixelLayout::Indexed8;
        case 24:
            return PixelLayout::Bgr24;
        case 32:
            return PixelLayout::Bgrx32;
        default:
            return std::nullopt;
    }
}

constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kCoreHeader = 12;   // BITMAPCOREHEADER: 16-bit sizes

// Compressions (biCompression) whose rows can be weighed.
constexpr std::uint32_t kRunLength8 = 1;      // BI_RLE8
constexpr std::uint32_t kRunLength4 = 2;      // BI_RLE4
constexpr std::uint32_t kBitFields = 3;       // BI_BITFIELDS
constexpr std::uint32_t kJpeg = 4;            // BI_JPEG
constexpr std::uint32_t kAlphaBitFields = 6;  // BI_ALPHABITFIELDS

bool IsRowDepth(std::uint32_t bitCount) {
    switch (bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
        case 64:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::uint64_t BmpRows::RowOffset(int y) const {
    const std::uint64_t stored = static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    return pixelOffset + stored * stride;
}

std::optional<BmpRows> PlainBmpRows(const std::uint8_t* headers, std::size_t count,
                                    std::uint64_t fileSize) {
    if (count < kBmpHeadersSize || headers[0] != 'B' || headers[1] != 'M') return std::nullopt;
    const std::uint8_t* info = headers + 14;
    const std::uint32_t headerSize = Little32(info);
    const auto width = static_cast<std::int32_t>(Little32(info + 4));
    const auto height = static_cast<std::int32_t>(Little32(info + 8));
    const std::uint32_t planes = Little16(info + 12);
    const std::uint32_t bitCount = Little16(info + 14);
    const std::uint32_t compression = Little32(info + 16);
    const std::uint32_t colorsUsed = Little32(info + 32);
    const std::optional<PixelLayout> layout = LayoutOfDepth(bitCount);
    if ((headerSize != kInfoHeader && headerSize != kV4Header && headerSize != kV5Header) ||
        width <= 0 || height == 0 || height == INT32_MIN || planes != 1 ||
        compression != kUncompressed || !layout) {
        return std::nullopt;
    }

    BmpRows rows;
    rows.width = width;
    rows.height = height < 0 ? -height : height;
    rows.bottomUp = height > 0;
    rows.layout = *layout;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (stride > INT_MAX) return std::nullopt;
    rows.stride = static_cast<std::uint32_t>(stride);
    if (bitCount <= 8) {
        const std::uint32_t full = 1u << bitCount;
        if (colorsUsed > full) return std::nullopt;
        rows.colorCount = colorsUsed == 0 ? full : colorsUsed;
    }
    rows.colorTableOffset = 14 + static_cast<std::uint64_t>(headerSize);
    rows.pixelOffset = Little32(headers + 10);
    // The table lies between the headers and the pixels, and every row is
    // there (stride and height below 2^31 each: no overflow).
    if (rows.pixelOffset < rows.colorTableOffset + 4 * std::uint64_t{rows.colorCount} ||
        fileSize < rows.pixelOffset ||
        fileSize - rows.pixelOffset < stride * static_cast<std::uint64_t>(rows.height)) {
        return std::nullopt;
    }
    return rows;
}

BmpClaim WeighBmpClaim(const std::uint8_t* headers, std::size_t count, std::uint64_t fileSize) {
    if (count < 14 + 4 || headers[0] != 'B' || headers[1] != 'M') return BmpClaim::NotWeighed;
    const std::uint8_t* info = headers + 14;
    const std::uint32_t headerSize = Little32(info);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kUncompressed;
    if (headerSize == kCoreHeader && count >= 14 + kCoreHeader) {
        width = Little16(info + 4);
        height = Little16(info + 6);
        bitCount = Little16(info + 10);
    } else if (headerSize >= 20 && count >= 14 + 20) {
        width = static_cast<std::int32_t>(Little32(info + 4));
        height = static_cast<std::int32_t>(Little32(info + 8));
        bitCount = Little16(info + 14);
        compression = Little32(info + 16);
    } else {
        return BmpClaim::NotWeighed;
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height == 0) return BmpClaim::FarTooLarge;

    // The rows can begin no earlier than right behind the headers, whatever
    // the file header says.
    const std::uint64_t headersEnd = 14 + std::uint64_t{headerSize};
    // No file holds 2^63 bytes; the cap keeps 2 x present within 64 bits.
    const std::uint64_t present =
        std::min(fileSize > headersEnd ? fileSize - headersEnd : 0, std::uint64_t{1} << 62);
    const auto rows = static_cast<std::uint64_t>(height);
    if (compression == kUncompressed || compression == kBitFields ||
        compression == kAlphaBitFields) {
        if (!IsRowDepth(bitCount)) return BmpClaim::NotWeighed;
        const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
        // stride x rows > 2 x present, without the product (it can pass 2^64).
        return rows > 2 * present / stride ? BmpClaim::FarTooLarge : BmpClaim::Holds;
    }
    if (compression == kRunLength8 || compression == kRunLength4) {
        // Run-length rows are stored bottom-up only; a top-down claim is no
        // bitmap the format knows.
        if (topDown) return BmpClaim::FarTooLarge;
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * rows;  // below 2^62
        return pixels / kRunLengthPixelsPerByte > present ? BmpClaim::FarTooLarge : BmpClaim::Holds;
    }
    if (compression == kJpeg) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * rows;  // below 2^62
        return pixels / kJpegPixelsPerByte > present ? BmpClaim::FarTooLarge : BmpClaim::Holds;
    }
    return BmpClaim::NotWeighed;
}

std::vector<std::uint32_t> BmpColorTable(const std::uint8_t* entries, std::uint32_t count) {
    std::vector<std::uint32_t> table(count);
    for (std::uint32_t i = 0; i < count; ++i) table[i] = Little32(entries + 4 * i) & 0x00FFFFFFu;
    return table;
}
