/*
 * Builds test pictures in memory: encoded TIFF, PNG, JPEG, GIF or BMP files, paired with a
 * function that tells the color expected at each x and y as 0xRRGGBB. PictureVariants picks one
 * builder by format; the builder makes rasters, encodes them through the Make helpers under varied
 * options and collects the results in a list. Expected colors come by two paths: worked out from
 * the raster that went into the file, or, where the coding is lossy or a library's conversion sets
 * the rule, from decoding the finished file whole. The color functions capture what they need by
 * value, so they outlive the builder that made them. Option objects are often changed step by step
 * and reused, so the order of the lines decides what a file contains.
 */
#include "PictureVariants.h"

#include <spng.h>
#include <tuple>
#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace {

// Bilevel samples of 1 for black.
Color WhiteIsZero(const Raster& r) {
    return [r](int x, int y) { return r.At(x, y) ? 0u : 0xFFFFFFu; };
}

// The sample itself is the index and is not checked against the table, so the table needs an entry
// for every value the depth can hold: 16 for 4 bits, 256 for 8.
Color Indexed(const Raster& r, const std::vector<std::uint32_t>& table) {
    return [r, table](int x, int y) { return table[r.At(x, y)]; };
}

// For a file with no expected picture: the flag that is true elsewhere is false, and size and
// color are left out, so there is no color to compare with.
PictureVariant Left(const std::string& name, std::vector<std::uint8_t> file) {
    return PictureVariant{name, std::move(file), false};
}

// Adds the variants in groups that differ in where the expected color comes from and in what the
// platform is expected to make of the file. Most groups write each kind twice, in strips and in
// tiles.
std::vector<PictureVariant> Tiff(int w, int h) {
    const Raster rgb = PatternRaster(w, h, 3, 8);
    const Raster grey = PatternRaster(w, h, 1, 8);
    std::vector<PictureVariant> cases;
    for (const TiffVariant& v : TakenTiffVariants({0, 16, 32})) {
        const Raster r = PatternRaster(w, h, v.channels, v.bits);
        // WhiteIsZero knows just black and white, so this choice fits min-is-white variants of one
        // bit. Deeper min-is-white kinds have inverted scales of their own further down.
        const bool whiteIsZero = v.options.photometric == PHOTOMETRIC_MINISWHITE;
        const Color color = v.channels == 3 ? RgbOf(r) : whiteIsZero ? WhiteIsZero(r) : Grey(r);
        cases.push_back({v.name, MakeTiff(r, v.options), true, w, h, color});
    }
    TiffOptions one;
    one.compression = COMPRESSION_LZW;
    // As many rows to a strip as the picture has, so the whole picture lies in a single strip.
    one.rowsPerStrip = h;
    cases.push_back({"one strip", MakeTiff(rgb, one), true, w, h, RgbOf(rgb)});
    // The options carry over, so this file too is LZW in one strip. The expected colors stay those
    // of the raster of the first page.
    one.secondPage = true;
    cases.push_back({"two pages: the first", MakeTiff(rgb, one), true, w, h, RgbOf(rgb)});

    // Kinds beyond the plain ones, each in strips and in tiles.
    struct Kind {
        const char* name;
        Raster raster;
        TiffOptions options;
        // For the kinds tables this is worked out from the raster, not read back from the file. In
        // the later table of deep kinds it is just the fallback where libtiff's own pixels are not
        // used.
        Color color;
        PlatformVerdict platform;
    };
    const Raster grey4 = PatternRaster(w, h, 1, 4);
    const Raster grey2 = PatternRaster(w, h, 1, 2);
    const Raster rgb16 = SixteenBitRaster(w, h, 3);
    const Raster grey16 = SixteenBitRaster(w, h, 1);
    const Raster cmyk = PatternRaster(w, h, 4, 8);
    const Raster rgba = PatternRaster(w, h, 4, 8);
    const std::vector<std::uint32_t> table = PatternTable(256);
    const std::vector<std::uint32_t> table16 = PatternTable(16);
    // Applies a change to default options and returns them, so a table row names only what differs
    // from the defaults.
    const auto with = [](auto change) {
        TiffOptions o;
        change(o);
        return o;
    };
    // Multiplying by 0x010101 repeats one byte in red, green and blue: a sample of 0x30 becomes
    // 0xCF and then 0xCFCFCF.
    const Color inverted = [grey](int x, int y) { return (255u - grey.At(x, y)) * 0x010101u; };
    // HighBytes gives three equal bytes, each at most 0xFF, so one subtraction inverts all three
    // with no borrow between them: 0x121212 becomes 0xEDEDED.
    const Color grey16Inverted = [h16 = HighBytes(grey16)](int x, int y) {
        return 0xFFFFFFu - h16(x, y);
    };
    const Color grey2Inverted = [g = Grey(grey2)](int x, int y) { return 0xFFFFFFu - g(x, y); };
    const Color cmykColor = [cmyk](int x, int y) {
        // Black scales down what the other inks leave of the light, rounding down. With cyan 55
        // and black 155, white is 100 and red is 200 * 100 / 255 = 78.
        const unsigned white = 255u - cmyk.At(x, y, 3);
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) rgb = rgb << 8 | (255u - cmyk.At(x, y, c)) * white / 255;
        return rgb;
    };
    const Raster bilevel = PatternRaster(w, h, 1, 1);
    // Colors divided by their alpha in 16.16 fixed point (a color 50 under
    // alpha 150 gives 84, not 85), at most 255; as stored where the alpha
    // is 0.
    const Color unpremultiplied = [rgba](int x, int y) {
        // The product fits 32 unsigned bits even at its largest: 255 under alpha 1 gives 65025 <<
        // 16, or 4261478400. The cap is needed because a raster's color may exceed its alpha: 200
        // under alpha 100 comes to 509 and is cut to 255.
        const unsigned a = rgba.At(x, y, 3);
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = rgba.At(x, y, c);
            rgb = rgb << 8 | (a == 0 ? v : std::min(255u, v * ((255u << 16) / a) >> 16));
        }
        return rgb;
    };
    // The two turned kinds expect the pixels in file order with width and height not swapped, even
    // for the quarter turn. The plain alpha kind expects its colors untouched, while the
    // premultiplied one expects them divided by alpha.
    const Kind kinds[] = {
        {"turned upside down: stored order", rgb,
         with([](TiffOptions& o) { o.orientation = ORIENTATION_BOTRIGHT; }), RgbOf(rgb),
         PlatformVerdict::Shows},
        {"turned a quarter: stored order", rgb,
         with([](TiffOptions& o) { o.orientation = ORIENTATION_RIGHTTOP; }), RgbOf(rgb),
         PlatformVerdict::Shows},
        {"RGB in planes", rgb, with([](TiffOptions& o) { o.separatePlanes = true; }), RgbOf(rgb),
         PlatformVerdict::Fails},
        {"RGB in planes, LZW", rgb, with([](TiffOptions& o) {
             o.separatePlanes = true;
             o.compression = COMPRESSION_LZW;
         }),
         RgbOf(rgb), PlatformVerdict::Fails},
        {"RGB with alpha: stored colors", rgba, with([](TiffOptions& o) { o.extraSample = true; }),
         RgbOf(rgba), PlatformVerdict::Shows},
        {"RGB premultiplied by alpha", rgba, with([](TiffOptions& o) {
             o.extraSample = true;
             o.premultiplied = true;
         }),
         unpremultiplied, PlatformVerdict::Shows},
        {"16-bit signed grey", grey16, with([](TiffOptions& o) {
             o.photometric = PHOTOMETRIC_MINISBLACK;
             // The expected color takes the high byte as if the sample were unsigned; the sign
             // changes nothing in it.
             o.signedSamples = true;
         }),
         HighBytes(grey16), PlatformVerdict::Shows},
        {"bilevel, CCITT run lengths", bilevel, with([](TiffOptions& o) {
             o.photometric = PHOTOMETRIC_MINISWHITE;
             // CCITT coding handles one-bit, single-channel data, so this kind needs the bilevel
             // raster.
             o.compression = COMPRESSION_CCITTRLE;
         }),
         WhiteIsZero(bilevel), PlatformVerdict::Shows},
        {"Deflate", rgb, with([](TiffOptions& o) { o.compression = COMPRESSION_ADOBE_DEFLATE; }),
         RgbOf(rgb), PlatformVerdict::Shows},
        {"Deflate, predictor", rgb, with([](TiffOptions& o) {
             o.compression = COMPRESSION_ADOBE_DEFLATE;
             // The predictor stores differences between neighboring pixels and is undone without
             // loss, so the expected colors do not change. libtiff supports it for whole-byte
             // depths such as 8, 16 and 32 bits, not for 12 or 14.
             o.predictor = PREDICTOR_HORIZONTAL;
         }),
         RgbOf(rgb), PlatformVerdict::Shows},
        {"8-bit min-is-white", grey,
         with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_MINISWHITE; }), inverted,
         PlatformVerdict::Shows},
        {"4-bit grey", grey4, with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_MINISBLACK; }),
         Grey(grey4), PlatformVerdict::Shows},
        {"2-bit min-is-white", grey2,
         with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_MINISWHITE; }), grey2Inverted,
         PlatformVerdict::Fails},
        {"16-bit grey", grey16,
         with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_MINISBLACK; }), HighBytes(grey16),
         PlatformVerdict::Shows},
        {"16-bit min-is-white, LZW", grey16, with([](TiffOptions& o) {
             o.photometric = PHOTOMETRIC_MINISWHITE;
             o.compression = COMPRESSION_LZW;
         }),
         grey16Inverted, PlatformVerdict::Shows},
        {"16-bit RGB, predictor", rgb16, with([](TiffOptions& o) {
             o.compression = COMPRESSION_LZW;
             o.predictor = PREDICTOR_HORIZONTAL;
         }),
         HighBytes(rgb16), PlatformVerdict::Shows},
        {"palette", grey, with([&table](TiffOptions& o) {
             o.photometric = PHOTOMETRIC_PALETTE;
             o.palette = table;
         }),
         Indexed(grey, table), PlatformVerdict::Shows},
        {"4-bit palette, PackBits", grey4, with([&table16](TiffOptions& o) {
             o.photometric = PHOTOMETRIC_PALETTE;
             // Indices of 4 bits run from 0 to 15, so the color map has 16 entries. The same table
             // must go to Indexed below, or file and expectation part ways.
             o.palette = table16;
             o.compression = COMPRESSION_PACKBITS;
         }),
         Indexed(grey4, table16), PlatformVerdict::Shows},
        {"CMYK", cmyk, with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_SEPARATED; }),
         cmykColor, PlatformVerdict::Shows},
    };
    for (const Kind& k : kinds) {
        // A tile size of 0 means strips. TIFF requires tile sides to be multiples of 16, so 16 is
        // the smallest tile; a picture whose sides are not such multiples also gets padded tiles
        // at its right and bottom edges.
        for (const int tile : {0, 16}) {
            TiffOptions o = k.options;
            o.tileSize = tile;
            const std::string name = std::string(k.name) + (tile ? ", tiles" : ", strips");
            PictureVariant v{name, MakeTiff(k.raster, o), true, w, h, k.color};
            // Set by name because the braces above stop at the color and leave the tolerance at
            // its default.
            v.platform = k.platform;
            cases.push_back(std::move(v));
        }
    }

    // JPEG in TIFF, which the platform cannot read: as libtiff's own
    // conversion gives it, in strips and in tiles.
    const Raster smooth = SmoothRaster(w, h, 3);
    const Raster smoothGrey = SmoothRaster(w, h, 1);
    // The photometric value also picks the raster below: the grey kind needs one channel, the
    // other two need three.
    const std::pair<const char*, int> jpegKinds[] = {{"JPEG YCbCr", PHOTOMETRIC_YCBCR},
                                                     {"JPEG RGB", PHOTOMETRIC_RGB},
                                                     {"JPEG grey", PHOTOMETRIC_MINISBLACK}};
    for (const auto& [name, photometric] : jpegKinds) {
        for (const int tile : {0, 16}) {
            TiffOptions o;
            o.compression = COMPRESSION_JPEG;
            o.photometric = photometric;
            // libtiff's JPEG codec wants strips a whole number of coding blocks high: 8 rows, or
            // 16 where chroma is halved vertically. Sixteen suits both.
            o.rowsPerStrip = 16;
            o.tileSize = tile;
            std::vector<std::uint8_t> file =
                MakeTiff(photometric == PHOTOMETRIC_MINISBLACK ? smoothGrey : smooth, o);
            int width = 0, height = 0;
            // JPEG loses detail, so the raster cannot serve as the expectation; the pixels decoded
            // from this very file do. The decode has to come before the file is moved into the
            // variant.
            const std::vector<std::uint32_t> whole = DecodeTiffWhole(file, width, height);
            PictureVariant v{std::string(name) + (tile ? ", tiles" : ", strips"),
                             std::move(file),
                             true,
                             width,
                             height,
                             [whole, width](int x, int y) { return whole[y * width + x]; }};
            v.platform = PlatformVerdict::Fails;
            cases.push_back(std::move(v));
        }
    }

    // YCbCr stored as such, and old-style JPEG: as libtiff converts them.
    const auto convertedByLibtiff = [&cases](const std::string& name,
                                             std::vector<std::uint8_t> file) {
        int width = 0, height = 0;
        // Decoded before the move below, which leaves the file's bytes with the variant. The color
        // function keeps its own copy of the pixels and steps through rows by the decoded width.
        const std::vector<std::uint32_t> whole = DecodeTiffWhole(file, width, height);
        PictureVariant v{name,   std::move(file),
                         true,   width,
                         height, [whole, width](int x, int y) { return whole[y * width + x]; }};
        v.platform = PlatformVerdict::Fails;
        cases.push_back(std::move(v));
    };
    for (const int tile : {0, 16}) {
        TiffOptions ycc;
        ycc.photometric = PHOTOMETRIC_YCBCR;
        ycc.compression = COMPRESSION_LZW;
        ycc.tileSize = tile;
        convertedByLibtiff(std::string("YCbCr, LZW") + (tile ? ", tiles" : ", strips"),
                           MakeTiff(smooth, ycc));
    }
    // Made in two steps: a JPEG of the smooth raster with default options, then a TIFF around it.
    // The w and h passed to the second step must be those of the raster.
    convertedByLibtiff("old-style JPEG", MakeOldJpegTiff(MakeJpeg(smooth, {}), w, h));

    // BigTIFF: offsets and counts of 8 bytes, in either byte order.
    const Raster grey8 = PatternRaster(w, h, 1, 8);
    // Like Kind but without a verdict, since the loop below gives each of these the same one.
    struct Big {
        const char* name;
        Raster raster;
        TiffOptions options;
        Color color;
    };
    const Big bigs[] = {
        {"BigTIFF RGB, LZW", rgb, with([](TiffOptions& o) { o.compression = COMPRESSION_LZW; }),
         RgbOf(rgb)},
        {"BigTIFF grey", grey8,
         with([](TiffOptions& o) { o.photometric = PHOTOMETRIC_MINISBLACK; }), Grey(grey8)},
        {"BigTIFF 16-bit RGB", rgb16, TiffOptions{}, HighBytes(rgb16)},
        {"BigTIFF big-endian RGB, Deflate", rgb, with([](TiffOptions& o) {
             // The samples are single bytes and have no byte order, so this changes the header,
             // tags and offsets but not the pixels or the expected colors.
             o.bigEndian = true;
             o.compression = COMPRESSION_ADOBE_DEFLATE;
         }),
         RgbOf(rgb)},
    };
    for (const Big& b : bigs) {
        for (const int tile : {0, 16}) {
            TiffOptions o = b.options;
            o.bigTiff = true;
            o.tileSize = tile;
            PictureVariant v{std::string(b.name) + (tile ? ", tiles" : ", strips"),
                             MakeTiff(b.raster, o),
                             true,
                             w,
                             h,
                             b.color};
            v.platform = PlatformVerdict::Fails;
            cases.push_back(std::move(v));
        }
    }

    // Kinds the platform cannot read, shown as libtiff's conversion to RGBA
    // shows them: its own pixels where it converts the file, else its map
    // carried to the depths it refuses.
    const Raster grey12 = DeepRaster(w, h, 1, 12);
    // libtiff's RGBA conversion takes 1, 2, 4, 8 or 16 bits a sample. For 10, 12, 14 and 32 bits
    // the expected colors are therefore computed by LibtiffLevels.
    const Raster grey10 = DeepRaster(w, h, 1, 10);
    const Raster grey14 = DeepRaster(w, h, 1, 14);
    const Raster grey32 = DeepRaster(w, h, 1, 32);
    const Raster rgb12 = DeepRaster(w, h, 3, 12);
    const Raster rgb32 = DeepRaster(w, h, 3, 32);
    const Raster greyAlpha12 = DeepRaster(w, h, 2, 12);
    const Raster rgbAlpha14 = DeepRaster(w, h, 4, 14);
    // In the two-channel rasters from here on, the first sample is the grey or the palette index
    // and the second is the extra sample.
    const Raster greyAlpha4 = PatternRaster(w, h, 2, 4);
    const Raster greyAlpha2 = PatternRaster(w, h, 2, 2);
    const Raster greyAlpha8 = PatternRaster(w, h, 2, 8);
    const Raster indexAlpha4 = PatternRaster(w, h, 2, 4);
    const Raster indexAlpha8 = PatternRaster(w, h, 2, 8);
    const Raster indexAlpha1 = PatternRaster(w, h, 2, 1);
    const std::vector<std::uint32_t> table2 = PatternTable(2);
    const auto minisBlack = [&with](int compression) {
        return with([compression](TiffOptions& o) {
            o.photometric = PHOTOMETRIC_MINISBLACK;
            o.compression = compression;
        });
    };
    // Takes the options by value and returns a changed copy. It overwrites separatePlanes, so
    // planes must be asked for through the second argument; a value set beforehand is lost.
    const auto withAlpha = [](TiffOptions o, bool planes = false) {
        o.extraSample = true;
        o.separatePlanes = planes;
        return o;
    };
    // libtiff 4.5's conversion fails on uncompressed tiles read without
    // mapping the file: the pages it converts are coded.
    const auto palette = [](const std::vector<std::uint32_t>& t, bool eightBits = false) {
        TiffOptions o;
        o.compression = COMPRESSION_PACKBITS;
        o.photometric = PHOTOMETRIC_PALETTE;
        o.palette = t;
        // TIFF color maps have 16-bit entries, but some files hold 8-bit values in them, and
        // libtiff treats a map with no entry above 255 that way. The expected colors are the same
        // for both, as Indexed reads the table and not the file.
        o.paletteOf8Bits = eightBits;
        return o;
    };
    TiffOptions whiteIsZero14;
    whiteIsZero14.photometric = PHOTOMETRIC_MINISWHITE;
    whiteIsZero14.compression = COMPRESSION_PACKBITS;
    TiffOptions predicted32;
    predicted32.compression = COMPRESSION_ADOBE_DEFLATE;
    predicted32.predictor = PREDICTOR_HORIZONTAL;
    TiffOptions planes32;
    planes32.separatePlanes = true;
    planes32.compression = COMPRESSION_LZW;
    TiffOptions unspecified = withAlpha(minisBlack(COMPRESSION_NONE));
    // Says that the second sample has no stated meaning, instead of calling it alpha. The grey is
    // expected just as it is with alpha.
    unspecified.extraKind = EXTRASAMPLE_UNSPECIFIED;
    TiffOptions premultipliedGrey = withAlpha(minisBlack(COMPRESSION_PACKBITS), true);
    // For grey and palette kinds the table below expects the stored color or the plain table
    // entry, with no division by alpha, unlike premultiplied RGB above.
    premultipliedGrey.premultiplied = true;
    TiffOptions premultipliedPalette = withAlpha(palette(table16, true), true);
    premultipliedPalette.premultiplied = true;
    // The colors here are fallbacks: the loop below replaces them with libtiff's own pixels for
    // files that libtiff converts. They still have to be right, as they stand for the refused
    // depths and for palettes in tiles.
    const Kind deep[] = {
        {"12-bit grey", grey12, minisBlack(COMPRESSION_NONE), LibtiffLevels(grey12, false),
         PlatformVerdict::Fails},
        {"10-bit grey, LZW", grey10, minisBlack(COMPRESSION_LZW), LibtiffLevels(grey10, false),
         PlatformVerdict::Fails},
        {"14-bit min-is-white, PackBits", grey14, whiteIsZero14, LibtiffLevels(grey14, true),
         PlatformVerdict::Fails},
        {"32-bit grey", grey32, minisBlack(COMPRESSION_NONE), LibtiffLevels(grey32, false),
         PlatformVerdict::Fails},
        {"12-bit RGB", rgb12, TiffOptions{}, LibtiffLevels(rgb12, false), PlatformVerdict::Fails},
        {"32-bit RGB, Deflate, predictor", rgb32, predicted32, LibtiffLevels(rgb32, false),
         PlatformVerdict::Fails},
        {"32-bit RGB in planes, LZW", rgb32, planes32, LibtiffLevels(rgb32, false),
         PlatformVerdict::Fails},
        {"12-bit grey with alpha", greyAlpha12, withAlpha(minisBlack(COMPRESSION_NONE)),
         LibtiffLevels(greyAlpha12, false), PlatformVerdict::Fails},
        {"14-bit RGB with alpha: stored colors", rgbAlpha14, withAlpha(TiffOptions{}),
         LibtiffLevels(rgbAlpha14, false), PlatformVerdict::Fails},
        {"4-bit grey with alpha", greyAlpha4, withAlpha(minisBlack(COMPRESSION_NONE)),
         Grey(greyAlpha4), PlatformVerdict::Fails},
        {"4-bit grey with an unspecified extra sample", greyAlpha4, unspecified, Grey(greyAlpha4),
         PlatformVerdict::Fails},
        {"2-bit grey with alpha, LZW", greyAlpha2, withAlpha(minisBlack(COMPRESSION_LZW)),
         Grey(greyAlpha2), PlatformVerdict::Fails},
        {"8-bit grey premultiplied by alpha in planes", greyAlpha8, premultipliedGrey,
         StoredColor(greyAlpha8), PlatformVerdict::Fails},
        {"4-bit grey with alpha in planes", greyAlpha4,
         withAlpha(minisBlack(COMPRESSION_NONE), true), Grey(greyAlpha4), PlatformVerdict::Fails},
        {"4-bit palette with alpha", indexAlpha4, withAlpha(palette(table16)),
         Indexed(indexAlpha4, table16), PlatformVerdict::Fails},
        {"1-bit palette with alpha", indexAlpha1, withAlpha(palette(table2)),
         Indexed(indexAlpha1, table2), PlatformVerdict::Fails},
        {"8-bit palette with alpha", indexAlpha8, withAlpha(palette(table)),
         Indexed(indexAlpha8, table), PlatformVerdict::Fails},
        {"8-bit palette of 8-bit entries with alpha", indexAlpha8, withAlpha(palette(table, true)),
         Indexed(indexAlpha8, table), PlatformVerdict::Fails},
        {"4-bit palette of 8-bit entries premultiplied by alpha in planes", indexAlpha4,
         premultipliedPalette, Indexed(indexAlpha4, table16), PlatformVerdict::Fails},
    };
    for (const Kind& k : deep) {
        for (const int tile : {0, 16}) {
            TiffOptions o = k.options;
            o.tileSize = tile;
            std::vector<std::uint8_t> file = MakeTiff(k.raster, o);
            // Starts as the computed map and gives way to decoded pixels only if libtiff converts
            // the file.
            Color color = k.color;
            int width = 0, height = 0;
            // Not where its routine for 8-bit palettes steps over the rest
            // of a tile's row by pixels where it must by samples: it reads
            // the rows of the tiles at the right edge from the wrong place.
            const bool misread = tile != 0 && o.photometric == PHOTOMETRIC_PALETTE;
            // Decoding must happen before the file is moved into the variant. The variant keeps w
            // and h while the lookup uses the decoded width, so the two sizes have to agree.
            if (LibtiffConverts(file) && !misread) {
                const std::vector<std::uint32_t> whole = DecodeTiffWhole(file, width, height);
                color = [whole, width](int x, int y) { return whole[y * width + x]; };
            }
            PictureVariant v{std::string(k.name) + (tile ? ", tiles" : ", strips"),
                             std::move(file),
                             true,
                             w,
                             h,
                             color};
            v.platform = k.platform;
            cases.push_back(std::move(v));
        }
    }

    // CMYK of 16 bits the platform cannot read, nor is its rule known.
    TiffOptions o;
    o.photometric = PHOTOMETRIC_SEPARATED;
    cases.push_back(Left("16-bit CMYK", MakeTiff(SixteenBitRaster(w, h, 4), o)));
    return cases;
}

// Every PNG here is expected to show its stored samples: alpha, transparency, gamma, profiles and
// interlacing do not alter the expected color.
std::vector<PictureVariant> Png(int w, int h) {
    const Raster rgb = PatternRaster(w, h, 3, 8);
    const Raster rgba = PatternRaster(w, h, 4, 8);
    std::vector<PictureVariant> cases;
    // Expects StoredColor, which reads whole bytes, so it serves rasters of 8 or 16 bits. Palettes
    // and shallower grey are added directly, with Indexed or Grey.
    const auto taken = [&cases, w, h](const std::string& name, const Raster& r,
                                      const PngOptions& o) {
        cases.push_back({name, MakePng(r, o), true, w, h, StoredColor(r)});
    };
    taken("RGB", rgb, {});
    PngOptions keyed;
    keyed.colorKey = true;
    // PNG stores gamma times 100000, so 1/2.2 becomes 45455. Pixels that match the color key are
    // still expected in their own color.
    keyed.gamma = 45455;
    taken("RGB, color key, gamma 1/2.2", rgb, keyed);
    PngOptions alpha;
    alpha.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    taken("RGBA: stored colors", rgba, alpha);
    for (const int bits : {1, 2, 4, 8}) {
        const Raster indices = PatternRaster(w, h, 1, bits);
        const std::vector<std::uint32_t> table = PatternTable(1 << bits);
        const std::string b = " " + std::to_string(bits) + "-bit";
        PngOptions palette;
        palette.colorType = SPNG_COLOR_TYPE_INDEXED;
        palette.palette = table;
        cases.push_back(
            {"palette" + b, MakePng(indices, palette), true, w, h, Indexed(indices, table)});
        // Alpha for the first two entries, 0 and 128; PNG treats the remaining entries as opaque.
        // Two is as many as the smallest palette, of 1-bit pixels, can take. Even the fully
        // transparent entry is expected in its table color.
        palette.paletteAlpha = {0, 128};
        cases.push_back({"palette with tRNS" + b, MakePng(indices, palette), true, w, h,
                         Indexed(indices, table)});
        // The alpha entries stay set, so the interlaced file carries them as well.
        palette.interlaced = true;
        cases.push_back({"interlaced palette" + b, MakePng(indices, palette), true, w, h,
                         Indexed(indices, table)});
        PngOptions grey;
        grey.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
        cases.push_back({"grey" + b, MakePng(indices, grey), true, w, h, Grey(indices)});
        grey.interlaced = true;
        cases.push_back({"interlaced grey" + b, MakePng(indices, grey), true, w, h, Grey(indices)});
    }
    // The platform's decoder applies no color-space chunk: the stored
    // samples show, whatever they say.
    PngOptions o;
    o.gamma = 100000;
    taken("gamma 1", rgb, o);
    // Each setting is cleared before the next one is tried, so the ICC profile is tested without a
    // gamma beside it.
    o.gamma = 0;
    o.iccProfile = true;
    taken("ICC profile", rgb, o);
    o.iccProfile = false;
    o.srgb = true;
    o.gamma = 45455;
    taken("sRGB, gamma 1/2.2", rgb, o);
    o = {};
    o.interlaced = true;
    taken("interlaced", rgb, o);
    o.interlaced = false;
    // Sixteen bits a sample show their high byte, as the platform narrows them.
    for (const bool interlaced : {false, true}) {
        const std::string i = interlaced ? "interlaced " : "";
        o.interlaced = interlaced;
        // The channel count must match the color type: 3 for RGB, 4 with alpha, 1 for grey, 2 for
        // grey with alpha. The raster is laid out by the former and the file is described by the
        // latter.
        for (const auto& [type, channels, name] :
             {std::tuple{SPNG_COLOR_TYPE_TRUECOLOR, 3, "16-bit RGB"},
              std::tuple{SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 4, "16-bit RGBA"},
              std::tuple{SPNG_COLOR_TYPE_GRAYSCALE, 1, "16-bit grey"},
              std::tuple{SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 2, "16-bit grey with alpha"}}) {
            o.colorType = type;
            taken(i + name, SixteenBitRaster(w, h, channels), o);
        }
        o.colorType = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
        taken(i + "grey with alpha", PatternRaster(w, h, 2, 8), o);
    }
    return cases;
}

// Smooth gradients, as in photographs: a pattern of single-pixel detail
// makes decoders' chroma upsampling differ by tens.
std::vector<PictureVariant> Jpeg(int w, int h) {
    const Raster rgb = SmoothRaster(w, h, 3);
    std::vector<PictureVariant> cases;
    // The expectation is a full decode of the file itself, because JPEG does not give the raster
    // back exactly. The 8 at the end is the tolerance: decoders may round the transform and
    // upsample chroma differently, so an exact match would be too strict.
    const auto taken = [&cases](const char* name, const Raster& r, const JpegOptions& o) {
        std::vector<std::uint8_t> file = MakeJpeg(r, o);
        int width = 0, height = 0;
        const std::vector<std::uint32_t> whole = DecodeJpegWhole(file, width, height);
        cases.push_back({name, std::move(file), true, width, height,
                         [whole, width](int x, int y) { return whole[y * width + x]; }, 8});
    };
    taken("YCbCr 4:2:0", rgb, {});
    JpegOptions full;
    full.fullChroma = true;
    taken("YCbCr 4:4:4", rgb, full);
    JpegOptions rgbSpace;
    rgbSpace.rgbColorSpace = true;
    taken("RGB", rgb, rgbSpace);
    taken("grey", SmoothRaster(w, h, 1), {});
    JpegOptions o;
    o.progressive = true;
    taken("progressive", rgb, o);
    taken("progressive grey", SmoothRaster(w, h, 1), o);
    // Flags are switched off again after use, so that the arithmetic file is not progressive as
    // well.
    o.progressive = false;
    o.arithmetic = true;
    taken("arithmetic", rgb, o);
    o.arithmetic = false;
    // CMYK as the platform turns it into RGB.
    const Raster cmyk = SmoothRaster(w, h, 4);
    // Stays on to the end of the function; the progressive, YCCK and marker settings below are
    // added on top of it.
    o.cmyk = true;
    taken("CMYK", cmyk, o);
    o.progressive = true;
    taken("CMYK, progressive", cmyk, o);
    o.progressive = false;
    o.ycck = true;
    taken("YCCK", cmyk, o);
    o.ycck = false;
    // The Adobe marker is what tells a decoder YCCK from CMYK, and libjpeg takes four channels
    // without one as plain CMYK. That is why ycck is switched off first.
    o.adobeMarker = false;
    taken("CMYK without an Adobe marker", cmyk, o);
    return cases;
}

std::vector<PictureVariant> Gif(int w, int h) {
    std::vector<PictureVariant> cases;
    for (const int bits : {1, 2, 4, 8}) {
        const Raster indices = PatternRaster(w, h, 1, bits);
        GifOptions o;
        o.palette = PatternTable(1 << bits);
        const std::string name = "palette " + std::to_string(bits);
        const Color color = Indexed(indices, o.palette);
        cases.push_back({name, MakeGif(indices, o), true, w, h, color});
        // These three go into one file. Index 1 exists at every depth, even with two colors.
        // Transparent pixels are expected in their table color, and the second frame must not
        // change the picture.
        o.interlaced = true;
        o.transparentIndex = 1;
        o.secondFrame = true;
        cases.push_back({name + ", interlaced, transparent, two frames", MakeGif(indices, o), true,
                         w, h, color});
        // Interlacing and the transparent index stay on from the file before; only the second
        // frame is dropped.
        o.localTable = true;
        o.secondFrame = false;
        cases.push_back({name + ", own table", MakeGif(indices, o), true, w, h, color});
    }
    // The first image is the picture, wherever it lies on a larger screen.
    const Raster indices = PatternRaster(w, h, 1, 4);
    GifOptions o;
    o.palette = PatternTable(16);
    // The offset moves the image on its screen, yet the expected size and colors remain those of
    // the image alone, without the surrounding screen.
    o.left = 3;
    o.top = 2;
    const Color color = Indexed(indices, o.palette);
    cases.push_back({"placed on a larger screen", MakeGif(indices, o), true, w, h, color});
    o.left = 0;
    o.top = 0;
    o.extraWidth = 1;
    o.secondFrame = true;
    cases.push_back(
        {"narrower than the screen, two frames", MakeGif(indices, o), true, w, h, color});
    return cases;
}

// A field of n bits widened to 8 by repeating its bits, as 5- and 6-bit
// channels are.
std::uint32_t Widened(std::uint32_t value, int n) {
    // The first copy of the bits goes to the top of the byte and further copies fill what is left.
    // For 5 bits the shifts are 3 and -2: 22 gives 176 | 5 = 181. For 6 bits they are 2 and -4, so
    // 63 gives 252 | 3 = 255. The value must fit in n bits.
    std::uint32_t out = 0;
    for (int shift = 8 - n; shift > -n; shift -= n) {
        out |= shift >= 0 ? value << shift : value >> -shift;
    }
    return out & 0xFF;
}

std::vector<PictureVariant> Bmp(int w, int h) {
    std::vector<PictureVariant> cases;
    // By default a variant must match exactly and the platform is expected to show it; calls that
    // differ pass a tolerance or a verdict.
    const auto add = [&cases, w, h](const std::string& name, std::vector<std::uint8_t> file,
                                    Color color, int tolerance = 0,
                                    PlatformVerdict platform = PlatformVerdict::Shows) {
        PictureVariant v{name, std::move(file), true, w, h, std::move(color), tolerance};
        v.platform = platform;
        cases.push_back(std::move(v));
    };
    for (const int bits : {1, 2, 4, 8}) {
        const Raster indices = PatternRaster(w, h, 1, bits);
        BmpOptions o;
        o.palette = PatternTable(1 << bits);
        const std::string b = std::to_string(bits) + "-bit";
        add(b, MakeBmp(indices, o), Indexed(indices, o.palette));
        // BMP rows normally run from the bottom up. Only their order in the file changes here, so
        // the same colors are expected.
        o.topDown = true;
        add(b + ", top-down", MakeBmp(indices, o), Indexed(indices, o.palette));
        // Must be off before the run-length files: the BMP format does not allow compressed
        // pictures to be stored top-down.
        o.topDown = false;
        if (bits == 4 || bits == 8) {
            // In a BMP header, 1 means run lengths of 8-bit pixels and 2 of 4-bit ones; each goes
            // with its own depth, so the other depths skip this block.
            o.compression = bits == 8 ? 1 : 2;
            add(b + " run-length", MakeBmp(indices, o), Indexed(indices, o.palette));
            // A count of 0 in the header means the full palette for the depth, which holds here
            // because the table has 1 << bits entries.
            o.colorsUsedCounted = false;
            add(b + " run-length, colors used 0", MakeBmp(indices, o), Indexed(indices, o.palette));
        }
    }
    const Raster indices = PatternRaster(w, h, 1, 8);
    BmpOptions core;
    core.headerSize = 12;
    core.palette = PatternTable(256);
    add("8-bit, OS/2 1.x header", MakeBmp(indices, core), Indexed(indices, core.palette));
    const Raster rgb = PatternRaster(w, h, 3, 8);
    add("24-bit", MakeBmp(rgb, {}), RgbOf(rgb));

    // Pixels of two and four bytes, little-endian: the fields cut from them.
    const Raster two = PatternRaster(w, h, 2, 8);
    const Raster four = PatternRaster(w, h, 4, 8);
    // Puts the bytes together with the first one lowest: 0x34, 0x12 gives 0x1234. The loop starts
    // at the last channel so that it ends up on top.
    const auto pixel = [](const Raster& r, int x, int y) {
        std::uint32_t p = 0;
        for (int c = r.channels - 1; c >= 0; --c) p = p << 8 | r.At(x, y, c);
        return p;
    };
    // Red, green and blue are five bits each from bit 10 down; the top bit is unused. 0x7C00 has a
    // red of 31, which widens to 255.
    const Color rgb555 = [two, pixel](int x, int y) {
        const std::uint32_t p = pixel(two, x, y);
        return Widened(p >> 10 & 31, 5) << 16 | Widened(p >> 5 & 31, 5) << 8 | Widened(p & 31, 5);
    };
    const Color rgb565 = [two, pixel](int x, int y) {
        const std::uint32_t p = pixel(two, x, y);
        return Widened(p >> 11 & 31, 5) << 16 | Widened(p >> 5 & 63, 6) << 8 | Widened(p & 31, 5);
    };
    const Color bgrx = [four](int x, int y) {
        return std::uint32_t{four.At(x, y, 2)} << 16 | std::uint32_t{four.At(x, y, 1)} << 8 |
               four.At(x, y, 0);
    };
    const Color rgbx = [four](int x, int y) {
        return std::uint32_t{four.At(x, y, 0)} << 16 | std::uint32_t{four.At(x, y, 1)} << 8 |
               four.At(x, y, 2);
    };
    // Multiplying a four-bit value by 0x11 repeats it, so 0xA becomes 0xAA. The top four bits are
    // alpha and are left out of the color.
    const Color argb4444 = [two, pixel](int x, int y) {
        const std::uint32_t p = pixel(two, x, y);
        return (p >> 8 & 15) * 0x110000u | (p >> 4 & 15) * 0x1100u | (p & 15) * 0x11u;
    };
    // Under Wine the platform widens the 5-bit green of 5-5-5 pixels from
    // the wrong bits (by up to 7); the documented rule repeats its own.
    add("16-bit 5-5-5", MakeBmp(two, {}), rgb555, 7);
    BmpOptions fields;
    fields.compression = 3;
    // In the order red, green, blue. They must describe the same bits that rgb565 cuts out, since
    // the expected colors do not look at these masks.
    fields.masks = {0xF800, 0x07E0, 0x001F};
    add("16-bit 5-6-5 bit fields", MakeBmp(two, fields), rgb565);
    // The larger header has room for the masks inside it, while with the 40-byte header they
    // follow it. The pixels and their expected colors are the same.
    fields.headerSize = 108;
    add("16-bit 5-6-5 bit fields, V4 header", MakeBmp(two, fields), rgb565);
    fields.headerSize = 40;
    fields.compression = 6;
    // The fourth mask is alpha. These masks match the shifts in argb4444.
    fields.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    add("16-bit 4-4-4-4 alpha bit fields", MakeBmp(two, fields), argb4444, 0,
        PlatformVerdict::Fails);
    add("32-bit", MakeBmp(four, {}), bgrx);
    fields.compression = 3;
    // Red is in the lowest byte, hence the first in the file, which is the order rgbx reads.
    fields.masks = {0xFF, 0xFF00, 0xFF0000};
    // Under Wine the platform's decoder reads past its buffer on these.
    add("32-bit bit fields, red first", MakeBmp(four, fields), rgbx, 0, PlatformVerdict::Crashes);
    fields.headerSize = 124;
    // Blue is first in the file again, as in the plain 32-bit kind, so bgrx serves here too and
    // the alpha byte is ignored.
    fields.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    add("32-bit V5 with alpha: stored colors", MakeBmp(four, fields), bgrx);
    return cases;
}

}  // namespace

// Spreads the sample over 0 to 255: a 4-bit 5 gives 5 * 255 / 15 = 85, or 0x555555. For 1, 2, 4
// and 8 bits the division leaves no remainder, so there is no rounding to agree on.
Color Grey(const Raster& r) {
    const unsigned top = (1u << r.bits) - 1;
    return [r, top](int x, int y) { return (r.At(x, y) * 255u / top) * 0x010101u; };
}

// For samples of 8 or 16 bits; below 8 the byte count would come out as 0. PNG stores the high
// byte first, so the first byte is the one that shows. HighBytes may read the same raster
// differently: the bytes 0x12, 0x34 give 0x12 here, but 0x34 there on a little-endian machine.
Color StoredColor(const Raster& r) {
    const int sampleBytes = r.bits / 8;
    return [r, sampleBytes](int x, int y) {
        // The first (for 16 bits, the high) byte of each sample, as stored.
        const auto at = [&](int c) {
            return std::uint32_t{
                r.samples[((static_cast<std::size_t>(y) * r.width + x) * r.channels + c) *
                          sampleBytes]};
        };
        return r.channels >= 3 ? (at(0) << 16) | (at(1) << 8) | at(2) : at(0) * 0x010101u;
    };
}

Color LibtiffLevels(const Raster& r, bool whiteIsZero) {
    // Needs 64 bits: with 32-bit samples both the shift and the later product with 255 would
    // overflow 32.
    const std::uint64_t top = (std::uint64_t{1} << r.bits) - 1;
    const auto level = [r, top, whiteIsZero](int x, int y, int c) {
        const std::uint64_t v = r.bits <= 8 ? r.At(x, y, c) : DeepSample(r, x, y, c);
        // Inverting comes before scaling, and the order shows in the rounding. A 12-bit 1000 gives
        // 62; inverted it is 3095 and gives 192, not 255 - 62 = 193.
        return static_cast<std::uint32_t>((whiteIsZero ? top - v : v) * 255 / top);
    };
    // With one or two channels the first is the grey and a second is ignored; with more, the first
    // three are the color.
    if (r.channels <= 2) return [level](int x, int y) { return level(x, y, 0) * 0x010101u; };
    return [level](int x, int y) {
        return level(x, y, 0) << 16 | level(x, y, 1) << 8 | level(x, y, 2);
    };
}

// For 16-bit rasters of one channel, or of three or more. Two channels would not do: the color
// branch would take its blue from the next pixel.
Color HighBytes(const Raster& r) {
    // Two bytes a sample in the machine's order, as libtiff writes them.
    const auto high = [r](int x, int y, int c) -> std::uint32_t {
        const std::size_t sample = (static_cast<std::size_t>(y) * r.width + x) * r.channels + c;
        std::uint16_t value;
        // Copied byte by byte because the samples are held as plain bytes, with no promise of
        // alignment for a 16-bit read.
        std::memcpy(&value, r.samples.data() + 2 * sample, 2);
        return value >> 8;
    };
    if (r.channels == 1) return [high](int x, int y) { return high(x, y, 0) * 0x010101u; };
    return
        [high](int x, int y) { return high(x, y, 0) << 16 | high(x, y, 1) << 8 | high(x, y, 2); };
}

// Expects 8-bit samples and reads the first three channels, so it also serves RGB with alpha,
// whose fourth is ignored.
Color RgbOf(const Raster& r) {
    return [r](int x, int y) {
        return (std::uint32_t{r.At(x, y, 0)} << 16) | (std::uint32_t{r.At(x, y, 1)} << 8) |
               r.At(x, y, 2);
    };
}

// Encodes all the files of the format anew on each call. A format without a builder gives an empty
// list, so a loop over the result simply does nothing.
std::vector<PictureVariant> PictureVariants(FileKind format, int width, int height) {
    switch (format) {
        case FileKind::Tiff:
            return Tiff(width, height);
        case FileKind::Png:
            return Png(width, height);
        case FileKind::Jpeg:
            return Jpeg(width, height);
        case FileKind::Gif:
            return Gif(width, height);
        case FileKind::Bmp:
            return Bmp(width, height);
        default:
            return {};
    }
}
