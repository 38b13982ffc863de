// How the rows of a BMP are stored, where they and the color table lie,
// and which files are no BMP our reader knows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "picture/BmpFile.h"

namespace {

// Writes the lowest size bytes of value, lowest first, and drops the rest. The string must already
// reach at + size, as indexing does not grow it, and size may be at most 4, or the shift would
// exceed the 32-bit value.
void Put(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The defaults describe a valid 24-bit picture of 10 x 3, stored bottom-up, with its pixels right
// behind 14 + 40 header bytes. The cases below fill the fields by position, so inserting or
// reordering a field would silently change what they test.
struct Header {
    std::uint32_t headerSize = 40;
    std::int32_t width = 10;
    std::int32_t height = 3;
    std::uint32_t planes = 1;
    std::uint32_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t pixelOffset = 54;
};

// Writes only the fields of Header. Everything else, such as the stored image size at byte 34,
// stays zero, so accepted cases show that the reader manages without it. A larger headerSize
// changes the number in the field, not the length of the string.
std::string Headers(const Header& h) {
    std::string bytes(kBmpHeadersSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 10, h.pixelOffset, 4);
    Put(bytes, 14, h.headerSize, 4);
    Put(bytes, 18, static_cast<std::uint32_t>(h.width), 4);
    Put(bytes, 22, static_cast<std::uint32_t>(h.height), 4);
    Put(bytes, 26, h.planes, 2);
    Put(bytes, 28, h.bitCount, 2);
    Put(bytes, 30, h.compression, 4);
    Put(bytes, 46, h.colorsUsed, 4);
    return bytes;
}

// The file header and an OS/2 1.x header (16-bit sizes), in size bytes.
std::string CoreHeaders(std::size_t size, std::uint32_t width, std::uint32_t height,
                        std::uint32_t bitCount, std::uint32_t pixelOffset = 0) {
    std::string bytes(size, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 10, pixelOffset, 4);
    Put(bytes, 14, 12, 4);
    Put(bytes, 18, width, 2);
    Put(bytes, 20, height, 2);
    Put(bytes, 22, 1, 2);
    Put(bytes, 24, bitCount, 2);
    return bytes;
}

// The file size is given apart from the bytes, so a case can claim a file of any size, even
// UINT64_MAX, while only the headers exist in memory.
std::optional<BmpRows> Rows(const std::string& bytes, std::uint64_t fileSize) {
    return ReadBmpRows(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), fileSize);
}

TEST(BmpFile, PlainFilesGiveTheirRowLayout) {
    struct Case {
        const char* name;
        Header header;
        std::uint64_t fileSize;
        PixelLayout layout;
        int height;
        bool bottomUp;
        // The stride is the row's bits rounded up to whole groups of four bytes: 33 pixels of 1
        // bit need 5 bytes and take 8, and 10 pixels of 24 bits need 30 and take 32.
        std::uint32_t stride, colorCount;
    };
    // Two kinds of case give a layout other than the stored bytes. Bit fields report Rgb24 but
    // keep the stored stride: ten 16-bit pixels take 20 bytes, where Rgb24 would need 30.
    // Run-length rows have no fixed stored length, so their stride of 12 is that of the unpacked
    // row. A file short of rows is still accepted here; BmpRowsFit judges that separately.
    const Case cases[] = {
        {"24-bit, padded rows", {}, 54 + 3 * 32, PixelLayout::Bgr24, 3, true, 32, 0},
        {"top-down", {40, 10, -3}, 54 + 3 * 32, PixelLayout::Bgr24, 3, false, 32, 0},
        {"32-bit", {40, 10, 3, 1, 32}, 54 + 3 * 40, PixelLayout::Bgrx32, 3, true, 40, 0},
        {"1-bit, full table",
         {40, 33, 2, 1, 1, 0, 0, 62},
         62 + 16,
         PixelLayout::Indexed1,
         2,
         true,
         8,
         2},
        {"4-bit, three colors",
         {40, 9, 1, 1, 4, 0, 3, 66},
         66 + 8,
         PixelLayout::Indexed4,
         1,
         true,
         8,
         3},
        {"8-bit", {40, 1, 1, 1, 8, 0, 0, 1078}, 1082, PixelLayout::Indexed8, 1, true, 4, 256},
        {"V5 header", {124, 10, 3, 1, 24, 0, 0, 138}, 138 + 96, PixelLayout::Bgr24, 3, true, 32, 0},
        {"more bytes than rows", {}, 100000, PixelLayout::Bgr24, 3, true, 32, 0},
        {"fewer bytes than rows", {}, 54 + 3 * 32 - 1, PixelLayout::Bgr24, 3, true, 32, 0},
        {"2-bit", {40, 10, 3, 1, 2, 0, 0, 70}, 1000, PixelLayout::Indexed2, 3, true, 4, 4},
        {"16-bit: bit fields 5-5-5", {40, 10, 3, 1, 16}, 1000, PixelLayout::Rgb24, 3, true, 20, 0},
        {"32-bit bit fields",
         {40, 10, 3, 1, 32, 3, 0, 66},
         1000,
         PixelLayout::Rgb24,
         3,
         true,
         40,
         0},
        {"run-length coded",
         {40, 10, 3, 1, 8, 1, 0, 1078},
         10000,
         PixelLayout::Indexed8,
         3,
         true,
         12,
         256},
        {"OS/2 2.x header", {64, 10, 3, 1, 24, 0, 0, 78}, 1000, PixelLayout::Bgr24, 3, true, 32, 0},
        // As the platform reads them: planes passed over, the depth's colors
        // at most, the pixels where the file header puts them.
        {"two planes", {40, 10, 3, 2}, 1000, PixelLayout::Bgr24, 3, true, 32, 0},
        {"more colors than the depth has",
         {40, 8, 1, 1, 1, 0, 3, 66},
         1000,
         PixelLayout::Indexed1,
         1,
         true,
         4,
         2},
        {"pixels inside the color table",
         {40, 8, 1, 1, 8, 0, 0, 54},
         10000,
         PixelLayout::Indexed8,
         1,
         true,
         8,
         256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BmpRows> rows = Rows(Headers(c.header), c.fileSize);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->width, c.header.width);
        // The height is compared with its own column because the header's may be negative; the
        // sign ends up in bottomUp.
        EXPECT_EQ(rows->height, c.height);
        EXPECT_EQ(rows->bottomUp, c.bottomUp);
        EXPECT_EQ(rows->layout, c.layout);
        EXPECT_EQ(rows->stride, c.stride);
        EXPECT_EQ(rows->colorCount, c.colorCount);
        // The table follows the 14-byte file header and the info header. With compression 3, three
        // four-byte color masks stand in between, which moves it by 12.
        EXPECT_EQ(rows->colorTableOffset,
                  14 + c.header.headerSize + (c.header.compression == 3 ? 12 : 0));
        EXPECT_EQ(rows->pixelOffset, c.header.pixelOffset);
    }
}

TEST(BmpFile, OsTwoTableEndsWhereThePixelsBegin) {
    // OS/2 1.x: 16-bit sizes, three-byte entries, no count of colors: three
    // entries between the header and the pixels.
    const std::string bytes = CoreHeaders(26 + 9, 4, 2, 8, 35);
    const std::optional<BmpRows> rows = Rows(bytes, 35 + 2 * 4);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->width, 4);
    EXPECT_EQ(rows->height, 2);
    EXPECT_EQ(rows->colorTableOffset, 26u);
    EXPECT_EQ(rows->colorEntryBytes, 3u);
    EXPECT_EQ(rows->colorCount, 3u);
    EXPECT_EQ(rows->layout, PixelLayout::Indexed8);
}

TEST(BmpFile, RowsCountFromTheTopWhateverTheStoredOrder) {
    const std::optional<BmpRows> bottomUp = Rows(Headers({}), 54 + 3 * 32);
    const std::optional<BmpRows> topDown = Rows(Headers({40, 10, -3}), 54 + 3 * 32);
    ASSERT_TRUE(bottomUp && topDown);
    // Bottom-up files store the last row first, so row 0 lies (3 - 1) * 32 bytes behind the start
    // of the pixels and row 2 lies at the start.
    EXPECT_EQ(bottomUp->RowOffset(0), 54u + 2 * 32);
    EXPECT_EQ(bottomUp->RowOffset(2), 54u);
    EXPECT_EQ(topDown->RowOffset(0), 54u);
    EXPECT_EQ(topDown->RowOffset(2), 54u + 2 * 32);
}

TEST(BmpFile, OtherFilesAreNoPictureOurReaderKnows) {
    struct Case {
        const char* name;
        Header header;
        std::uint64_t fileSize;
    };
    // Compression 3 means bit fields under a 40-byte header but Huffman coding under the 64-byte
    // one, so it can be judged only together with the header size. INT32_MIN has no positive
    // counterpart in 32 bits; its case claims the largest possible file, so the size of the file
    // cannot be the reason for refusing it.
    const Case cases[] = {
        {"no width", {40, 0}, 1000},
        {"negative width", {40, -10}, 1000},
        {"no height", {40, 10, 0}, 1000},
        {"height that cannot be negated", {40, 10, INT32_MIN}, UINT64_MAX},
        {"unknown header size", {20}, 1000},
        {"OS/2 2.x Huffman coding", {64, 10, 3, 1, 1, 3}, 1000},
        {"64-bit", {40, 10, 3, 1, 64}, 1000},
        {"bit fields of 24 bits", {40, 10, 3, 1, 24, 3, 0, 66}, 1000},
        {"run-length top-down", {40, 10, -3, 1, 8, 1, 0, 1078}, 10000},
        {"run-length of the wrong depth", {40, 10, 3, 1, 4, 1, 0, 118}, 10000},
        {"JPEG inside", {40, 10, 3, 1, 0, 4}, 1000},
        {"PNG inside", {40, 10, 3, 1, 0, 5}, 1000},
        {"pixels beyond the file", {40, 1, 1, 1, 24, 0, 0, 2000}, 1000},
        // Sizes whose product would overflow 64 bits if taken at face value.
        {"widest and tallest", {40, INT32_MAX, INT32_MAX, 1, 32}, UINT64_MAX / 2},
        {"widest", {40, INT32_MAX, 1, 1, 32}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Rows(Headers(c.header), c.fileSize).has_value());
    }
    std::string bytes = Headers({});
    // One byte short of the 54 that the file header and a 40-byte info header take. The headers
    // are otherwise valid, so only the cut can cause the refusal.
    EXPECT_FALSE(Rows(bytes.substr(0, 14 + 39), 1000).has_value());
    bytes[1] = 'A';
    EXPECT_FALSE(Rows(bytes, 1000).has_value());
}

// Entries are stored blue, green, red, so 01 02 03 becomes 0x030201.
TEST(BmpFile, ColorTableDropsTheFourthByte) {
    const std::uint8_t entries[] = {0x01, 0x02, 0x03, 0xFF, 0x10, 0x20, 0x30, 0x00};
    EXPECT_EQ(BmpColorTable(entries, 2), (std::vector<std::uint32_t>{0x030201, 0x302010}));
    // With three-byte entries the same bytes divide differently: the 0xFF that was skipped above
    // is now the blue of the second entry, followed by 0x10 and 0x20.
    EXPECT_EQ(BmpColorTable(entries, 2, 3), (std::vector<std::uint32_t>{0x030201, 0x2010FF}));
}

// A field is shifted down and spread over the full range, so that its highest value gives 0xFF:
// 0x4400 under 0x7C00 is 17 of 31 and gives 140, 0x8C. Fields wider than eight bits are narrowed,
// as 0x20000000 under the ten-bit mask gives 0x80. An empty mask gives 0.
TEST(BmpFile, BitFieldsWidenToEightBits) {
    struct Case {
        std::uint32_t pixel, mask;
        std::uint8_t value;
    };
    const Case cases[] = {
        {0x7C00, 0x7C00, 0xFF},         {0x0400, 0x7C00, 0x08},
        {0x4400, 0x7C00, 0x8C},         {0x07E0, 0x07E0, 0xFF},
        {0x0220, 0x07E0, 0x45},         {0x000F, 0x000F, 0xFF},
        {0x0005, 0x000F, 0x55},         {0x1, 0x1, 0xFF},
        {0x12345678, 0xFF00, 0x56},     {0x3FF00000, 0x3FF00000, 0xFF},
        {0x20000000, 0x3FF00000, 0x80}, {0xFFFF, 0, 0},
        {0x80000000, 0x80000000, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitFieldValue(c.pixel, c.mask), c.value) << std::hex << c.pixel << " " << c.mask;
    }
}

// Whether the probe takes a BMP's claim: rows our reader reads, which the
// file can hold.
bool ClaimHolds(const std::string& bytes, std::uint64_t fileSize) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::optional<BmpRows> rows = ReadBmpRows(data, bytes.size(), fileSize);
    // The order matters: the fit is checked only when rows were read, since dereferencing an empty
    // optional is undefined.
    return rows && BmpRowsFit(*rows, fileSize);
}

// Files with missing rows are accepted as long as half of the row bytes are there: 100 rows of 32
// bytes pass with 50 * 32 bytes behind the pixel offset and fail with one byte less. Run-length
// files get the same allowance: 255 * 1000 pixels need 2000 bytes as full runs, so 1000 bytes pass
// and 999 do not.
TEST(BmpClaim, RowsTheFileCannotHoldByFarAreRefused) {
    struct Case {
        const char* name;
        Header header;
        std::uint64_t fileSize;
        bool holds;
    };
    const Case cases[] = {
        {"every row there", {}, 54 + 3 * 32, true},
        {"a row missing", {}, 54 + 2 * 32, true},
        {"half the rows there", {40, 10, 100}, 54 + 50 * 32, true},
        {"fewer than half", {40, 10, 100}, 54 + 50 * 32 - 1, false},
        {"top-down, half missing", {40, 10, -100}, 54 + 50 * 32 - 1, false},
        {"headers only, 2^30 rows of 1 bit", {40, 32, 1 << 30, 1, 1, 0, 0, 62}, 62, false},
        {"V4, 2^30 rows of 1 bit, 45 KB", {108, 151, 1 << 30, 1, 1}, 45000, false},
        {"headers only, 30000 rows of 24 bits", {40, 100, 30000}, 54, false},
        {"width 0xFFFFFF", {40, 0xFFFFFF, 1}, 100000, false},
        {"width 0x7EFF07BD", {40, 0x7EFF07BD, 3, 1, 8}, 100000, false},
        {"widest and tallest", {40, INT32_MAX, INT32_MIN, 1, 64}, UINT64_MAX, false},
        {"no width", {40, 0}, 1000, false},
        {"negative width", {40, -10}, 1000, false},
        {"no height", {40, 10, 0}, 1000, false},
        {"bit fields, 16-bit", {40, 1000, 1000, 1, 16, 3}, 1000, false},
        {"bit fields with alpha", {56, 10, 3, 1, 32, 6}, 14 + 56 + 120, true},
        // Rows our reader does not read are no picture, however much the file holds.
        {"JPEG inside, enough", {40, 2000, 2000, 1, 0, 4}, 54 + 4000, false},
        {"JPEG inside, far too little", {40, 20000, 20000, 1, 0, 4}, 54 + 4000, false},
        // A run of two bytes fills at most 255 pixels.
        {"RLE8, one byte per 255 pixels", {40, 255, 1000, 1, 8, 1}, 54 + 1000, true},
        {"RLE8, fewer", {40, 255, 1000, 1, 8, 1}, 54 + 999, false},
        {"RLE4, 30000 x 30000 in 1 KB", {40, 30000, 30000, 1, 4, 2}, 1024, false},
        {"RLE8, top-down", {40, 10, -10, 1, 8, 1}, 100000, false},
        {"RLE8, top-down 2^20 rows", {40, 1, -(1 << 20), 1, 8, 1}, 100000, false},
        {"PNG inside", {40, 10000, 10000, 1, 0, 5}, 100, false},
        {"no depth", {40, 10000, 10000, 1, 0}, 100, false},
        {"unknown header size", {16 + 2}, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only headers are built, even for cases that claim billions of bytes; the verdict has to
        // come from the fields and the stated file size.
        const std::string bytes = Headers(c.header);
        EXPECT_EQ(ClaimHolds(bytes, c.fileSize), c.holds);
    }
}

TEST(BmpClaim, CoreHeaderSizesAre16Bits) {
    // The largest sizes 16 bits can hold, in a file that ends with its header, so there is not a
    // single byte of pixels.
    std::string bytes = CoreHeaders(14 + 12, 0xFFFF, 0xFFFF, 24);
    EXPECT_FALSE(ClaimHolds(bytes, bytes.size()));
    // Width and height are neighbours of two bytes each. Read as one 32-bit width, 10 and 3 would
    // become 0x3000A, and the claim would no longer fit.
    Put(bytes, 18, 10, 2);
    Put(bytes, 20, 3, 2);
    // Ten 24-bit pixels take a stride of 32, so 96 bytes are the three rows.
    EXPECT_TRUE(ClaimHolds(bytes, bytes.size() + 96));
    // The cut falls inside the four-byte header size at byte 14, so the kind of header cannot even
    // be told.
    EXPECT_FALSE(ClaimHolds(bytes.substr(0, 17), 1000));
    bytes[0] = 'P';
    EXPECT_FALSE(ClaimHolds(bytes, 1000));
}

}  // namespace
