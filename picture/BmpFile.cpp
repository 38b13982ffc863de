/*
 * Turns the header bytes of a BMP into a BmpRows record and does the arithmetic that depends on
 * it. ReadBmpRows checks the fields and fills the record; RowOffset and BmpRowsFit then rely on
 * its ranges, such as a positive height and a stride that is not zero. BitFieldValue and
 * BmpColorTable turn stored masks and table entries into color values. Nothing here reads the file
 * itself: callers pass in the bytes.
 */
#include "picture/BmpFile.h"

#include <algorithm>
#include <climits>

#include "picture/ByteOrder.h"

namespace {

std::optional<PixelLayout> LayoutOfDepth(std::uint32_t bitCount) {
    switch (bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
            return IndexedLayout(static_cast<int>(bitCount));
        case 16:
            return PixelLayout::Rgb24;  // converted from its bit fields
        case 24:
            return PixelLayout::Bgr24;
        case 32:
            return PixelLayout::Bgrx32;
        default:
            return std::nullopt;
    }
}

constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kOs2Header = 64;    // OS/2 2.x: codes 3 and 4 mean other codings
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kCoreHeader = 12;   // BITMAPCOREHEADER: 16-bit sizes

// Compressions (biCompression) our reader reads.
constexpr std::uint32_t kRunLength8 = 1;      // BI_RLE8
constexpr std::uint32_t kRunLength4 = 2;      // BI_RLE4
constexpr std::uint32_t kBitFields = 3;       // BI_BITFIELDS
constexpr std::uint32_t kAlphaBitFields = 6;  // BI_ALPHABITFIELDS

}  // namespace

// Takes y from the top, between 0 and height - 1. In a bottom-up file of 3 rows, row 0 is stored
// last, at pixelOffset + 2 x stride.
std::uint64_t BmpRows::RowOffset(int y) const {
    const std::uint64_t stored = static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    return pixelOffset + stored * stride;
}

std::optional<BmpRows> ReadBmpRows(const std::uint8_t* headers, std::size_t count,
                                   std::uint64_t fileSize) {
    // The file header takes 14 bytes and the smallest info header 12, so the size field can be
    // read after this check.
    if (count < 14 + 12 || headers[0] != 'B' || headers[1] != 'M') return std::nullopt;
    const std::uint8_t* info = headers + 14;
    const std::uint32_t headerSize = Little32(info);
    // From here on a field inside the declared header is also inside the buffer.
    if (headerSize > count - 14) return std::nullopt;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t colorsUsed = 0;
    BmpRows rows;
    if (headerSize == kCoreHeader) {
        width = Little16(info + 4);
        height = Little16(info + 6);
        planes = Little16(info + 8);
        bitCount = Little16(info + 10);
        rows.colorEntryBytes = 3;
    } else if (headerSize >= kInfoHeader) {
        // Both sizes are signed here: a negative height marks rows stored from the top down.
        width = static_cast<std::int32_t>(Little32(info + 4));
        height = static_cast<std::int32_t>(Little32(info + 8));
        planes = Little16(info + 12);
        bitCount = Little16(info + 14);
        compression = Little32(info + 16);
        colorsUsed = Little32(info + 32);
    } else {
        return std::nullopt;
    }
    // Otherwise code 3 in this header would be read as bit fields.
    if (headerSize == kOs2Header && compression > kRunLength4) return std::nullopt;
    const std::optional<PixelLayout> layout = LayoutOfDepth(bitCount);
    // The plane count is passed over, as the platform's decoder does.
    (void)planes;
    // INT32_MIN is refused because its positive counterpart does not fit in the int that holds the
    // height.
    if (width <= 0 || height == 0 || height == INT32_MIN || !layout) {
        return std::nullopt;
    }
    rows.width = static_cast<int>(width);
    rows.height = static_cast<int>(height < 0 ? -height : height);
    rows.bottomUp = height > 0;
    rows.layout = *layout;
    rows.bitCount = static_cast<int>(bitCount);
    // This ends up as the start of the color table. Masks after a 40-byte header move it on: 14 +
    // 40 + 12 = 66 for three of them.
    std::uint64_t tableEnd = 14 + std::uint64_t{headerSize};
    switch (compression) {
        case kUncompressed:
            if (bitCount == 16) {
                // Uncompressed 16-bit pixels come without masks and have five bits for each color.
                rows.bitFields = true;
                rows.masks[0] = 0x7C00;
                rows.masks[1] = 0x03E0;
                rows.masks[2] = 0x001F;
            }
            break;
        case kBitFields:
        case kAlphaBitFields: {
            if (bitCount != 16 && bitCount != 32) return std::nullopt;
            // The masks follow a BITMAPINFOHEADER; later headers hold them.
            const std::size_t at = 14 + 40;
            if (headerSize == kInfoHeader) tableEnd += compression == kBitFields ? 12 : 16;
            if (count < at + 12) return std::nullopt;
            for (int i = 0; i < 3; ++i) rows.masks[i] = Little32(headers + at + 4 * i);
            // These masks describe 32-bit pixels already laid out as Bgrx32, so they need no
            // conversion.
            rows.bitFields = !(bitCount == 32 && rows.masks[0] == 0xFF0000 &&
                               rows.masks[1] == 0xFF00 && rows.masks[2] == 0xFF);
            break;
        }
        case kRunLength8:
        case kRunLength4:
            // The depth must match the code, and run-length rows are accepted only bottom-up.
            if (bitCount != (compression == kRunLength8 ? 8u : 4u) || !rows.bottomUp) {
                return std::nullopt;
            }
            rows.coding =
                compression == kRunLength8 ? BmpCoding::RunLength8 : BmpCoding::RunLength4;
            break;
        default:
            return std::nullopt;
    }
    // Also replaces the layout of 32-bit pixels with unusual masks, which the depth alone made
    // Bgrx32.
    if (rows.bitFields) rows.layout = PixelLayout::Rgb24;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes for 30 of pixels. The 64-bit product cannot overflow.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (stride > INT_MAX) return std::nullopt;
    rows.stride = static_cast<std::uint32_t>(stride);
    rows.colorTableOffset = tableEnd;
    rows.headersEnd = 14 + std::uint64_t{headerSize};
    rows.pixelOffset = Little32(headers + 10);
    if (bitCount <= 8) {
        // As many colors as the header counts, at most as many as the depth
        // has; the OS/2 1.x header counts none, and its table ends where the
        // pixels begin.
        const std::uint32_t full = 1u << bitCount;
        // Zero means the full table, and a larger claim is cut: 300 colors at 4 bits become 16.
        rows.colorCount = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        // An 8-bit file with pixels at 74 has its table at 26, so (74 - 26) / 3 leaves 16 colors,
        // not 256.
        if (headerSize == kCoreHeader && rows.pixelOffset > tableEnd) {
            rows.colorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                rows.colorCount, (rows.pixelOffset - tableEnd) / rows.colorEntryBytes));
        }
    }
    // The pixels begin where the file header says, even inside the table
    // (as the platform's decoder reads them), but within the file.
    if (rows.pixelOffset >= fileSize) return std::nullopt;
    return rows;
}

// Takes one color out of a pixel and scales it to 8 bits. A wider field keeps its top 8 bits; a
// narrower one repeats its bits, so that a full field gives 255. An empty mask gives 0.
std::uint8_t BitFieldValue(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask >> shift & 1u) == 0) ++shift;
    // Counts only the first unbroken run of set bits; bits of the mask above a gap are dropped
    // below.
    int width = 0;
    while (shift + width < 32 && (mask >> (shift + width) & 1u) != 0) ++width;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for a full mask.
    const std::uint32_t value = (pixel & mask) >> shift & ((width == 32) ? ~0u : (1u << width) - 1);
    if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
    std::uint32_t out = 0;
    // For the 5-bit value 10110, the first pass gives 10110000 and the second adds its top three
    // bits, 101, making 10110101.
    for (int filled = 0; filled < 8; filled += width) {
        out |= filled + width <= 8 ? value << (8 - filled - width) : value >> (filled + width - 8);
    }
    return static_cast<std::uint8_t>(out);
}

// Weighs the claimed size against the bytes after the headers, so that a small file cannot claim a
// huge picture. Plain rows may be up to about half missing: 100 rows of 32 bytes pass with 1600
// bytes present, but with 1599 the quotient is 99 and they fail.
bool BmpRowsFit(const BmpRows& rows, std::uint64_t fileSize) {
    // No file holds 2^63 bytes; the cap keeps 2 x present within 64 bits.
    const std::uint64_t present = std::min(
        fileSize > rows.headersEnd ? fileSize - rows.headersEnd : 0, std::uint64_t{1} << 62);
    const auto height = static_cast<std::uint64_t>(rows.height);
    if (rows.coding == BmpCoding::Plain) {
        // stride x rows > 2 x present, without the product (it can pass 2^64).
        return height <= 2 * present / rows.stride;
    }
    // Run-length rows have no fixed size, so the limit is on pixels for each byte present.
    const std::uint64_t pixels = static_cast<std::uint64_t>(rows.width) * height;  // below 2^62
    return pixels / kRunLengthPixelsPerByte <= present;
}

// The caller must supply count x entryBytes bytes. Entries are stored blue, green, red, so the
// bytes 10 20 30 in hex become 0x302010; a fourth byte is ignored.
std::vector<std::uint32_t> BmpColorTable(const std::uint8_t* entries, std::uint32_t count,
                                         std::uint32_t entryBytes) {
    std::vector<std::uint32_t> table(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = entries + std::size_t{entryBytes} * i;
        table[i] = (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
    return table;
}
