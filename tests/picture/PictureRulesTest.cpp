// The picture path's pure rules: admission, the sizes pictures claim, and
// nearest-pixel sampling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "picture/Admission.h"
#include "picture/GifClaim.h"
#include "picture/JpegClaim.h"
#include "picture/PngClaim.h"
#include "picture/NearestSampling.h"
#include "picture/TiffClaim.h"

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
// Holds its own copy: the tests build their files as temporaries.
struct StoredBytes {
    std::string bytes;
};
struct FileOf : StoredBytes, MemoryByteSource {
    explicit FileOf(std::string file)
        : StoredBytes{std::move(file)},
          MemoryByteSource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}
};

std::optional<JpegFrameSize> FrameSizeOf(const std::string& bytes) {
    FileOf file(bytes);
    return WeighJpegClaim(file).frame;
}

// The probe's record of a file, and its admission, as the run makes them.
Probe ProbeOf(const std::string& bytes) {
    FileHead file(std::make_unique<FileOf>(bytes));
    return ProbeFile(file);
}
std::variant<Admission, Verdict> AdmissionOf(const std::string& bytes) {
    return Admit(ProbeOf(bytes), true);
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
    return WeighJpegClaim(file).holds;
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
    EXPECT_EQ(ScanBytesOf(JpegFile(8, 8, 0, {std::string(100000, 'x')}), 700), 700u);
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

std::string PngWithChunkOf(std::uint32_t length);

// Every refusal, and the row source of each kind of file, decided in one look.
TEST(Admission, DecidesFormatRowSourceAndRefusalOnce) {
    struct Case {
        const char* name;
        std::string file;
        bool refused;
        FileKind format;
        RowSourceKind rows;
    };
    const std::string tinyScan(40, 'x');
    const Case cases[] = {
        {"TIFF", std::string("II*\0\x08\0\0\0", 8), false, FileKind::Tiff,
         RowSourceKind::FastDecoder},
        {"big-endian TIFF", std::string("MM\0*\0\0\0\x08", 8), false, FileKind::Tiff,
         RowSourceKind::FastDecoder},
        {"PNG", PngWithChunkOf(3), false, FileKind::Png, RowSourceKind::FastDecoder},
        // Its image data never begin: no decoder shows anything.
        {"PNG signature alone", "\x89PNG\r\n\x1A\n", true, FileKind::Unknown,
         RowSourceKind::Platform},
        {"JPEG", JpegFile(64, 64, 0, {tinyScan}), false, FileKind::Jpeg,
         RowSourceKind::FastDecoder},
        {"GIF", "GIF87a", false, FileKind::Gif, RowSourceKind::FastDecoder},
        {"plain BMP", Bmp24(10, 3, 3 * 32), false, FileKind::Bmp, RowSourceKind::BmpRows},
        // Only the rows that show must be there.
        {"BMP a row short", Bmp24(10, 3, 2 * 32), false, FileKind::Bmp, RowSourceKind::BmpRows},
        // No BMP starts the platform's decoder: one our reader does not know
        // is no picture.
        {"run-length BMP of 24 bits", Bmp24(10, 3, 8, 1), true, FileKind::Unknown,
         RowSourceKind::Platform},
        {"BMP far too short", Bmp24(10000, 10000, 1000), true, FileKind::Unknown,
         RowSourceKind::Platform},
        {"BMP of no width", Bmp24(0, 3, 96), true, FileKind::Unknown, RowSourceKind::Platform},
        {"JPEG far too short", JpegFile(20000, 20000, 0, {tinyScan}), true, FileKind::Unknown,
         RowSourceKind::Platform},
        // No picture the probe knows, and so of no size the platform may be
        // handed: an SOI without a marker behind it, nothing, a letter.
        {"JPEG start only", "\xFF\xD8", true, FileKind::Unknown, RowSourceKind::Platform},
        {"empty", "", true, FileKind::Unknown, RowSourceKind::Platform},
        {"text", "Dear printer,", true, FileKind::Unknown, RowSourceKind::Platform},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::variant<Admission, Verdict> verdict = AdmissionOf(c.file);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<Verdict>(verdict));
            EXPECT_TRUE(std::get<Verdict>(verdict) == Outcome::Damaged);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Admission>(verdict));
        const Admission& admission = std::get<Admission>(verdict);
        EXPECT_EQ(admission.probe.kind, c.format);
        EXPECT_EQ(admission.rows, c.rows);
        EXPECT_EQ(admission.probe.bmp.has_value(), c.rows == RowSourceKind::BmpRows);
    }
}

}  // namespace

namespace {

// libjpeg passes over junk between segments; so must the claim's reader,
// or a byte of junk hides the frame from it and not from the decoder.
TEST(JpegClaim, FindsTheFrameBehindJunkAndRefusesEndlessSegments) {
    std::string junk = kJpegStart;
    junk.insert(11, std::string("\x55\x00\xFF\x00\x12", 5));  // junk, a stuffed zero, junk
    const std::optional<JpegFrameSize> frame = FrameSizeOf(junk);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 640u);

    const std::string scan = std::string(2000, 'x');
    std::string claim = JpegFile(20000, 20000, 0, {scan});
    claim.insert(claim.find("\xFF\xC0"), "\x55");
    EXPECT_FALSE(HoldsItsClaim(claim));

    std::string comments = "\xFF\xD8";
    for (int i = 0; i < kMaxSegments; ++i) comments += Segment('\xFE', "c");
    const std::string honest = JpegFile(8, 8, 0, {scan});
    const std::string many = comments + honest.substr(2);
    JpegFrameSize found;
    FileOf manyFile(many);
    EXPECT_EQ(FindJpegFrame(manyFile, found), JpegFrameSearch::TooManySegments);
    EXPECT_FALSE(HoldsItsClaim(many));
    const std::string fewer = comments.substr(0, comments.size() - 10) + honest.substr(2);
    FileOf fewerFile(fewer);
    EXPECT_EQ(FindJpegFrame(fewerFile, found), JpegFrameSearch::Found);
}

std::string Le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

TEST(Probe, SizeReadFromEachHeader) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + Be32(70000) +
                            Be32(3) + std::string(5, '\0');
    const std::string gif = "GIF89a" + Le16(640) + Le16(480) + std::string(20, '\0');
    const std::string bmp = "BM" + std::string(8, '\0') + Le32(54) + Le32(40) + Le32(300) +
                            Le32(static_cast<std::uint32_t>(-200)) + Le16(1) + Le16(24) +
                            std::string(40, '\0');
    const std::string core = "BM" + std::string(8, '\0') + Le32(26) + Le32(12) + Le16(9) + Le16(7) +
                             Le16(1) + Le16(24) + std::string(10, '\0');
    // A first page behind another entry: ImageWidth as SHORT, ImageLength as LONG.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + Le16(3) + Le16(254) + Le16(4) +
                             Le32(1) + Le32(0) + Le16(256) + Le16(3) + Le32(1) + Le32(5000) +
                             Le16(257) + Le16(4) + Le32(1) + Le32(70000);
    const std::string bigEndian = std::string("MM\0*\0\0\0\x08\0\x02", 10) +
                                  std::string("\x01\x00\0\x04\0\0\0\x01", 8) + Be32(10) +
                                  std::string("\x01\x01\0\x04\0\0\0\x01", 8) + Be32(20);
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t width;
        std::uint64_t height;
    };
    const Case cases[] = {
        {"PNG", png, 70000, 3},           {"GIF screen", gif, 640, 480},
        {"BMP, top-down", bmp, 300, 200}, {"BMP core header", core, 9, 7},
        {"TIFF", tiff, 5000, 70000},      {"TIFF, big-endian", bigEndian, 10, 20},
        {"JPEG", kJpegStart, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PixelSize> size = ProbeOf(c.bytes).size;
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    for (const std::string& other :
         {std::string("%PDF-1.4"), png.substr(0, 20), tiff.substr(0, 20), std::string()}) {
        EXPECT_FALSE(ProbeOf(other).size.has_value()) << other.size();
    }
}

TEST(Admission, ThePlatformHoldsAtMost2To26Pixels) {
    // Screens whose data could hold them: a byte of LZW data for 4096 pixels.
    const auto canHold = [](unsigned width, unsigned height) {
        const std::string data(std::uint64_t{width} * height / 4096 + 100, '\0');
        return !std::get<Admission>(AdmissionOf("GIF89a" + Le16(width) + Le16(height) + data))
                    .platformRefusal;
    };
    EXPECT_TRUE(canHold(8192, 8192));
    EXPECT_FALSE(canHold(8192, 8193));
    EXPECT_FALSE(canHold(16384, 16384));  // the screen alone
    // A page whose size cannot be learnt is not handed to the platform.
    Probe unknown;
    EXPECT_TRUE(std::get<Verdict>(Admit(unknown, true)) == Outcome::Damaged);
    EXPECT_TRUE(std::get<Verdict>(Admit(ProbeOf("Dear printer,"), true)) == Outcome::Damaged);
}

// A TIFF page of 8 bits a sample, in tiles of tile x tile pixels (0: in
// strips), as its tags alone claim it.
std::string TiffClaim(std::uint32_t width, std::uint32_t height, std::uint32_t samples,
                      std::uint32_t tile = 0) {
    std::string entries = Le16(256) + Le16(4) + Le32(1) + Le32(width) + Le16(257) + Le16(4) +
                          Le32(1) + Le32(height) + Le16(258) + Le16(3) + Le32(1) + Le32(8) +
                          Le16(277) + Le16(3) + Le32(1) + Le32(samples);
    int count = 4;
    if (tile != 0) {
        entries +=
            Le16(322) + Le16(4) + Le32(1) + Le32(tile) + Le16(323) + Le16(4) + Le32(1) + Le32(tile);
        count += 2;
    }
    return std::string("II*\0\x08\0\0\0", 8) + Le16(static_cast<unsigned>(count)) + entries;
}

// The PNG signature, a header chunk, then a chunk of the given length field
// that holds three bytes, and image data.
std::string PngWithChunkOf(std::uint32_t length) {
    const std::string header =
        Be32(13) + "IHDR" + Be32(40) + Be32(30) + std::string(5, '\0') + Be32(0);
    return "\x89PNG\r\n\x1A\n" + header + Be32(length) + "prVt" + "abc" + Be32(0) + Be32(0) +
           "IDAT" + Be32(0);
}

// The claims that admission weighs besides BMP's and JPEG's: a TIFF page
// whose tags claim more than a page needs (a row or tile beyond 64 MiB, more
// than 2^30 pixels), a PNG whose chunk before the image data runs past the
// end, a GIF whose screen its data cannot hold; and a picture larger than the platform may hold,
// refused at once where only the platform would draw it, else kept for a fall-back.
TEST(Admission, WeighsEveryClaimBeforeAnyDecoder) {
    struct Case {
        const char* name;
        std::string file;
        bool holds;
    };
    const Case cases[] = {
        {"TIFF A0 at 600 dpi, RGB", TiffClaim(19866, 28087, 3), true},
        {"TIFF 2^15 x 2^15 + 1", TiffClaim(1 << 15, (1 << 15) + 1, 1), false},
        {"TIFF row of 2^31 - 1 RGB pixels", TiffClaim(0x7FFFFFFF, 1, 3), false},
        {"TIFF tile of 4096^2 RGB", TiffClaim(64, 64, 3, 4096), true},
        {"TIFF tile of 16384^2 RGB", TiffClaim(64, 64, 3, 16384), false},
        {"PNG chunk inside", PngWithChunkOf(3), true},
        {"PNG chunk past the end", PngWithChunkOf(0x7FFFFFF0), false},
        {"GIF screen of 65535 x 65535 in 33 bytes",
         "GIF89a" + Le16(65535) + Le16(65535) + std::string(23, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::variant<Admission, Verdict> verdict = AdmissionOf(c.file);
        EXPECT_EQ(std::holds_alternative<Admission>(verdict), c.holds);
        if (!c.holds) {
            EXPECT_TRUE(std::get<Verdict>(verdict) == Outcome::Damaged);
        }
    }

    // A screen beyond 2^26 pixels that the file's data could hold.
    const std::variant<Admission, Verdict> gif =
        AdmissionOf("GIF89a" + Le16(8193) + Le16(8192) + std::string(20000, '\0'));
    ASSERT_TRUE(std::holds_alternative<Admission>(gif));
    const Admission& admission = std::get<Admission>(gif);
    EXPECT_EQ(admission.rows, RowSourceKind::FastDecoder);
    EXPECT_TRUE(admission.platformRefusal == Verdict(Outcome::OutOfMemory));
    EXPECT_FALSE(
        std::get<Admission>(AdmissionOf("GIF89a" + Le16(64) + Le16(64) + std::string(20, '\0')))
            .platformRefusal);
    // Only the platform would draw an icon of 2^26 + 1 pixels, and it may not hold it.
    Probe icon;
    icon.kind = FileKind::Icon;
    icon.size = PixelSize{8193, 8192};
    EXPECT_TRUE(std::get<Verdict>(Admit(icon, true)) == Outcome::OutOfMemory);
}

struct SniffCase {
    const char* name;
    std::string head;
    std::string tail;
    FileKind format;
};

// Documents by their content alone; a picture is never one, whatever it
// holds further on.
TEST(FileKind, DocumentsRecognisedByContentOnly) {
    const std::string junk(500, 'x');
    const SniffCase cases[] = {
        {"PDF header first", "%PDF-1.7\n...", "", FileKind::Pdf},
        {"PDF header after 500 bytes", junk + "%PDF-1.4", "", FileKind::Pdf},
        {"PDF header after 1024 bytes", std::string(1024, 'x') + "%PDF-1.4", "", FileKind::Unknown},
        {"PNG with a PDF header inside", "\x89PNG\r\n\x1a\n%PDF-1.4", "", FileKind::Png},
        {"JPEG with a PDF header inside", "\xFF\xD8\xFF\xE0%PDF-1.4", "", FileKind::Jpeg},
        {"XPS: sequence named first", std::string("PK\3\4....FixedDocumentSequence.fdseq"), "",
         FileKind::Xps},
        {"XPS: sequence named in the directory", std::string("PK\3\4...."), "PK\1\2 Doc.FDSEQ",
         FileKind::Xps},
        {"another ZIP package", std::string("PK\3\4....word/document.xml"), "PK\1\2",
         FileKind::Unknown},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "", FileKind::Svg},
        {"SVG after BOM, declaration, comment, doctype",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE svg [ <!ENTITY x \">\"> "
         "]>\n<svg>",
         "", FileKind::Svg},
        {"SVG with a namespace prefix", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\">", "",
         FileKind::Svg},
        {"another element first", "<html><svg>", "", FileKind::Unknown},
        {"an element named svg-like", "<svgfont>", "", FileKind::Unknown},
        {"an unended comment", "<!-- <svg>", "", FileKind::Unknown},
        {"text", "just text", "", FileKind::Unknown},
        {"EMF with a PDF header inside",
         std::string("\1\0\0\0", 4) + std::string(36, 'x') + " EMF%PDF-1.4", "", FileKind::Emf},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.head + std::string(c.tail.empty() ? 0 : 100000, ' ') + c.tail;
        EXPECT_EQ(ProbeOf(file).kind, c.format);
    }
}

}  // namespace

namespace {

std::string PngChunkOf(const char* type, const std::string& data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(0);
}

// A PNG must begin with its header chunk, and its chunks must lead to its
// image data inside the file; the CRCs are the decoders' to check.
TEST(PngClaim, TheChunksLeadToTheImageData) {
    const std::string signature("\x89PNG\r\n\x1A\n");
    const std::string header = PngChunkOf("IHDR", Be32(40) + Be32(30) + std::string(5, '\0'));
    const std::string data = PngChunkOf("IDAT", "xy");
    struct Case {
        const char* what;
        std::string file;
        bool fits;
    };
    const Case cases[] = {
        {"header, image data", signature + header + data, true},
        {"a chunk between", signature + header + PngChunkOf("tEXt", "a\0b") + data, true},
        {"no PNG", "GIF89a", true},
        {"first chunk not the header (26 bytes)",
         signature + PngChunkOf("IDAT", "") + std::string(6, '\0'), false},
        {"header of the wrong length", signature + PngChunkOf("IHDR", "abc") + data, false},
        {"a chunk past the end", signature + header + Be32(1000) + "tEXt" + data, false},
        {"IEND before the image data", signature + header + PngChunkOf("IEND", "") + data, false},
        {"chunks end before the image data", signature + header, false},
        {"image data's head alone", signature + header + Be32(100) + "IDAT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileOf file(c.file);
        EXPECT_EQ(PngChunksFit(file), c.fits);
        EXPECT_EQ(FirstPngImageData(file),
                  c.fits && c.file.size() > 8 ? c.file.find("IDAT") - 4 : 0u);
    }
}

// A GIF's screen must be what its whole file could hold, and its first
// image what the bytes behind the image's descriptor could, at LZW's best
// (4096 pixels a byte, with room to spare).
TEST(GifClaim, ScreenAndFirstImageWithinWhatTheDataHold) {
    const auto screen = [](unsigned width, unsigned height) {
        return "GIF89a" + Le16(width) + Le16(height) + std::string(3, '\0');
    };
    const auto image = [](unsigned width, unsigned height) {
        return "," + Le16(0) + Le16(0) + Le16(width) + Le16(height) + std::string(1, '\0');
    };
    const std::string graphicControl("!\xF9\x04\x00\x00\x00\x00\x00", 8);
    struct Case {
        const char* what;
        std::string file;
        bool holds;
    };
    const Case cases[] = {
        {"a small picture", screen(100, 100) + image(100, 100) + "\x08" + std::string(10, 'd'),
         true},
        {"behind an extension and a global table",
         "GIF89a" + Le16(64) + Le16(64) + std::string("\x80\0\0abcdef", 9) + graphicControl +
             image(64, 64) +
             std::string("\x08\x02"
                         "dd\0;",
                         6),
         true},
        {"screen of 65535 x 65535, data missing (38 bytes)",
         screen(65535, 65535) + std::string(25, '\0'), false},
        {"first image of 65535 x 65535 on a small screen",
         screen(100, 100) + image(65535, 65535) +
             std::string("\x08\x05"
                         "ddddd\0;",
                         9),
         false},
        {"image at the edge: 4096 pixels a byte", screen(64, 64) + image(64, 64) + "\x08", true},
        {"no image before the trailer", screen(10, 10) + ";", false},
        {"cut inside an extension", screen(10, 10) + graphicControl.substr(0, 5), false},
        {"cut inside the image's descriptor", screen(10, 10) + image(10, 10).substr(0, 6), false},
        {"no GIF block: the decoders judge", screen(10, 10) + "xyz", true},
        {"too short to claim", "GIF87a", true},
        {"no GIF", "GIF88a" + Le16(65535) + Le16(65535), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileOf file(c.file);
        EXPECT_EQ(GifHoldsItsClaim(file), c.holds);
    }
}

}  // namespace
