#include "picture/BmpFile.h"

#include <climits>

namespace {

std::uint32_t Read16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }

std::uint32_t Read32(const std::uint8_t* p) {
    return Read16(p) | static_cast<std::uint32_t>(Read16(p + 2)) << 16;
}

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

}  // namespace

std::uint64_t BmpRows::RowOffset(int y) const {
    const std::uint64_t stored = static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    return pixelOffset + stored * stride;
}

std::optional<BmpRows> PlainBmpRows(const std::uint8_t* headers, std::size_t count,
                                    std::uint64_t fileSize) {
    if (count < kBmpHeadersSize || headers[0] != 'B' || headers[1] != 'M') return std::nullopt;
    const std::uint8_t* info = headers + 14;
    const std::uint32_t headerSize = Read32(info);
    const auto width = static_cast<std::int32_t>(Read32(info + 4));
    const auto height = static_cast<std::int32_t>(Read32(info + 8));
    const std::uint32_t planes = Read16(info + 12);
    const std::uint32_t bitCount = Read16(info + 14);
    const std::uint32_t compression = Read32(info + 16);
    const std::uint32_t colorsUsed = Read32(info + 32);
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
    rows.pixelOffset = Read32(headers + 10);
    // The table lies between the headers and the pixels, and every row is
    // there (stride and height below 2^31 each: no overflow).
    if (rows.pixelOffset < rows.colorTableOffset + 4 * std::uint64_t{rows.colorCount} ||
        fileSize < rows.pixelOffset ||
        fileSize - rows.pixelOffset < stride * static_cast<std::uint64_t>(rows.height)) {
        return std::nullopt;
    }
    return rows;
}

std::vector<std::uint32_t> BmpColorTable(const std::uint8_t* entries, std::uint32_t count) {
    std::vector<std::uint32_t> table(count);
    for (std::uint32_t i = 0; i < count; ++i) table[i] = Read32(entries + 4 * i) & 0x00FFFFFFu;
    return table;
}
