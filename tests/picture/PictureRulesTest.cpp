// The picture path's pure rules: admission, the size a JPEG claims, and
// nearest-pixel sampling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "picture/Admission.h"
#include "picture/JpegClaim.h"
#include "picture/NearestSampling.h"

namespace {

TEST(NearestSourcePixels, EachDestinationPixelTakesTheSourcePixelUnderItsCentre) {
    // Shrinking drops pixels, never averages.
    EXPECT_EQ(NearestSourcePixels(0, 4, 0, 8, 0, 4), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(NearestSourcePixels(0, 3, 0, 10, 0, 3), (std::vector<int>{1, 5, 8}));
    // Enlarging repeats.
    EXPECT_EQ(NearestSourcePixels(0, 6, 0, 2, 0, 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(NearestSourcePixels(0, 5, 0, 5, 0, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    // Offsets on both sides; only the visible part is computed.
    EXPECT_EQ(NearestSourcePixels(10, 4, 100, 8, 12, 14), (std::vector<int>{105, 107}));
    EXPECT_EQ(NearestSourcePixels(-25, 90, 0, 300, 0, 2), (std::vector<int>{85, 88}));
    EXPECT_TRUE(NearestSourcePixels(0, 4, 0, 8, 3, 3).empty());
}

TEST(NearestSourcePixels, StaysInsideTheSourceForLargeExtents) {
    const std::vector<int> big = NearestSourcePixels(0, 120, 0, 2000000000, 0, 120);
    EXPECT_EQ(big.front(), 8333333);
    EXPECT_EQ(big.back(), 1991666666);
    const std::vector<int> wide = NearestSourcePixels(-2000000000, 2000000000, 0, 3, -1, 0);
    EXPECT_EQ(wide, (std::vector<int>{2}));
}

TEST(SampleRow, ReadsEveryLayoutInItsStoredColors) {
    const std::vector<std::uint32_t> table = {0xFF0000, 0x00FF00, 0x0000FF};
    using L = PixelLayout;
    struct Case {
        const char* what;
        PixelLayout layout;
        std::vector<std::uint8_t> row;
        std::vector<int> columns;
        std::vector<std::uint32_t> colors;
        int first = 0;  // the column the row starts at
    };
    const Case cases[] = {
        {"1-bit", L::Indexed1, {0x40, 0x01}, {0, 1, 15}, {0xFF0000, 0x00FF00, 0x00FF00}},
        // Indexes beyond the table give black.
        {"2-bit", L::Indexed2, {0b00011011}, {0, 1, 2, 3}, {0xFF0000, 0x00FF00, 0x0000FF, 0}},
        {"4-bit", L::Indexed4, {0x21, 0x0F}, {0, 1, 2, 3}, {0x0000FF, 0x00FF00, 0xFF0000, 0}},
        {"8-bit", L::Indexed8, {2, 200}, {0, 1}, {0x0000FF, 0}},
        {"grey", L::Grey8, {0x00, 0x7F, 0xFF}, {2, 1, 0}, {0xFFFFFF, 0x7F7F7F, 0}},
        // Magenta, then full green; red, then the lowest green step.
        {"555", L::Rgb555, {0x1F, 0x7C, 0xE0, 0x03}, {0, 1}, {0xFF00FF, 0x00FF00}},
        {"565", L::Rgb565, {0x00, 0xF8, 0x20, 0x00}, {0, 1}, {0xFF0000, 0x000400}},
        {"BGR", L::Bgr24, {1, 2, 3, 4, 5, 6}, {1, 0}, {0x060504, 0x030201}},
        {"RGB", L::Rgb24, {1, 2, 3, 4, 5, 6}, {1, 0}, {0x040506, 0x010203}},
        // The fourth byte, alpha or not, never changes the color.
        {"BGRX", L::Bgrx32, {9, 9, 9, 0, 1, 2, 3, 0xFF}, {0, 1}, {0x090909, 0x030201}},
        {"RGBA", L::Rgba32, {9, 9, 9, 0, 1, 2, 3, 0xFF}, {0, 1}, {0x090909, 0x010203}},
        // Rows that start further right, as a tile's do.
        {"1-bit from column 16", L::Indexed1, {0x40}, {16, 17}, {0xFF0000, 0x00FF00}, 16},
        {"2-bit from column 32", L::Indexed2, {0b00011011}, {33, 34}, {0x00FF00, 0x0000FF}, 32},
        {"RGB from column 32", L::Rgb24, {1, 2, 3, 4, 5, 6}, {33}, {0x040506}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> colors(c.columns.size());
        SampleRow(c.layout, c.row.data(), table, c.columns.data(), c.columns.size(), colors.data(),
                  c.first);
        EXPECT_EQ(colors, c.colors);
    }
}

}  // namespace

namespace {

JpegFrameSize Size(std::uint32_t width, std::uint32_t height) {
    return JpegFrameSize{width, height};
}

// The bytes of a file as the claim checks read it.
struct FileOf : MemoryByteSource {
    explicit FileOf(const std::string& bytes)
        : MemoryByteSource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}
};

std::optional<JpegFrameSize> FrameSizeOf(const std::string& bytes) {
    FileOf file(bytes);
    return ReadJpegFrameSize(file);
}

// SOI, an APP0 segment, padding, a restart marker, then a baseline frame
// header of 640 x 480.
const std::string kJpegStart(
    "\xFF\xD8\xFF\xE0\x00\x04JF\xFF\xFF\xD0\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 21);

TEST(JpegClaim, FindsTheFrameHeaderBehindOtherSegments) {
    const std::optional<JpegFrameSize> frame = FrameSizeOf(kJpegStart);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 640u);
    EXPECT_EQ(frame->height, 480u);
    // A progressive frame header counts too; a huffman table does not.
    std::string progressive = kJpegStart;
    progressive[12] = '\xC2';
    EXPECT_TRUE(FrameSizeOf(progressive).has_value());
    std::string table = kJpegStart;
    table[12] = '\xC4';
    EXPECT_FALSE(FrameSizeOf(table).has_value());
}

TEST(JpegClaim, NothingForOtherFilesOrBrokenSegments) {
    const std::string cases[] = {
        "",
        "\xFF",
        "\x89PNG\r\n\x1A\n",
        std::string("\xFF\xD8\xFF\xDA\x00\x08", 6),          // scan before any frame
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),          // length below 2
        std::string("\xFF\xD8\xFF\xE0\xFF\xF0", 6),          // segment beyond the end
        std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x01", 8),  // frame header cut short
        std::string("\xFF\xD8\x00\x00", 4),                  // no marker where one belongs
        kJpegStart.substr(0, 14),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(FrameSizeOf(bytes).has_value()) << bytes.size();
    // A long run of fill bytes and restart markers ends without a frame.
    std::string fill = "\xFF\xD8";
    for (int i = 0; i < 10000; ++i) fill += "\xFF\xD0";
    EXPECT_FALSE(FrameSizeOf(fill).has_value());
}

std::uint64_t ScanBytesOf(const std::string& bytes, std::uint64_t enough) {
    FileOf file(bytes);
    return CountJpegScanBytes(file, enough);
}

bool HoldsItsClaim(const std::string& bytes) {
    FileOf file(bytes);
    return JpegHoldsItsClaim(file);
}

std::string Segment(char marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length)} +
           body;
}

// A baseline JPEG claiming width x height: padding segments, then one scan
// per entry of scans (its entropy-coded bytes as written), then the end.
std::string JpegFile(std::uint16_t width, std::uint16_t height, std::size_t padding,
                     const std::vector<std::string>& scans, const std::string& tail = "") {
    std::string bytes = "\xFF\xD8" + Segment('\xE0', std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    for (std::size_t left = padding; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, 65000);
        bytes += Segment('\xFE', std::string(piece, 'c'));
        left -= piece;
    }
    bytes += Segment('\xC0', std::string{8, static_cast<char>(height >> 8),
                                         static_cast<char>(height), static_cast<char>(width >> 8),
                                         static_cast<char>(width), 1, 1, 0x11, 0});
    for (const std::string& scan : scans) {
        bytes += Segment('\xC4', std::string(20, '\0'));
        bytes += Segment('\xDA', std::string("\1\1\0\0\x3F\0", 6)) + scan;
    }
    return bytes + "\xFF\xD9" + tail;
}

TEST(JpegClaim, CountsOnlyTheEntropyCodedData) {
    struct Case {
        const char* what;
        std::string file;
        std::uint64_t scanBytes;
    };
    const std::string stuffed(
        "ab\xFF\x00"
        "c\xFF\xD0\xFF\xD7"
        "d",
        10);
    const std::string cutShort = JpegFile(8, 8, 0, {std::string(50, 'x')});
    const Case cases[] = {
        {"one scan", JpegFile(8, 8, 0, {std::string(100, 'x')}), 100},
        {"padding weighs nothing", JpegFile(8, 8, 300000, {std::string(10, 'x')}), 10},
        {"stuffed 0xFF is one byte, restart markers none", JpegFile(8, 8, 0, {stuffed}), 5},
        {"progressive scans add up", JpegFile(8, 8, 0, {"abc", "de", "f"}), 6},
        {"nothing behind the end of the image", JpegFile(8, 8, 0, {"ab"}, std::string(5000, 'z')),
         2},
        {"fill bytes before a marker", JpegFile(8, 8, 0, {"ab\xFF\xFF\xFF"}), 2},
        {"cut short inside a scan", cutShort.substr(0, cutShort.size() - 2 - 20), 30},
        {"no scan at all", JpegFile(8, 8, 0, {}), 0},
        {"no JPEG", std::string(100, 'x'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScanBytesOf(c.file, 1u << 30), c.scanBytes);
    }
    // Counting stops once there is enough.
    EXPECT_EQ(ScanBytesOf(JpegFile(8, 8, 0, {std::string(100000, 'x')}), 700),
              700u);
}

TEST(JpegClaim, ScansMustHoldOneBytePer1024Pixels) {
    EXPECT_TRUE(JpegCanHoldFrame(6, Size(96, 64)));
    EXPECT_TRUE(JpegCanHoldFrame(62500, Size(8000, 8000)));
    EXPECT_FALSE(JpegCanHoldFrame(62499, Size(8000, 8000)));
    EXPECT_FALSE(JpegCanHoldFrame(725, Size(20000, 20000)));
    EXPECT_FALSE(JpegCanHoldFrame(1000000, Size(65535, 65535)));
    EXPECT_TRUE(JpegCanHoldFrame(0, Size(65535, 0)));  // height given later in the file

    // A small picture claiming 20000 x 20000 does not pass for being padded
    // with comments to more than the claim would need.
    const std::string padded = JpegFile(20000, 20000, 400000, {std::string(2000, 'x')});
    ASSERT_GT(padded.size(), 20000u * 20000u / 1024u);
    EXPECT_FALSE(HoldsItsClaim(padded));
    EXPECT_TRUE(HoldsItsClaim(JpegFile(2000, 2000, 0, {std::string(4000, 'x')})));
    EXPECT_TRUE(HoldsItsClaim(std::string("\x89PNG\r\n\x1A\n")));
}

// A BMP of width x height at 24 bits whose file holds `present` bytes of rows.
std::string Bmp24(std::int32_t width, std::int32_t height, std::size_t present,
                  std::uint32_t compression = 0) {
    std::string bytes(54, '\0');
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(10, 54);
    put(14, 40);
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    put(26, 1 | 24 << 16);  // planes, bits per pixel
    put(30, compression);
    return bytes + std::string(present, '\x7F');
}

// Every refusal, and the row source of each kind of file, decided in one look.
TEST(Admission, DecidesFormatRowSourceAndRefusalOnce) {
    struct Case {
        const char* name;
        std::string file;
        bool refused;
        PictureFormat format;
        RowSourceKind rows;
    };
    const std::string tinyScan(40, 'x');
    const Case cases[] = {
        {"TIFF", std::string("II*\0\x08\0\0\0", 8), false, PictureFormat::Tiff,
         RowSourceKind::FastDecoder},
        {"big-endian TIFF", std::string("MM\0*\0\0\0\x08", 8), false, PictureFormat::Tiff,
         RowSourceKind::FastDecoder},
        {"PNG", "\x89PNG\r\n\x1A\n", false, PictureFormat::Png, RowSourceKind::FastDecoder},
        {"JPEG", JpegFile(64, 64, 0, {tinyScan}), false, PictureFormat::Jpeg,
         RowSourceKind::FastDecoder},
        {"GIF", "GIF87a", false, PictureFormat::Gif, RowSourceKind::FastDecoder},
        {"plain BMP", Bmp24(10, 3, 3 * 32), false, PictureFormat::Bmp, RowSourceKind::BmpRows},
        {"BMP a row short", Bmp24(10, 3, 2 * 32), false, PictureFormat::Bmp,
         RowSourceKind::Platform},
        {"run-length BMP", Bmp24(10, 3, 8, 1), false, PictureFormat::Bmp, RowSourceKind::Platform},
        {"BMP far too short", Bmp24(10000, 10000, 1000), true, PictureFormat::Other,
         RowSourceKind::Platform},
        {"BMP of no width", Bmp24(0, 3, 96), true, PictureFormat::Other, RowSourceKind::Platform},
        {"JPEG far too short", JpegFile(20000, 20000, 0, {tinyScan}), true, PictureFormat::Other,
         RowSourceKind::Platform},
        // An SOI without a marker behind it is no JPEG to the decoders, but
        // its claim is weighed all the same.
        {"JPEG start only", "\xFF\xD8", false, PictureFormat::Other, RowSourceKind::Platform},
        {"empty", "", false, PictureFormat::Other, RowSourceKind::Platform},
        {"text", "Dear printer,", false, PictureFormat::Other, RowSourceKind::Platform},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileOf file(c.file);
        const std::variant<Admission, LoadFailure> verdict = AdmitPicture(file);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<LoadFailure>(verdict));
            EXPECT_EQ(std::get<LoadFailure>(verdict).cause, 0u);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Admission>(verdict));
        const Admission& admission = std::get<Admission>(verdict);
        EXPECT_EQ(admission.format, c.format);
        EXPECT_EQ(admission.rows, c.rows);
        EXPECT_EQ(admission.bmp.has_value(), c.rows == RowSourceKind::BmpRows);
        EXPECT_EQ(RecognisePictureFormat(file), c.format);
    }
}

}  // namespace
