// TIFF beyond the variant table: libtiff's map against libtiff's own
// conversion, the claims of classic TIFF and BigTIFF read alike, and pages
// whose rows down to the last that shows take more work than a page needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
                FileHead head(std::make_unique<MemoryByteSource>(file));
                const Probe probe = ProbeFile(head);
                EXPECT_EQ(probe.kind, FileKind::Tiff);
                const std::optional<TiffPageClaim> claim = ReadTiffPageClaim(source);
                ASSERT_TRUE(claim.has_value());
                EXPECT_EQ(claim->width, 61u);
                EXPECT_EQ(claim->height, 47u);
                EXPECT_EQ(claim->bitsPerPixel, 24u);
                EXPECT_EQ(claim->tileWidth, static_cast<std::uint32_t>(tile));
                EXPECT_EQ(claim->tileHeight, static_cast<std::uint32_t>(tile));
                EXPECT_TRUE(probe.claimHolds);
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
        FileHead head(std::make_unique<MemoryByteSource>(c.file));
        const Probe probe = ProbeFile(head);
        EXPECT_EQ(probe.size.has_value(), c.claim);
        EXPECT_EQ(probe.claimHolds, c.holds);
    }
}

// A little-endian TIFF whose tags claim width x height pixels of samples
// 8-bit samples a pixel, coded by compression, in tiles of tile x tile
// pixels or in strips of rowsPerStrip rows; every strip or tile holds the
// same 16 bytes, which no decoder takes.
std::vector<std::uint8_t> Claimed(std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                                  std::uint16_t photometric, std::uint16_t compression,
                                  std::uint32_t tile, std::uint32_t rowsPerStrip = 0) {
    const std::uint64_t across = tile ? (width + tile - 1) / tile : 1;
    const std::uint64_t down =
        tile ? (height + tile - 1) / tile : (height + rowsPerStrip - 1) / rowsPerStrip;
    const std::uint32_t blocks = static_cast<std::uint32_t>(across * down);
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    std::vector<Entry> entries = {
        {256, 4, 1, width},       {257, 4, 1, height},
        {258, 3, samples, 0},     {259, 3, 1, compression},
        {262, 3, 1, photometric}, {tile ? std::uint16_t{324} : std::uint16_t{273}, 4, blocks, 0},
        {277, 3, 1, samples},     {284, 3, 1, 1},
    };
    if (tile) {
        entries.push_back({322, 4, 1, tile});
        entries.push_back({323, 4, 1, tile});
        entries.push_back({325, 4, blocks, 0});
    } else {
        entries.push_back({278, 4, 1, rowsPerStrip});
        entries.push_back({279, 4, blocks, 0});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // Behind the directory: the bits of each sample, the offsets, the byte
    // counts, the data.
    const std::uint32_t bitsAt = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    const std::uint32_t offsetsAt = bitsAt + 2 * samples;
    const std::uint32_t countsAt = offsetsAt + 4 * blocks;
    const std::uint32_t dataAt = countsAt + 4 * blocks;
    std::vector<std::uint8_t> out{'I', 'I', 42, 0};
    Put(out, 8, 4);
    Put(out, entries.size(), 2);
    for (Entry& e : entries) {
        if (e.tag == 258) e.value = samples > 2 ? bitsAt : (samples == 2 ? 8 | 8 << 16 : 8);
        if (e.tag == 273 || e.tag == 324) e.value = blocks > 1 ? offsetsAt : dataAt;
        if (e.tag == 279 || e.tag == 325) e.value = blocks > 1 ? countsAt : 16;
        Put(out, e.tag, 2);
        Put(out, e.type, 2);
        Put(out, e.count, 4);
        Put(out, e.value, 4);
    }
    Put(out, 0, 4);
    for (int i = 0; i < samples; ++i) Put(out, 8, 2);
    for (std::uint32_t i = 0; i < blocks; ++i) Put(out, dataAt, 4);
    for (std::uint32_t i = 0; i < blocks; ++i) Put(out, 16, 4);
    out.resize(out.size() + 16, 0);
    return out;
}

// Pages within the pixel budget whose rows down to the last that shows in
// a thumbnail take more work than a page needs are refused before any row
// is decoded; one within the work budget is tried (and left to the
// platform where its data fail).
TEST(TiffWork, RowsBeyondTheWorkBudgetAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        Verdict result;
    };
    const Case cases[] = {
        // 25000 rows of 75000 bytes, all but the last hundred decoded.
        {"RGB 25000 x 25000 in one LZW strip",
         Claimed(25000, 25000, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, 25000), Outcome::Damaged},
        // 549 MiB of grey rows, within the budget: an A0 page at 600 dpi needs 532.
        {"grey 24000 x 24000 in one LZW strip",
         Claimed(24000, 24000, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 0, 24000),
         Outcome::LeftToPlatform},
        {"RGB 32768 x 32768 in Deflate tiles of 4096",
         Claimed(32768, 32768, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 4096),
         Outcome::Damaged},
        {"YCbCr 30000 x 30000 in LZW strips of 512, through libtiff's conversion",
         Claimed(30000, 30000, 3, PHOTOMETRIC_YCBCR, COMPRESSION_LZW, 0, 512), Outcome::Damaged},
        {"bilevel 30000 x 30000 in one G4 strip",
         Claimed(30000, 30000, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 0, 30000),
         Outcome::LeftToPlatform},
    };
    const CanvasArea whole{0, 0, 120, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(120, 120);
        MemoryByteSource source(c.file);
        EXPECT_EQ(DrawTiff(source, canvas, [&](int, int) { return whole; }), c.result);
    }
}

}  // namespace
