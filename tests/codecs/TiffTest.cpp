// TIFF beyond the variant table: libtiff's map against libtiff's own
// conversion, and the claims of classic TIFF and BigTIFF read alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tiffio.h>

#include "PictureVariants.h"
#include "codecs/FastPath.h"
#include "picture/TiffClaim.h"

namespace {

// The map the deeper samples are shown by is the one libtiff's conversion
// to RGBA applies at every depth of grey it takes but 16.
TEST(TiffLevels, LibtiffsMapIsItsConversionAtTheDepthsItTakes) {
    for (const int bits : {1, 2, 4, 8}) {
        for (const int photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, photometric " << photometric);
            const Raster grey = PatternRaster(17, 9, 1, bits);
            TiffOptions o;
            o.photometric = photometric;
            o.compression = COMPRESSION_LZW;
            int width = 0, height = 0;
            const std::vector<std::uint32_t> converted =
                DecodeTiffWhole(MakeTiff(grey, o), width, height);
            const Color levels = LibtiffLevels(grey, photometric == PHOTOMETRIC_MINISWHITE);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(converted[y * width + x], levels(x, y)) << x << "," << y;
                }
            }
        }
    }
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A little-endian BigTIFF whose first directory claims width x height
// pixels of 8-bit RGB; header holds its first four bytes and its offset
// size.
std::vector<std::uint8_t> BigTiffClaim(std::uint64_t width, std::uint64_t height,
                                       const char* header = "II+\0", int offsetSize = 8) {
    std::vector<std::uint8_t> out(header, header + 4);
    Put(out, static_cast<std::uint64_t>(offsetSize), 2);
    Put(out, 0, 2);
    Put(out, 16, 8);
    struct Entry {
        std::uint16_t tag, type;
        std::uint64_t count, value;
    };
    // LONG8 sides; bits per sample as three SHORTs within the entry.
    const Entry entries[] = {{256, 16, 1, width},
                             {257, 16, 1, height},
                             {258, 3, 3, 0x0000000800080008ull},
                             {277, 3, 1, 3}};
    Put(out, 4, 8);
    for (const Entry& e : entries) {
        Put(out, e.tag, 2);
        Put(out, e.type, 2);
        Put(out, e.count, 8);
        Put(out, e.value, 8);
    }
    Put(out, 0, 8);
    return out;
}

// Classic TIFF and BigTIFF, in either byte order, in strips and in tiles:
// the same claim; a BigTIFF claim beyond a page refused at admission.
TEST(TiffClaim, ClassicAndBigTiffInEitherByteOrder) {
    const Raster rgb = PatternRaster(61, 47, 3, 8);
    for (const bool big : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            for (const int tile : {0, 32}) {
                SCOPED_TRACE(::testing::Message()
                             << "BigTIFF " << big << ", MM " << bigEndian << ", tiles " << tile);
                TiffOptions o;
                o.bigTiff = big;
                o.bigEndian = bigEndian;
                o.tileSize = tile;
                o.compression = COMPRESSION_LZW;
                const std::vector<std::uint8_t> file = MakeTiff(rgb, o);
                MemoryByteSource source(file);
                EXPECT_EQ(RecognisePictureFormat(source), PictureFormat::Tiff);
                const std::optional<TiffPageClaim> claim = ReadTiffPageClaim(source);
                ASSERT_TRUE(claim.has_value());
                EXPECT_EQ(claim->width, 61u);
                EXPECT_EQ(claim->height, 47u);
                EXPECT_EQ(claim->bitsPerPixel, 24u);
                EXPECT_EQ(claim->tileWidth, static_cast<std::uint32_t>(tile));
                EXPECT_EQ(claim->tileHeight, static_cast<std::uint32_t>(tile));
                EXPECT_TRUE(TiffHoldsItsClaim(source));
            }
        }
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool claim;  // read as a TIFF page
        bool holds;
    };
    const Case cases[] = {
        {"A0 at 600 dpi", BigTiffClaim(19866, 28087), true, true},
        {"2^15 x 2^15 + 1", BigTiffClaim(1 << 15, (1 << 15) + 1), true, false},
        {"a side of 2^40", BigTiffClaim(64, std::uint64_t{1} << 40), true, false},
        {"offsets of 4 bytes", BigTiffClaim(64, 64, "II+\0", 4), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryByteSource source(c.file);
        EXPECT_EQ(ReadTiffPageClaim(source).has_value(), c.claim);
        EXPECT_EQ(TiffHoldsItsClaim(source), c.holds);
    }
}

}  // namespace
