// The picture object's pure rules: the encoder an extension picks,
// nearest-pixel sampling, and the size a JPEG claims.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "picture/ClaimedSize.h"
#include "picture/EncoderChoice.h"
#include "picture/JpegClaim.h"
#include "picture/NearestSampling.h"

namespace {

// The list as the platform gives it here, in its order.
const std::vector<std::string> kEncoders = {
    "*.BMP;*.DIB;*.RLE", "*.JPG;*.JPEG;*.JPE;*.JFIF", "*.GIF", "*.TIF;*.TIFF", "*.PNG",
};

// The expected value is a position in kEncoders, so reordering that list changes the results.
// ".jpg", ".JPEG" and ".jfif" all give 1 because entry 1 holds several patterns split by
// semicolons. The extension has to carry its dot and match to the end: ".jp", ".jpgx" and "jpg"
// find nothing. The cases with bytes above 0x7F find nothing either.
TEST(EncoderChoice, ExtensionAgainstEveryPatternIgnoringCase) {
    struct Case {
        const char* extension;
        std::optional<std::size_t> encoder;
    };
    const Case cases[] = {
        {".jpg", 1},
        {".JPG", 1},
        {".Jpeg", 1},
        {".jfif", 1},
        {".bmp", 0},
        {".rle", 0},
        {".tiff", 3},
        {".png", 4},
        {"", std::nullopt},
        {".", std::nullopt},
        {".jp", std::nullopt},
        {".jpgx", std::nullopt},
        {"jpg", std::nullopt},
        {".\x95\x5C", std::nullopt},
        {".pn\xC7", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindEncoderForExtension(c.extension, kEncoders), c.encoder) << c.extension;
    }
}

TEST(EncoderChoice, FirstMatchWinsAndOddPatternsAreHarmless) {
    // The result is 1, not 2: "a.b.X" matches by what follows its last dot, and it stands before
    // "*.X", which would match too.
    EXPECT_EQ(FindEncoderForExtension(".x", {"*.Y", "a.b.X", "*.X"}), 1u);
    // None of these patterns has a dot, so even "X" does not match ".x". Empty pieces between
    // semicolons are passed over.
    EXPECT_EQ(FindEncoderForExtension(".x", {"", ";;", "*", "X"}), std::nullopt);
    EXPECT_EQ(FindEncoderForExtension(".jpg", {}), std::nullopt);
}

// The arguments are the destination's start and extent, the source's start and extent, then the
// visible destination range with its end excluded. With d counted from the destination's start,
// the source pixel is the source's start plus (2d + 1) * source extent / (2 * destination extent),
// rounded down. For 8 pixels shrunk to 4, d = 0 gives 8 / 8 = 1 and d = 3 gives 56 / 8 = 7.
TEST(NearestSourcePixels, EachDestinationPixelTakesTheSourcePixelUnderItsCentre) {
    // Shrinking drops pixels, never averages.
    EXPECT_EQ(NearestSourcePixels(0, 4, 0, 8, 0, 4), (std::vector<int>{1, 3, 5, 7}));
    // An uneven ratio shows the rounding: 10 / 6, 30 / 6 and 50 / 6 round down to 1, 5 and 8.
    EXPECT_EQ(NearestSourcePixels(0, 3, 0, 10, 0, 3), (std::vector<int>{1, 5, 8}));
    // Enlarging repeats.
    EXPECT_EQ(NearestSourcePixels(0, 6, 0, 2, 0, 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(NearestSourcePixels(0, 5, 0, 5, 0, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    // Offsets on both sides; only the visible part is computed.
    EXPECT_EQ(NearestSourcePixels(10, 4, 100, 8, 12, 14), (std::vector<int>{105, 107}));
    // The destination starts 25 pixels left of the visible range, so pixel 0 is d = 25: 51 * 300 /
    // 180 = 85. The next is 53 * 300 / 180 = 88.33, which gives 88.
    EXPECT_EQ(NearestSourcePixels(-25, 90, 0, 300, 0, 2), (std::vector<int>{85, 88}));
    // The end is excluded, so a range from 3 to 3 holds no pixel and the result is empty.
    EXPECT_TRUE(NearestSourcePixels(0, 4, 0, 8, 3, 3).empty());
}

// Both calls reach intermediate values that do not fit in 32 bits, though each argument and each
// result does.
TEST(NearestSourcePixels, StaysInsideTheSourceForLargeExtents) {
    // The last pixel needs 239 * 2000000000 before the division by 240, about 4.8e11; the quotient
    // 1991666666 is still below the extent.
    const std::vector<int> big = NearestSourcePixels(0, 120, 0, 2000000000, 0, 120);
    EXPECT_EQ(big.front(), 8333333);
    EXPECT_EQ(big.back(), 1991666666);
    // The one visible pixel is d = 1999999999, so 2d + 1 is already beyond a signed 32-bit int.
    // The quotient is just below 3 and has to round down to 2, the last source pixel; rounding up
    // would read past the source.
    const std::vector<int> wide = NearestSourcePixels(-2000000000, 2000000000, 0, 3, -1, 0);
    EXPECT_EQ(wide, (std::vector<int>{2}));
}

// Colors come out as 0xRRGGBB whatever the byte order of the row. In indexed rows the leftmost
// pixel sits in the highest bits: 0x40 is 0 then 1 for columns 0 and 1, and 0x21 is index 2 then
// index 1. The 16-bit layouts are little-endian, so 0x1F, 0x7C is 0x7C1F, full red and full blue.
TEST(SampleRow, ReadsEveryLayoutInItsStoredColors) {
    const std::vector<std::uint32_t> table = {0xFF0000, 0x00FF00, 0x0000FF};
    using L = PixelLayout;
    struct Case {
        const char* what;
        PixelLayout layout;
        std::vector<std::uint8_t> row;
        // Columns count from the left edge of the picture, not of the row's bytes. They may come
        // in any order, as the descending ones show.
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
        // SampleRow writes through a bare pointer, one color per column, so the buffer needs its
        // full size beforehand.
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

// Serves the string through the callback the JPEG reader expects: it copies up to size bytes from
// offset and returns how many it copied. A short count or 0 is how the reader learns that the file
// ends.
std::optional<JpegFrameSize> FrameSizeOf(const std::string& bytes) {
    return ReadJpegFrameSize([&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        // This check has to come before the subtraction below, which is unsigned and would wrap to
        // a huge count for an offset beyond the end.
        if (offset >= bytes.size()) return std::size_t{0};
        const std::size_t n = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, n);
        return n;
    });
}

// SOI, an APP0 segment, padding, a restart marker, then a baseline frame
// header of 640 x 480.
const std::string kJpegStart(
    "\xFF\xD8\xFF\xE0\x00\x04JF\xFF\xFF\xD0\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 21);

// In the frame header the height stands before the width: 0x01E0 is 480 and 0x0280 is 640.
// Swapping the two reads would still give a plausible size, so both are checked.
TEST(JpegClaim, FindsTheFrameHeaderBehindOtherSegments) {
    const std::optional<JpegFrameSize> frame = FrameSizeOf(kJpegStart);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 640u);
    EXPECT_EQ(frame->height, 480u);
    // A progressive frame header counts too; a huffman table does not.
    std::string progressive = kJpegStart;
    // Byte 12 is the marker code behind the 0xFF at byte 11, so this turns the same segment into
    // another kind without moving anything.
    progressive[12] = '\xC2';
    EXPECT_TRUE(FrameSizeOf(progressive).has_value());
    std::string table = kJpegStart;
    // 0xC4 lies among the frame header codes 0xC0 to 0xCF but announces a Huffman table, so a
    // plain range check on the code would take it for a frame.
    table[12] = '\xC4';
    EXPECT_FALSE(FrameSizeOf(table).has_value());
}

TEST(JpegClaim, NothingForOtherFilesOrBrokenSegments) {
    // Strings with a zero byte inside are given their length, since a plain literal would end at
    // the first zero. The last case stops between the two bytes of the frame header's length
    // field.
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
    // Restart markers carry no length, so there is no segment to jump over and the reader moves on
    // only marker by marker through these 20000 bytes.
    for (int i = 0; i < 10000; ++i) fill += "\xFF\xD0";
    EXPECT_FALSE(FrameSizeOf(fill).has_value());
}

// The reader keeps a reference to the string, not a copy, so the string must outlive it. Passing a
// temporary works within a single call expression, as the tests below do; storing a reader made
// from a temporary would leave it dangling.
ReadAtFn ReaderOf(const std::string& bytes) {
    return [&bytes](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        if (offset >= bytes.size()) return std::size_t{0};
        const std::size_t n = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, n);
        return n;
    };
}

// Builds 0xFF, the marker, a big-endian length and the body. The length counts its own two bytes
// but not the marker, so the body "c" gets length 3 and the whole segment takes 5 bytes. A body
// above 65533 bytes would not fit the 16-bit length.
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
        // One segment cannot hold more than 65533 bytes, so longer padding is split: 300000
        // becomes four pieces of 65000 and one of 40000.
        const std::size_t piece = std::min<std::size_t>(left, 65000);
        bytes += Segment('\xFE', std::string(piece, 'c'));
        left -= piece;
    }
    // The body is the precision, height, width, a component count of 1 and that component's three
    // bytes. Height comes before width here, the reverse of the parameters.
    bytes += Segment('\xC0', std::string{8, static_cast<char>(height >> 8),
                                         static_cast<char>(height), static_cast<char>(width >> 8),
                                         static_cast<char>(width), 1, 1, 0x11, 0});
    for (const std::string& scan : scans) {
        // A table segment before each scan means that the entropy-coded data of one scan ends at a
        // marker with a length, and that the next scan starts only behind it.
        bytes += Segment('\xC4', std::string(20, '\0'));
        // The segment's length covers just the six header bytes. The scan's data follows without
        // any length, so its end can be found only by looking for the next real marker.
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
    // Ten bytes that count as five: a, b, the stuffed 0xFF, c and d. The literal is split because
    // c and d are hex digits and would otherwise be read as part of the escape before them.
    const std::string stuffed(
        "ab\xFF\x00"
        "c\xFF\xD0\xFF\xD7"
        "d",
        10);
    // The file ends with 50 scan bytes and the two-byte end marker. Dropping 2 + 20 bytes below
    // leaves 30 scan bytes and no marker behind them.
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
        // The limit of 2^30 is far above every file here, so it cannot shape these counts.
        EXPECT_EQ(CountJpegScanBytes(ReaderOf(c.file), 1u << 30), c.scanBytes);
    }
    // Counting stops once there is enough.
    EXPECT_EQ(CountJpegScanBytes(ReaderOf(JpegFile(8, 8, 0, {std::string(100000, 'x')})), 700),
              700u);
}

TEST(JpegClaim, ScansMustHoldOneBytePer1024Pixels) {
    EXPECT_TRUE(JpegCanHoldFrame(6, Size(96, 64)));
    // 8000 * 8000 / 1024 is 62500, so this count just suffices and the next, one byte lower, does
    // not.
    EXPECT_TRUE(JpegCanHoldFrame(62500, Size(8000, 8000)));
    EXPECT_FALSE(JpegCanHoldFrame(62499, Size(8000, 8000)));
    EXPECT_FALSE(JpegCanHoldFrame(725, Size(20000, 20000)));
    EXPECT_FALSE(JpegCanHoldFrame(1000000, Size(65535, 65535)));
    EXPECT_TRUE(JpegCanHoldFrame(0, Size(65535, 0)));  // height given later in the file

    // A small picture claiming 20000 x 20000 does not pass for being padded
    // with comments to more than the claim would need.
    const std::string padded = JpegFile(20000, 20000, 400000, {std::string(2000, 'x')});
    // The claim needs 390625 bytes and the padding alone is 400000, so a rule that weighed the
    // whole file would let this one through. Only the 2000 scan bytes count.
    ASSERT_GT(padded.size(), 20000u * 20000u / 1024u);
    EXPECT_FALSE(JpegHoldsItsClaim(ReaderOf(padded)));
    // 2000 * 2000 / 1024 is 3906.25, which 4000 scan bytes cover.
    EXPECT_TRUE(JpegHoldsItsClaim(ReaderOf(JpegFile(2000, 2000, 0, {std::string(4000, 'x')}))));
    // A file that is no JPEG makes no JPEG claim and passes, so a true result does not say that
    // the file is a JPEG.
    EXPECT_TRUE(JpegHoldsItsClaim(ReaderOf(std::string("\x89PNG\r\n\x1A\n"))));
}

}  // namespace

namespace {

// libjpeg passes over junk between segments; so must the claim's reader,
// or a byte of junk hides the frame from it and not from the decoder.
TEST(JpegClaim, FindsTheFrameBehindJunkAndRefusesEndlessSegments) {
    std::string junk = kJpegStart;
    // Position 11 is the 0xFF of the frame header, right behind the restart marker. The 0xFF 0x00
    // in the junk must not be taken for a marker with a length.
    junk.insert(11, std::string("\x55\x00\xFF\x00\x12", 5));  // junk, a stuffed zero, junk
    const std::optional<JpegFrameSize> frame = FrameSizeOf(junk);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 640u);

    const std::string scan = std::string(2000, 'x');
    std::string claim = JpegFile(20000, 20000, 0, {scan});
    // If this byte hid the frame, the file would pass like one without a JPEG claim, so the
    // refusal below shows that the frame was found.
    claim.insert(claim.find("\xFF\xC0"), "\x55");
    EXPECT_FALSE(JpegHoldsItsClaim(ReaderOf(claim)));

    std::string comments = "\xFF\xD8";
    for (int i = 0; i < kMaxSegments; ++i) comments += Segment('\xFE', "c");
    const std::string honest = JpegFile(8, 8, 0, {scan});
    // The first two bytes of honest are dropped because comments already begins with the start
    // marker.
    const std::string many = comments + honest.substr(2);
    JpegFrameSize found;
    EXPECT_EQ(FindJpegFrame(ReaderOf(many), found), JpegFrameSearch::TooManySegments);
    // The 2000 scan bytes are plenty for 8 x 8, so the refusal comes from the segment limit alone.
    // Too many segments must not be treated like a file that is no JPEG, which passes.
    EXPECT_FALSE(JpegHoldsItsClaim(ReaderOf(many)));
    // Each comment takes 5 bytes, so cutting 10 removes two. Those left, the APP0 segment and the
    // frame header make exactly kMaxSegments, so the limit itself is still allowed.
    const std::string fewer = comments.substr(0, comments.size() - 10) + honest.substr(2);
    EXPECT_EQ(FindJpegFrame(ReaderOf(fewer), found), JpegFrameSearch::Found);
}

// Only the low 16 bits are kept, lowest byte first; Le32 relies on that order when it joins two
// halves.
std::string Le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

TEST(ClaimedSize, ReadFromEachHeader) {
    // The width starts at byte 16 and the height at byte 20. A width of 70000 does not fit in 16
    // bits, so a narrower read would show.
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + Be32(70000) +
                            Be32(3) + std::string(5, '\0');
    const std::string gif = "GIF89a" + Le16(640) + Le16(480) + std::string(20, '\0');
    // The negative height marks a top-down picture; the claimed height is its absolute value, 200.
    const std::string bmp = "BM" + std::string(12, '\0') + Le32(40) + Le32(300) +
                            Le32(static_cast<std::uint32_t>(-200)) + std::string(30, '\0');
    const std::string core =
        "BM" + std::string(12, '\0') + Le32(12) + Le16(9) + Le16(7) + std::string(10, '\0');
    // A first page behind another entry: ImageWidth as SHORT, ImageLength as LONG.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + Le16(3) + Le16(254) + Le16(4) +
                             Le32(1) + Le32(0) + Le16(256) + Le16(3) + Le32(1) + Le32(5000) +
                             Le16(257) + Le16(4) + Le32(1) + Le32(70000);
    // The same directory form with the highest byte first: 0x0100 is tag 256 and 0x0101 is tag
    // 257, both here as LONG.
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
        const std::optional<ClaimedSize> size = ReadClaimedSize(ReaderOf(c.bytes));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    // The PNG is cut right behind its width and the TIFF inside its first directory entry. A size
    // that is only partly there gives no claim at all.
    for (const std::string& other :
         {std::string("%PDF-1.4"), png.substr(0, 20), tiff.substr(0, 20), std::string()}) {
        EXPECT_FALSE(ReadClaimedSize(ReaderOf(other)).has_value()) << other.size();
    }
}

// 8192 * 8192 is exactly 2^26 and is still accepted; one more row is refused. The GIFs consist of
// a header with a screen size and zeros, so that size alone decides.
TEST(ClaimedSize, ThePlatformHoldsAtMost2To26Pixels) {
    const auto gif = [](unsigned width, unsigned height) {
        return "GIF89a" + Le16(width) + Le16(height) + std::string(20, '\0');
    };
    const std::string within = gif(8192, 8192);
    const std::string beyond = gif(8192, 8193);
    const std::string screenOnly = gif(65535, 65535);
    EXPECT_TRUE(PlatformCanHold(ReaderOf(within)));
    EXPECT_FALSE(PlatformCanHold(ReaderOf(beyond)));
    EXPECT_FALSE(PlatformCanHold(ReaderOf(screenOnly)));
    // A format without a readable claim passes: there is no size to refuse.
    const std::string unknown = "%PDF-1.4";
    EXPECT_TRUE(PlatformCanHold(ReaderOf(unknown)));
}

}  // namespace
