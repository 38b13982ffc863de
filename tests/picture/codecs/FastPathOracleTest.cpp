// The fast paths against the platform: pictures of every variant the fast
// paths take or leave, each drawn straight from its file and through the
// platform's decoder (GDI+ decode, the same nearest-pixel sampling onto a
// white canvas, same fit). Where the fast path takes a file, the canvases
// must be equal pixel for pixel (JPEG: within what chroma upsampling moves);
// which path took each file is part of the table.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <spng.h>
#include <tiffio.h>

#include "TestPictures.h"
#include "tests/support/TestFiles.h"
#include "thumbnail/PageDrawing.h"

namespace {

// The decoder a case is expected to end up with. Platform means that DrawWithFastDecoder must hand
// back no canvas for the file.
enum class Path { Fast, Platform };

// One row of a table that RunOracle works through. The rows are filled in by position, so the
// order of these fields is part of how the tests below are written.
struct OracleCase {
    std::string name;
    std::vector<std::uint8_t> file;
    Path path;
    // Handed to FirstDifference as the allowance for the two canvases. Rows that leave it out are
    // held to 0, and a row that goes to the platform as expected is not compared at all.
    int tolerance = 0;
};

// A square, a wide and a tall canvas. The 61x47 picture is smaller than the first two both ways
// but wider than the 45-pixel one, while 331x253 exceeds all three in both directions.
const ThumbnailSize kSizes[] = {{80, 80}, {120, 50}, {45, 120}};

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Writes each case to a file of its own, has it admitted, then draws it at every size in kSizes
// through the fast decoder and, where that gives a canvas, through the platform too. A failed
// ASSERT leaves this function and so drops the rest of the table, whereas a failed EXPECT lets the
// remaining sizes and cases go on.
void RunOracle(const std::vector<OracleCase>& cases) {
    TempFolder folder;
    std::printf("%-52s %-9s %s\n", "picture", "path", "platform");
    int index = 0;
    for (const OracleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Case names hold characters such as the colons of "4:2:0", which Windows does not allow
        // in a file name, so files are numbered instead. They carry no extension either, so the
        // format has to come from the content.
        const std::string path = folder / ("picture" + std::to_string(index++));
        WriteFileBytes(path, Text(c.file));
        std::variant<AdmittedPicture, LoadFailure> admitted = AdmitPictureFile(path);
        ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(admitted));
        AdmittedPicture& page = std::get<AdmittedPicture>(admitted);
        // Demanded of Platform cases as well: admission names the fast decoder for all of these
        // files, and leaving one to the platform shows only later, when drawing returns nothing.
        ASSERT_EQ(page.admission.rows, RowSourceKind::FastDecoder);
        // Only printed in the table. A Platform case is not required to load, so a file that GDI+
        // fails on still passes here.
        const bool loads = !DrawWithPlatform(path, std::nullopt).failure;
        bool tookFast = false;
        for (const ThumbnailSize& size : kSizes) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            const std::optional<Canvas> fast =
                DrawWithFastDecoder(page.admission.format, page.file, size);
            // Overwritten for each size, so the table shows the answer for the last one. The check
            // below holds every size to the same expected path.
            tookFast = fast.has_value();
            EXPECT_EQ(tookFast, c.path == Path::Fast);
            if (!fast) continue;
            // Once the fast path has drawn a file, the platform must draw it too. A picture that
            // only the fast path can read fails the test, as there is nothing to measure it
            // against.
            const PageOutcome platform = DrawWithPlatform(path, size);
            ASSERT_FALSE(platform.failure.has_value());
            ASSERT_TRUE(platform.canvas.has_value());
            EXPECT_EQ(FirstDifference(*fast, *platform.canvas, c.tolerance), "");
        }
        std::printf("%-52s %-9s %s\n", c.name.c_str(), tookFast ? "fast" : "GDI+",
                    loads ? "loads" : "fails");
    }
}

struct Size2 {
    int width;
    int height;
};
// Enlarged on the canvas, and shrunk.
const Size2 kPictureSizes[] = {{61, 47}, {331, 253}};

TEST(FastPathOracle, Tiff) {
    std::vector<OracleCase> cases;
    for (const Size2 s : kPictureSizes) {
        const std::string at = " " + std::to_string(s.width) + "x" + std::to_string(s.height);
        const Raster rgb = PatternRaster(s.width, s.height, 3, 8);
        const Raster grey = PatternRaster(s.width, s.height, 1, 8);
        // The raster is built to the channels and bits of the variant, so samples and header
        // agree. The rgb and grey rasters above serve the fixed cases further down.
        for (const TiffVariant& v : TakenTiffVariants({0, 32})) {
            const Raster r = PatternRaster(s.width, s.height, v.channels, v.bits);
            cases.push_back({"TIFF " + v.name + at, MakeTiff(r, v.options), Path::Fast});
        }
        // A further page in the file must not send it to the platform.
        TiffOptions pages;
        pages.compression = COMPRESSION_LZW;
        pages.secondPage = true;
        cases.push_back({"TIFF two pages" + at, MakeTiff(rgb, pages), Path::Fast});

        // One options object serves the remaining cases. Each setting is put back before the next
        // is changed, so that a refusal can be pinned on a single property; a new case has to keep
        // to that.
        TiffOptions o;
        o.orientation = ORIENTATION_BOTRIGHT;
        cases.push_back({"TIFF upside down" + at, MakeTiff(rgb, o), Path::Platform});
        o.orientation = 1;
        o.separatePlanes = true;
        cases.push_back({"TIFF RGB in planes" + at, MakeTiff(rgb, o), Path::Platform});
        o.separatePlanes = false;
        o.extraSample = true;
        cases.push_back({"TIFF RGBA" + at, MakeTiff(PatternRaster(s.width, s.height, 4, 8), o),
                         Path::Platform});
        o.extraSample = false;
        o.photometric = PHOTOMETRIC_MINISWHITE;
        cases.push_back({"TIFF 8-bit min-is-white" + at, MakeTiff(grey, o), Path::Platform});
        // Stays in force for the 4-bit and the 16-bit case, which therefore differ from each other
        // in sample depth alone.
        o.photometric = PHOTOMETRIC_MINISBLACK;
        cases.push_back({"TIFF 4-bit grey" + at,
                         MakeTiff(PatternRaster(s.width, s.height, 1, 4), o), Path::Platform});
        cases.push_back({"TIFF 16-bit grey" + at,
                         MakeTiff(SixteenBitRaster(s.width, s.height, 1), o), Path::Platform});
        o.photometric = PHOTOMETRIC_PALETTE;
        // The 8-bit grey samples now serve as indices. They can reach 255, hence 256 entries.
        o.palette = PatternTable(256);
        cases.push_back({"TIFF palette" + at, MakeTiff(grey, o), Path::Platform});
    }
    RunOracle(cases);
}

TEST(FastPathOracle, Png) {
    std::vector<OracleCase> cases;
    for (const Size2 s : kPictureSizes) {
        const std::string at = " " + std::to_string(s.width) + "x" + std::to_string(s.height);
        const Raster rgb = PatternRaster(s.width, s.height, 3, 8);
        cases.push_back({"PNG RGB" + at, MakePng(rgb, {}), Path::Fast});
        // PNG stores gamma times 100000, so 1/2.2 becomes 45455. This value stays on the fast
        // path, while the gamma of 1 further down does not.
        PngOptions keyed;
        keyed.colorKey = true;
        keyed.gamma = 45455;
        cases.push_back({"PNG RGB color key, gamma 1/2.2" + at, MakePng(rgb, keyed), Path::Fast});
        PngOptions alpha;
        alpha.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
        cases.push_back(
            {"PNG RGBA" + at, MakePng(PatternRaster(s.width, s.height, 4, 8), alpha), Path::Fast});
        for (const int bits : {1, 2, 4, 8}) {
            const Raster indices = PatternRaster(s.width, s.height, 1, bits);
            PngOptions palette;
            palette.colorType = SPNG_COLOR_TYPE_INDEXED;
            // One entry for each index the depth can express: 2, 4, 16 and 256 for 1, 2, 4 and 8
            // bits.
            palette.palette = PatternTable(1 << bits);
            const std::string b = " " + std::to_string(bits) + "-bit";
            cases.push_back({"PNG palette" + b + at, MakePng(indices, palette), Path::Fast});
            // A tRNS chunk may be shorter than the palette, and entries past its end count as
            // opaque. Index 0 is thus fully transparent, index 1 about half, and the rest solid;
            // at 1 bit these two cover the whole palette.
            palette.paletteAlpha = {0, 128};
            cases.push_back({"PNG palette, tRNS" + b + at, MakePng(indices, palette), Path::Fast});
            PngOptions grey;
            grey.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
            cases.push_back({"PNG grey" + b + at, MakePng(indices, grey), Path::Fast});
        }
        // From here on every case leaves the fast path for one reason at a time: each setting is
        // taken back before the next one is made.
        PngOptions o;
        o.gamma = 100000;
        cases.push_back({"PNG gamma 1" + at, MakePng(rgb, o), Path::Platform});
        o.gamma = 0;
        o.iccProfile = true;
        cases.push_back({"PNG ICC profile" + at, MakePng(rgb, o), Path::Platform});
        o.iccProfile = false;
        o.srgb = true;
        cases.push_back({"PNG sRGB" + at, MakePng(rgb, o), Path::Platform});
        o.srgb = false;
        o.interlaced = true;
        cases.push_back({"PNG interlaced" + at, MakePng(rgb, o), Path::Platform});
        o.interlaced = false;
        cases.push_back({"PNG 16-bit" + at, MakePng(SixteenBitRaster(s.width, s.height, 3), o),
                         Path::Platform});
        // Grey with alpha has two samples to a pixel, which is why the raster is made with 2
        // channels.
        o.colorType = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
        cases.push_back({"PNG grey with alpha" + at,
                         MakePng(PatternRaster(s.width, s.height, 2, 8), o), Path::Platform});
    }
    RunOracle(cases);
}

TEST(FastPathOracle, Jpeg) {
    // Decoders differ in how they upsample chroma and round the inverse DCT.
    const int tolerance = 8;
    std::vector<OracleCase> cases;
    for (const Size2 s : kPictureSizes) {
        const std::string at = " " + std::to_string(s.width) + "x" + std::to_string(s.height);
        // Decoders part most at sharp colour edges, where chroma upsampling matters, so a raster
        // full of such edges could go beyond the tolerance of 8.
        const Raster rgb = SmoothRaster(s.width, s.height, 3);
        cases.push_back({"JPEG YCbCr 4:2:0" + at, MakeJpeg(rgb, {}), Path::Fast, tolerance});
        JpegOptions o;
        o.fullChroma = true;
        cases.push_back({"JPEG YCbCr 4:4:4" + at, MakeJpeg(rgb, o), Path::Fast, tolerance});
        o.fullChroma = false;
        o.rgbColorSpace = true;
        cases.push_back({"JPEG RGB" + at, MakeJpeg(rgb, o), Path::Fast, tolerance});
        o.rgbColorSpace = false;
        cases.push_back({"JPEG grey" + at, MakeJpeg(SmoothRaster(s.width, s.height, 1), {}),
                         Path::Fast, tolerance});
        // These three kinds belong to the platform and carry no tolerance. Should the fast path
        // ever take one, it would fail on the path and be compared at 0 as well.
        o.progressive = true;
        cases.push_back({"JPEG progressive" + at, MakeJpeg(rgb, o), Path::Platform});
        o.progressive = false;
        o.arithmetic = true;
        cases.push_back({"JPEG arithmetic" + at, MakeJpeg(rgb, o), Path::Platform});
        o.arithmetic = false;
        o.cmyk = true;
        cases.push_back(
            {"JPEG CMYK" + at, MakeJpeg(SmoothRaster(s.width, s.height, 4), o), Path::Platform});
    }
    RunOracle(cases);
}

TEST(FastPathOracle, Gif) {
    std::vector<OracleCase> cases;
    for (const Size2 s : kPictureSizes) {
        const std::string at = " " + std::to_string(s.width) + "x" + std::to_string(s.height);
        for (const int bits : {1, 2, 4, 8}) {
            const Raster indices = PatternRaster(s.width, s.height, 1, bits);
            // Made anew for each depth, but within one depth the settings add up from case to
            // case.
            GifOptions o;
            o.palette = PatternTable(1 << bits);
            const std::string b = " " + std::to_string(bits) + "-bit";
            cases.push_back({"GIF" + b + at, MakeGif(indices, o), Path::Fast});
            o.interlaced = true;
            // Index 1 exists at every depth tested, even at 1 bit, where the indices are just 0
            // and 1.
            o.transparentIndex = 1;
            o.secondFrame = true;
            cases.push_back({"GIF interlaced, transparent, two frames" + b + at,
                             MakeGif(indices, o), Path::Fast});
            // Only the second frame is taken back. The own-table case is still interlaced and
            // still has its transparent index.
            o.secondFrame = false;
            o.localTable = true;
            cases.push_back({"GIF own table" + b + at, MakeGif(indices, o), Path::Fast});
        }
        GifOptions o;
        o.palette = PatternTable(16);
        // Moves the image 3 pixels right and 2 down from the corner of the screen. That is enough
        // to leave the fast path, though the 4-bit depth itself is taken above.
        o.left = 3;
        o.top = 2;
        cases.push_back({"GIF image placed on a larger screen" + at,
                         MakeGif(PatternRaster(s.width, s.height, 1, 4), o), Path::Platform});
    }
    RunOracle(cases);
}

}  // namespace
