/*
 * Weighs a bitmap or a whole picture file by its header, before it is decoded: an empty result
 * lets it be drawn, a verdict refuses it. ReadDibHeader brings two header layouts into one
 * DibHeader, from which WeighDib judges pixel count, depth and length of the bits. WeighPackedDib
 * first finds where the color table ends, then hands both parts to WeighDib, which reads the
 * header again. Embedded picture files go through ProbeFile instead and share just the pixel limit
 * for compressed bitmaps.
 */
#include "picture/MetafileBitmaps.h"

#include <memory>

#include "picture/ByteOrder.h"
#include "picture/ByteSource.h"
#include "picture/Probe.h"

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Compressions whose bits are stored row by row, uncompressed.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whichever way they run
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 0;
};

// Both size checks come before the reads at fixed offsets. Width and height may still be zero, or
// the width negative, in what is returned; WeighDib refuses those.
std::optional<DibHeader> ReadDibHeader(const std::uint8_t* info, std::size_t infoSize) {
    if (infoSize < 4) return std::nullopt;
    DibHeader dib;
    dib.headerSize = Little32(info);
    // Sides are unsigned 16-bit here, and the layout has no compression or color count, so the
    // defaults kRgb and 0 stand.
    if (dib.headerSize == kCoreHeaderSize && infoSize >= kCoreHeaderSize) {
        dib.width = Little16(info + 4);
        dib.height = Little16(info + 6);
        dib.bitCount = Little16(info + 10);
        return dib;
    }
    if (dib.headerSize < kInfoHeaderSize || infoSize < kInfoHeaderSize) return std::nullopt;
    dib.width = static_cast<std::int32_t>(Little32(info + 4));
    // Widened to 64 bits first, because -2147483648 has no positive counterpart in 32 bits.
    const std::int64_t height = static_cast<std::int32_t>(Little32(info + 8));
    dib.height = height < 0 ? -height : height;
    dib.bitCount = Little16(info + 14);
    dib.compression = Little32(info + 16);
    dib.colorsUsed = Little32(info + 32);
    return dib;
}

bool Uncompressed(const DibHeader& dib) {
    return dib.compression == kRgb || dib.compression == kBitFields ||
           dib.compression == kAlphaBitFields;
}

}  // namespace

std::optional<Verdict> WeighDib(const std::uint8_t* info, std::size_t infoSize,
                                std::size_t bitsSize, std::int64_t rows) {
    const std::optional<DibHeader> dib = ReadDibHeader(info, infoSize);
    if (!dib || dib->width <= 0 || dib->height <= 0) return Verdict(Outcome::Damaged);
    // Neither side exceeds 2^31, so the product cannot overflow.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(dib->width) * static_cast<std::uint64_t>(dib->height);
    if (!Uncompressed(*dib)) {
        if (pixels > kMaxMetafileBitmapPixels) return Verdict(Outcome::OutOfMemory);
        return std::nullopt;
    }
    if (pixels > kMaxMetafileDibPixels) return Verdict(Outcome::OutOfMemory);
    switch (dib->bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return Verdict(Outcome::Damaged);
    }
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 is 8, times 4
    // gives 32 bytes.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(dib->width) * dib->bitCount + 31) / 32 * 4;
    const std::uint64_t used = rows < 0 || rows > dib->height
                                   ? static_cast<std::uint64_t>(dib->height)
                                   : static_cast<std::uint64_t>(rows);
    if (stride * used > bitsSize) return Verdict(Outcome::Damaged);
    return std::nullopt;
}

std::optional<Verdict> WeighPackedDib(const std::uint8_t* dib, std::size_t size) {
    const std::optional<DibHeader> header = ReadDibHeader(dib, size);
    if (!header) return Verdict(Outcome::Damaged);
    // The color table: entries of 3 bytes after a core header, else 4; the
    // three masks of BI_BITFIELDS after a 40-byte header.
    std::uint64_t colors = header->colorsUsed;
    // 8 bits give 256 colors, 1024 bytes of table, so the bits start at 1064 behind a 40-byte
    // header. The sums run in 64 bits: a huge color count fails the size test below instead of
    // wrapping.
    if (colors == 0 && header->bitCount <= 8) colors = std::uint64_t{1} << header->bitCount;
    std::uint64_t table = colors * (header->headerSize == kCoreHeaderSize ? 3 : 4);
    if (header->headerSize == kInfoHeaderSize && header->compression == kBitFields) table += 12;
    if (header->headerSize == kInfoHeaderSize && header->compression == kAlphaBitFields)
        table += 16;
    const std::uint64_t infoSize = header->headerSize + table;
    if (infoSize > size) return Verdict(Outcome::Damaged);
    return WeighDib(dib, static_cast<std::size_t>(infoSize),
                    size - static_cast<std::size_t>(infoSize));
}

std::optional<Verdict> WeighEmbeddedPicture(const std::uint8_t* data, std::size_t size) {
    FileHead picture(std::make_unique<MemoryByteSource>(data, size));
    const std::optional<PixelSize> claim = ProbeFile(picture).size;
    // The limit itself passes: 2048 x 2048 is exactly 2^22 pixels.
    if (claim && claim->width * claim->height > kMaxMetafileBitmapPixels) {
        return Verdict(Outcome::OutOfMemory);
    }
    return std::nullopt;
}
