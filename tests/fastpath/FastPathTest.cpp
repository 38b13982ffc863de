// The fast paths against pictures of known pixels: every variant they take
// must give the canvas that a nearest-pixel stretch of those pixels gives,
// and every variant they leave must leave the canvas untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <spng.h>
#include <tiffio.h>
#include <zlib.h>

#include "TestPictures.h"
#include "picture/codecs/FastPath.h"

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace
// below. The enumerator's value indexes the names, so they must keep the enum's order.
void PrintTo(FastPathResult result, std::ostream* out) {
    const char* names[] = {"Drawn", "Declined", "Failed", "Refused"};
    *out << names[static_cast<int>(result)];
}

namespace {

using Color = std::function<std::uint32_t(int x, int y)>;

// One file and what must come of it. Size, color and tolerance are read only for a Drawn case.
// Color takes page coordinates and gives 0xRRGGBB. The tests fill the struct by position, so the
// order of the fields matters.
struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
    FastPathResult result;
    int width = 0;
    int height = 0;
    Color color;
    int tolerance = 0;
};

// Leaves size and color unset: Check leaves the loop pass before it would call the empty color
// function, which would throw.
Case Declined(const std::string& name, std::vector<std::uint8_t> file) {
    Case c;
    c.name = name;
    c.file = std::move(file);
    c.result = FastPathResult::Declined;
    return c;
}

// The area is in canvas pixels and need not lie inside the canvas: {3, -7, 37, 45} on 40 x 30 runs
// over the top and the bottom, and {10, 25, 40, 25} has no height at all.
struct Placement {
    int canvasWidth;
    int canvasHeight;
    CanvasArea area;
};

// Shrunk, stretched, cut off at both edges, enlarged, and off the canvas.
const Placement kPlacements[] = {
    {40, 40, {0, 5, 40, 35}},     {30, 50, {0, 0, 30, 50}},     {40, 30, {3, -7, 37, 45}},
    {120, 120, {0, 0, 120, 110}}, {20, 20, {-30, -30, -5, -5}}, {50, 50, {10, 25, 40, 25}},
};

// Neither 0x00 nor 0xFF, so clearing the canvas or painting it white before declining shows up as
// a change.
constexpr std::uint8_t kUntouched = 0x5A;

// Samples 0x12, 0x34, 0x56 give 0x123456. A fourth channel is ignored, so an RGBA raster stands
// for its stored colors without blending. The function keeps its own copy of the raster and can be
// stored in a Case.
Color RgbOf(const Raster& r) {
    return [r](int x, int y) {
        return (std::uint32_t{r.At(x, y, 0)} << 16) | (std::uint32_t{r.At(x, y, 1)} << 8) |
               r.At(x, y, 2);
    };
}

// Bilevel samples of 1 for black.
Color WhiteIsZero(const Raster& r) {
    return [r](int x, int y) { return r.At(x, y) ? 0u : 0xFFFFFFu; };
}

// Scales a sample to 0..255 and repeats it in all three channels: with 4 bits top is 15, so 7
// becomes 7 * 255 / 15 = 119 and the color 0x777777. For 1, 2, 4 and 8 bits the division leaves no
// remainder.
Color Grey(const Raster& r) {
    const unsigned top = (1u << r.bits) - 1;
    return [r, top](int x, int y) { return (r.At(x, y) * 255u / top) * 0x010101u; };
}

// The lookup is unchecked, so the table needs an entry for each index the raster holds. Both are
// copied, so a caller may change its palette options afterwards.
Color Indexed(const Raster& r, const std::vector<std::uint32_t>& table) {
    return [r, table](int x, int y) { return table[r.At(x, y)]; };
}

// Draws the file once for each placement, with a new canvas and source every time, so no state
// carries over. The ASSERT leaves only this function: a wrong result skips the case's other
// placements, and the calling test goes on with its next case.
void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(::testing::Message()
                     << "area " << p.area.left << "," << p.area.top << "," << p.area.right << ","
                     << p.area.bottom << " on " << p.canvasWidth << "x" << p.canvasHeight);
        Canvas canvas(p.canvasWidth, p.canvasHeight);
        std::fill(canvas.bgr.begin(), canvas.bgr.end(), kUntouched);
        // The whole canvas is compared below, also where the picture does not reach, so a case to
        // be drawn starts from white and not from the marker byte.
        if (c.result == FastPathResult::Drawn) canvas.FillWhite();
        int placedWidth = 0, placedHeight = 0;
        MemoryByteSource source(c.file);
        const FastPathOutcome outcome =
            DrawThroughFastPath(source, canvas, [&](int width, int height) {
                // The callback receives the page size found in the file and answers with the area
                // to draw it in. Both values start at 0, so a callback that is not called shows in
                // the checks below.
                placedWidth = width;
                placedHeight = height;
                return p.area;
            });
        ASSERT_EQ(outcome.result, c.result);
        if (c.result == FastPathResult::Declined) {
            EXPECT_TRUE(std::all_of(canvas.bgr.begin(), canvas.bgr.end(),
                                    [](std::uint8_t v) { return v == kUntouched; }));
            continue;
        }
        // Checked for every placement of a drawn case, so the page size must be reported even when
        // the area is empty or lies off the canvas.
        EXPECT_EQ(placedWidth, c.width);
        EXPECT_EQ(placedHeight, c.height);
        const Canvas expected =
            ExpectedCanvas(p.canvasWidth, p.canvasHeight, p.area, c.width, c.height, c.color);
        EXPECT_EQ(FirstDifference(canvas, expected, c.tolerance), "");
    }
}

// Sizes that fill no whole units: 61 samples of 1 bit take 7 bytes and 5 bits, 61 of 4 bits end in
// half a byte, and neither side is a multiple of the 16-pixel blocks of 4:2:0 JPEG. Rows with
// padding and partly filled blocks are thus tested in passing.
const int kW = 61;
const int kH = 47;

TEST(FastPath, RecognisesFormatsByContent) {
    const Raster rgb = PatternRaster(3, 2, 3, 8);
    struct Sample {
        std::vector<std::uint8_t> bytes;
        PictureFormat format;
    };
    // FF D8 begins a JPEG, but those two bytes alone are too few and count as Other, like an empty
    // file and one that begins with BM.
    const Sample samples[] = {
        {MakeTiff(rgb, {}), PictureFormat::Tiff},
        {MakePng(rgb, {}), PictureFormat::Png},
        {MakeJpeg(rgb, {}), PictureFormat::Jpeg},
        {MakeGif(PatternRaster(3, 2, 1, 1), {{0, 0xFFFFFF}}), PictureFormat::Gif},
        {{'B', 'M', 0, 0, 0, 0}, PictureFormat::Other},
        {{}, PictureFormat::Other},
        {{0xFF, 0xD8}, PictureFormat::Other},
    };
    for (const Sample& s : samples) {
        MemoryByteSource source(s.bytes);
        EXPECT_EQ(RecognisePictureFormat(source), s.format);
    }
    // No bytes behind a null pointer must be declined, not reported as a failure.
    MemoryByteSource empty(nullptr, 0);
    Canvas canvas(4, 4);
    EXPECT_EQ(DrawThroughFastPath(empty, canvas,
                                  [](int, int) {
                                      return CanvasArea{0, 0, 4, 4};
                                  })
                  .result,
              FastPathResult::Declined);
}

TEST(FastPath, Tiff) {
    const Raster rgb = PatternRaster(kW, kH, 3, 8);
    const Raster grey = PatternRaster(kW, kH, 1, 8);
    const Raster rgba = PatternRaster(kW, kH, 4, 8);
    const Color rgbColor = RgbOf(rgb);
    std::vector<Case> cases;
    for (const TiffVariant& v : TakenTiffVariants({0, 16, 32})) {
        const Raster r = PatternRaster(kW, kH, v.channels, v.bits);
        const bool whiteIsZero = v.options.photometric == PHOTOMETRIC_MINISWHITE;
        // WhiteIsZero turns every nonzero sample black, which is right for 1-bit samples only. A
        // min-is-white variant of more bits would need another color function here.
        const Color color = v.channels == 3 ? RgbOf(r) : whiteIsZero ? WhiteIsZero(r) : Grey(r);
        cases.push_back({v.name, MakeTiff(r, v.options), FastPathResult::Drawn, kW, kH, color});
    }
    {
        // The same options serve both files. The second differs only in its added page, and the
        // same size and colors are expected of it.
        TiffOptions o;
        o.compression = COMPRESSION_LZW;
        o.rowsPerStrip = kH;
        cases.push_back({"one strip", MakeTiff(rgb, o), FastPathResult::Drawn, kW, kH, rgbColor});
        o.secondPage = true;
        cases.push_back(
            {"two pages: the first", MakeTiff(rgb, o), FastPathResult::Drawn, kW, kH, rgbColor});
    }
    // Left to the platform.
    auto declined = [&](const char* name, const Raster& r, TiffOptions o) {
        cases.push_back(Declined(name, MakeTiff(r, o)));
    };
    // One set of options is changed step by step, and each change is undone before the next case,
    // so that a file has a single reason to be declined. A new case must put its option back too.
    TiffOptions o;
    o.photometric = PHOTOMETRIC_RGB;
    o.orientation = ORIENTATION_BOTRIGHT;
    declined("turned upside down", rgb, o);
    o.orientation = 1;
    o.separatePlanes = true;
    declined("RGB in planes", rgb, o);
    o.separatePlanes = false;
    o.extraSample = true;
    declined("RGB with alpha", rgba, o);
    o.extraSample = false;
    // The Windows builds' libtiff has no Deflate to write it with.
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE)) {
        o.compression = COMPRESSION_ADOBE_DEFLATE;
        declined("Deflate", rgb, o);
    }
    // Set whether or not the Deflate case ran, so the cases below do not depend on the codecs
    // libtiff was built with.
    o.compression = COMPRESSION_NONE;
    o.photometric = PHOTOMETRIC_MINISWHITE;
    declined("8-bit min-is-white", grey, o);
    o.photometric = PHOTOMETRIC_MINISBLACK;
    declined("4-bit grey", PatternRaster(kW, kH, 1, 4), o);
    declined("16-bit grey", SixteenBitRaster(kW, kH, 1), o);
    // The 8-bit grey samples now serve as indices, which is why the table has 256 entries.
    o.photometric = PHOTOMETRIC_PALETTE;
    o.palette = PatternTable(256);
    declined("palette", grey, o);

    for (const Case& c : cases) Check(c);
}

TEST(FastPath, Png) {
    const Raster rgb = PatternRaster(kW, kH, 3, 8);
    const Raster rgba = PatternRaster(kW, kH, 4, 8);
    std::vector<Case> cases;
    cases.push_back({"RGB", MakePng(rgb, {}), FastPathResult::Drawn, kW, kH, RgbOf(rgb)});
    // A gAMA chunk stores gamma times 100000, so 1/2.2 is 45455. Neither it nor the color key may
    // change the pixels: the expected colors are those of the plain RGB file.
    PngOptions keyed;
    keyed.colorKey = true;
    keyed.gamma = 45455;
    cases.push_back({"RGB, color key, gamma 1/2.2", MakePng(rgb, keyed), FastPathResult::Drawn, kW,
                     kH, RgbOf(rgb)});
    PngOptions alpha;
    alpha.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    cases.push_back(
        {"RGBA: stored colors", MakePng(rgba, alpha), FastPathResult::Drawn, kW, kH, RgbOf(rgba)});
    // The same raster serves as palette indices and as grey samples, so each depth is tested in
    // both readings. The table has 2, 4, 16 or 256 colors.
    for (const int bits : {1, 2, 4, 8}) {
        const Raster indices = PatternRaster(kW, kH, 1, bits);
        const std::vector<std::uint32_t> table = PatternTable(1 << bits);
        PngOptions palette;
        palette.colorType = SPNG_COLOR_TYPE_INDEXED;
        palette.palette = table;
        cases.push_back({"palette " + std::to_string(bits), MakePng(indices, palette),
                         FastPathResult::Drawn, kW, kH, Indexed(indices, table)});
        // Two alpha values fit even the 2-color table of 1 bit. Indices from 2 on have no entry
        // and count as opaque. The expected colors ignore the alpha, as in the case before.
        palette.paletteAlpha = {0, 128};
        cases.push_back({"palette with tRNS " + std::to_string(bits), MakePng(indices, palette),
                         FastPathResult::Drawn, kW, kH, Indexed(indices, table)});
        PngOptions grey;
        grey.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
        cases.push_back({"grey " + std::to_string(bits), MakePng(indices, grey),
                         FastPathResult::Drawn, kW, kH, Grey(indices)});
    }
    auto declined = [&](const char* name, const Raster& r, PngOptions o) {
        cases.push_back(Declined(name, MakePng(r, o)));
    };
    // As in the TIFF test, each option is put back before the next case. Gamma 100000 means 1.0,
    // which is declined where 45455 above is drawn.
    PngOptions o;
    o.gamma = 100000;
    declined("gamma 1", rgb, o);
    o.gamma = 0;
    o.iccProfile = true;
    declined("ICC profile", rgb, o);
    o.iccProfile = false;
    o.srgb = true;
    declined("sRGB", rgb, o);
    o.srgb = false;
    o.interlaced = true;
    declined("interlaced", rgb, o);
    o.interlaced = false;
    declined("16-bit", SixteenBitRaster(kW, kH, 3), o);
    o.colorType = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    declined("grey with alpha", PatternRaster(kW, kH, 2, 8), o);

    for (const Case& c : cases) Check(c);
}

TEST(FastPath, Jpeg) {
    const Raster rgb = PatternRaster(kW, kH, 3, 8);
    const Raster grey = PatternRaster(kW, kH, 1, 8);
    std::vector<Case> cases;
    // JPEG loses detail, so the raster it was made from cannot be the expected picture. The file
    // is decoded whole instead, and the fast path must show those pixels.
    auto taken = [&](const char* name, const Raster& r, JpegOptions o) {
        std::vector<std::uint8_t> file = MakeJpeg(r, o);
        int width = 0, height = 0;
        // Fills width and height by reference, so it must come before the case that uses them. The
        // pixels lie row by row: at width 61, pixel (3, 2) is whole[2 * 61 + 3], entry 125.
        const std::vector<std::uint32_t> whole = DecodeJpegWhole(file, width, height);
        cases.push_back({name, file, FastPathResult::Drawn, width, height,
                         [whole, width](int x, int y) { return whole[y * width + x]; }});
    };
    taken("YCbCr 4:2:0", rgb, {});
    JpegOptions full;
    full.fullChroma = true;
    taken("YCbCr 4:4:4", rgb, full);
    JpegOptions rgbSpace;
    rgbSpace.rgbColorSpace = true;
    taken("RGB", rgb, rgbSpace);
    taken("grey", grey, {});
    // Each of these codings is declined on its own, so every flag is cleared before the next is
    // set. The CMYK file takes a raster of four channels.
    JpegOptions o;
    o.progressive = true;
    cases.push_back(Declined("progressive", MakeJpeg(rgb, o)));
    o.progressive = false;
    o.arithmetic = true;
    cases.push_back(Declined("arithmetic", MakeJpeg(rgb, o)));
    o.arithmetic = false;
    o.cmyk = true;
    cases.push_back(Declined("CMYK", MakeJpeg(PatternRaster(kW, kH, 4, 8), o)));

    for (const Case& c : cases) Check(c);
}

TEST(FastPath, Gif) {
    std::vector<Case> cases;
    for (const int bits : {1, 2, 4, 8}) {
        const Raster indices = PatternRaster(kW, kH, 1, bits);
        GifOptions o;
        o.palette = PatternTable(1 << bits);
        const std::string name = "palette " + std::to_string(bits);
        cases.push_back({name, MakeGif(indices, o), FastPathResult::Drawn, kW, kH,
                         Indexed(indices, o.palette)});
        // The options carry over within one pass: the file with its own table is still interlaced
        // and has a transparent index. Index 1 is nevertheless expected in its palette color, not
        // left white.
        o.interlaced = true;
        o.transparentIndex = 1;
        o.secondFrame = true;
        cases.push_back({name + ", interlaced, transparent, two frames", MakeGif(indices, o),
                         FastPathResult::Drawn, kW, kH, Indexed(indices, o.palette)});
        o.localTable = true;
        o.secondFrame = false;
        cases.push_back({name + ", own table", MakeGif(indices, o), FastPathResult::Drawn, kW, kH,
                         Indexed(indices, o.palette)});
    }
    const Raster indices = PatternRaster(kW, kH, 1, 4);
    GifOptions o;
    o.palette = PatternTable(16);
    // Here the frame does not cover the screen exactly, first because of its offset and then
    // because of its width. The offset returns to 0 so that the second case tests the width alone.
    o.left = 2;
    cases.push_back(Declined("placed on the screen", MakeGif(indices, o)));
    o.left = 0;
    o.extraWidth = 1;
    cases.push_back(Declined("narrower than the screen", MakeGif(indices, o)));

    for (const Case& c : cases) Check(c);
}

// Only what is read can fail: a page damaged below its last row that shows,
// or in a tile that does not show, is drawn; one damaged where it is read
// fails, and none of them crashes.
TEST(FastPath, DamageCountsOnlyWhereItIsRead) {
    const Raster rgb = PatternRaster(64, 64, 3, 8);
    const Color color = RgbOf(rgb);
    // The top quarter of a tall page shows (rows 4, 12, ..., 60): the rest
    // is never decoded.
    const Raster tall = PatternRaster(64, 256, 3, 8);
    // The 64 x 256 page shrinks eightfold to 8 x 32, and canvas row y takes page row 8 * y + 4.
    // The canvas has only rows 0 to 7, so nothing below page row 60 shows.
    const CanvasArea topQuarter{0, 0, 8, 32};
    struct Damaged {
        std::string name;
        std::vector<std::uint8_t> file;
        FastPathResult cutEarly;  // cut at a quarter of the file
        FastPathResult cutLate;   // cut at three quarters
    };
    GifOptions gifOptions;
    gifOptions.palette = PatternTable(256);
    const Damaged cases[] = {
        {"PNG", MakePng(tall, {}), FastPathResult::Failed, FastPathResult::Drawn},
        {"JPEG", MakeJpeg(tall, {}), FastPathResult::Failed, FastPathResult::Drawn},
        {"GIF", MakeGif(PatternRaster(64, 256, 1, 8), gifOptions), FastPathResult::Failed,
         FastPathResult::Drawn},
    };
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        for (const bool late : {false, true}) {
            std::vector<std::uint8_t> cut = d.file;
            // A file of 1000 bytes is cut to 750 or to 250. The late cut loses only data that is
            // not needed for the rows shown.
            cut.resize(late ? cut.size() * 3 / 4 : cut.size() / 4);
            Canvas canvas(8, 8);
            MemoryByteSource source(cut);
            EXPECT_EQ(
                DrawThroughFastPath(source, canvas, [&](int, int) { return topQuarter; }).result,
                late ? d.cutLate : d.cutEarly);
        }
    }

    // A tile that shows no pixel is never read: the right half of the page
    // lies off the canvas, and its tiles are wiped.
    TiffOptions tiles;
    tiles.compression = COMPRESSION_LZW;
    // Tiles of 32 split the 64 x 64 page into four, numbered row by row: 0 and 2 are the left
    // half, 1 and 3 the right.
    tiles.tileSize = 32;
    std::vector<std::uint8_t> tiled = MakeTiff(rgb, tiles);
    for (const auto& [offset, size] : TiffTiles(tiled)) {
        // The tile is known by its offset. Wiping overwrites the tile's data, not the table of
        // offsets, so looking the tiles up again on the next turn finds the same places.
        if (offset == TiffTiles(tiled)[1].first || offset == TiffTiles(tiled)[3].first) {
            std::fill(tiled.begin() + offset, tiled.begin() + offset + size, 0xFF);
        }
    }
    // Sixteen canvas columns for 64 page columns, of which the canvas holds the first eight: they
    // show page columns 0 to 31, just the left tiles.
    const CanvasArea leftHalf{0, 0, 16, 8};
    Canvas canvas(8, 8);
    MemoryByteSource source(tiled);
    EXPECT_EQ(DrawThroughFastPath(source, canvas, [&](int, int) { return leftHalf; }).result,
              FastPathResult::Drawn);
    EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(8, 8, leftHalf, 64, 64, color)), "");
    // The same file with the whole page in view now needs the wiped tiles. That it fails shows the
    // damage is real, so the drawing above succeeded because it left them unread.
    Canvas whole(8, 8);
    MemoryByteSource again(tiled);
    EXPECT_EQ(DrawThroughFastPath(again, whole,
                                  [&](int, int) {
                                      return CanvasArea{0, 0, 8, 8};
                                  })
                  .result,
              FastPathResult::Failed);
}

}  // namespace

namespace {

// A source that counts its reads and may give fewer bytes than asked for.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : memory_(bytes) {}
    std::uint64_t Size() const noexcept override { return memory_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        ++reads;
        // A request for 2500 bytes gets 1000, so a caller that needs them all must ask again. The
        // cap also makes visible whether a reader takes a short answer for the end.
        return memory_.ReadAt(offset, buffer, count > 1000 ? 1000 : count);
    }
    int reads = 0;

private:
    MemoryByteSource memory_;
};

TEST(BufferedByteSource, GivesTheSameBytesInFewerReads) {
    std::vector<std::uint8_t> bytes(10000);
    // The values repeat only after 256 bytes, so data from a slightly wrong offset does not match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    CountingSource inner(bytes);
    BufferedByteSource buffered(inner, 4096);
    EXPECT_EQ(buffered.Size(), bytes.size());
    std::vector<std::uint8_t> out(10000);
    // Small reads front to back, across window edges, then backwards.
    std::uint64_t offsets[] = {0, 1, 4090, 4095, 8191, 9990, 100, 5000};
    for (const std::uint64_t offset : offsets) {
        SCOPED_TRACE(offset);
        const std::size_t n = buffered.ReadAt(offset, out.data(), 20);
        // At 9990 only 10 bytes are left, so 10 are expected instead of 20. An offset past the end
        // must not be added to the list: the unsigned subtraction would wrap round.
        const std::size_t expected = std::min<std::size_t>(20, bytes.size() - offset);
        ASSERT_EQ(n, expected);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + n, bytes.begin() + offset));
    }
    // Eight reads may cost fewer than two inner reads each on average. This must stay ahead of the
    // calls below, which read from the inner source as well.
    EXPECT_LT(inner.reads, 16);
    // Past the end, and a large read passed straight on (the inner source gives
    // what it gives).
    EXPECT_EQ(buffered.ReadAt(10000, out.data(), 5), 0u);
    EXPECT_EQ(buffered.ReadAt(0, out.data(), 5000), 1000u);

    // The reader keeps its own position and starts at 0, whatever was read before. The first 2500
    // bytes leave 7500 for a request of 9000, and then not even one more byte can be had.
    SequentialReader reader(inner);
    ASSERT_TRUE(reader.ReadExactly(out.data(), 2500));  // several short reads make one
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2500, bytes.begin()));
    EXPECT_EQ(reader.Read(out.data(), 9000), 7500u);
    EXPECT_FALSE(reader.ReadExactly(out.data(), 1));
}

}  // namespace

namespace {

// Each byte is widened before its shift, as a plain byte would become a signed int and could
// overflow at 24 bits. The bytes 00 00 01 2C give 300. Four bytes must exist from at on.
std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Overwrites four bytes in place, highest first, and does not grow the vector: 64 is written as 00
// 00 00 40.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG chunk is the data's length, four type letters, the data and a CRC, so 3 bytes of data make
// 15. The CRC covers type and data but not the length, hence the start at 4 and the count of size
// + 4.
std::vector<std::uint8_t> Chunk(const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> chunk(8);
    PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.resize(chunk.size() + 4);
    PutBigEndian(
        chunk, chunk.size() - 4,
        static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4))));
    return chunk;
}

// The PNG with its header claiming width x height, chunks put before its
// image data.
std::vector<std::uint8_t> Claiming(std::vector<std::uint8_t> png, std::uint32_t width,
                                   std::uint32_t height,
                                   const std::vector<std::uint8_t>& before = {}) {
    // After the 8-byte signature the IHDR chunk has its length at 8, type at 12, width at 16,
    // height at 20 and CRC at 29. The CRC is made anew over the 4 + 13 bytes from 12, so that the
    // claim is judged and not a wrong checksum.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    std::size_t at = 8;
    while (std::string(png.begin() + at + 4, png.begin() + at + 8) != "IDAT") {
        // Steps over length, type, data and CRC: IHDR with 13 bytes of data leads from 8 to 33.
        // The loop ends only at an IDAT chunk, so the file must have one.
        at += 12 + BigEndianAt(png, at);
    }
    png.insert(png.begin() + at, before.begin(), before.end());
    return png;
}

// Claims weighed before the work: rows more than a page needs, or more than
// the file's data could inflate to, and a chunk the pixels lie behind that
// runs past the file's end, are refused; text chunks, however many and
// however they would inflate, are never read.
TEST(FastPath, ClaimsBeyondAPageOrTheDataAreRefused) {
    const Raster grey = PatternRaster(64, 64, 1, 8);
    PngOptions greyOptions;
    greyOptions.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
    const std::vector<std::uint8_t> png = MakePng(grey, greyOptions);
    std::vector<std::uint8_t> texts;
    for (int i = 0; i < 2000; ++i) {
        const std::vector<std::uint8_t> text = Chunk("tEXt", {'k', 0, 'v'});
        texts.insert(texts.end(), text.begin(), text.end());
    }
    // A zTXt chunk whose data are no zlib stream: an error if inflated.
    const std::vector<std::uint8_t> zText = Chunk("zTXt", {'k', 0, 0, 0xFF, 0xFF, 0xFF});
    texts.insert(texts.end(), zText.begin(), zText.end());
    std::vector<std::uint8_t> pastTheEnd = Claiming(png, 64, 64, Chunk("prVt", {1, 2, 3}));
    // Offset 33 follows IHDR directly, so this is the length of the prVt chunk, provided MakePng
    // wrote nothing between IHDR and the image data. The value is within PNG's limit of 2^31 - 1
    // but far beyond the file.
    PutBigEndian(pastTheEnd, 33, 0x7FFFFFF0);
    GifOptions gifOptions;
    gifOptions.palette = PatternTable(256);
    std::vector<std::uint8_t> gif = MakeGif(grey, gifOptions);
    for (const std::size_t at : {std::size_t{6}, std::size_t{8}}) {
        gif[at] = gif[at + 1] = 0xFF;  // the screen 65535 x 65535
    }
    // The 6-byte signature, the 7-byte screen descriptor and 256 colors of 3 bytes end at 781.
    // Searching from there keeps a color byte equal to a comma from being taken for the start of
    // the image.
    const std::size_t image = 13 + 3 * 256;
    for (std::size_t at = image; at < gif.size(); ++at) {
        if (gif[at] == ',') {
            // Behind the comma come left and top, two bytes each, then width and height. The frame
            // must claim the screen's size as well: one that does not fill the screen is declined,
            // not refused.
            for (std::size_t side = at + 5; side < at + 9; ++side) gif[side] = 0xFF;
            break;
        }
    }

    struct Refusal {
        const char* what;
        std::vector<std::uint8_t> file;
        FastPathResult result;
    };
    // The first two claims differ in the data behind them. Deflate shrinks about 1032 to 1 at
    // best, so 4 MB could hold the 3.6 billion grey pixels of the first, while a few bytes cannot
    // hold the 900 million of the second.
    const Refusal cases[] = {
        {"60000 x 60000, 4 MB behind it",
         Claiming(png, 60000, 60000, Chunk("prVt", std::vector<std::uint8_t>(4 << 20))),
         FastPathResult::Refused},
        {"30000 x 30000 in a few bytes", Claiming(png, 30000, 30000), FastPathResult::Refused},
        {"2^24 + 1 wide", Claiming(png, (1u << 24) + 1, 1), FastPathResult::Refused},
        {"a chunk past the end", pastTheEnd, FastPathResult::Refused},
        {"text chunks", Claiming(png, 64, 64, texts), FastPathResult::Drawn},
        {"GIF of 65535 x 65535", gif, FastPathResult::Refused},
    };
    const CanvasArea whole{0, 0, 16, 16};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(16, 16);
        MemoryByteSource source(c.file);
        EXPECT_EQ(DrawThroughFastPath(source, canvas, [&](int, int) { return whole; }).result,
                  c.result);
        // Drawn alone would not show that the image data behind the 2001 text chunks was found, so
        // the pixels are compared too.
        if (c.result == FastPathResult::Drawn) {
            EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(16, 16, whole, 64, 64, Grey(grey))),
                      "");
        }
    }
}

}  // namespace
