#include "PictureVariants.h"

#include <spng.h>
#include <tuple>
#include <tiffio.h>

namespace {

// Bilevel samples of 1 for black.
Color WhiteIsZero(const Raster& r) {
    return [r](int x, int y) { return r.At(x, y) ? 0u : 0xFFFFFFu; };
}

Color Indexed(const Raster& r, const std::vector<std::uint32_t>& table) {
    return [r, table](int x, int y) { return table[r.At(x, y)]; };
}

PictureVariant Left(const std::string& name, std::vector<std::uint8_t> file) {
    return PictureVariant{name, std::move(file), false};
}

std::vector<PictureVariant> Tiff(int w, int h) {
    const Raster rgb = PatternRaster(w, h, 3, 8);
    const Raster grey = PatternRaster(w, h, 1, 8);
    std::vector<PictureVariant> cases;
    for (const TiffVariant& v : TakenTiffVariants({0, 16, 32})) {
        const Raster r = PatternRaster(w, h, v.channels, v.bits);
        const bool whiteIsZero = v.options.photometric == PHOTOMETRIC_MINISWHITE;
        const Color color = v.channels == 3 ? RgbOf(r) : whiteIsZero ? WhiteIsZero(r) : Grey(r);
        cases.push_back({v.name, MakeTiff(r, v.options), true, w, h, color});
    }
    TiffOptions one;
    one.compression = COMPRESSION_LZW;
    one.rowsPerStrip = h;
    cases.push_back({"one strip", MakeTiff(rgb, one), true, w, h, RgbOf(rgb)});
    one.secondPage = true;
    cases.push_back({"two pages: the first", MakeTiff(rgb, one), true, w, h, RgbOf(rgb)});

    TiffOptions o;
    o.orientation = ORIENTATION_BOTRIGHT;
    cases.push_back(Left("turned upside down", MakeTiff(rgb, o)));
    o.orientation = 1;
    o.separatePlanes = true;
    cases.push_back(Left("RGB in planes", MakeTiff(rgb, o)));
    o.separatePlanes = false;
    o.extraSample = true;
    cases.push_back(Left("RGB with alpha", MakeTiff(PatternRaster(w, h, 4, 8), o)));
    o.extraSample = false;
    // The Windows builds' libtiff has no Deflate to write it with.
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE)) {
        o.compression = COMPRESSION_ADOBE_DEFLATE;
        cases.push_back(Left("Deflate", MakeTiff(rgb, o)));
        o.compression = COMPRESSION_NONE;
    }
    o.photometric = PHOTOMETRIC_MINISWHITE;
    cases.push_back(Left("8-bit min-is-white", MakeTiff(grey, o)));
    o.photometric = PHOTOMETRIC_MINISBLACK;
    cases.push_back(Left("4-bit grey", MakeTiff(PatternRaster(w, h, 1, 4), o)));
    cases.push_back(Left("16-bit grey", MakeTiff(SixteenBitRaster(w, h, 1), o)));
    o.photometric = PHOTOMETRIC_PALETTE;
    o.palette = PatternTable(256);
    cases.push_back(Left("palette", MakeTiff(grey, o)));
    return cases;
}

std::vector<PictureVariant> Png(int w, int h) {
    const Raster rgb = PatternRaster(w, h, 3, 8);
    const Raster rgba = PatternRaster(w, h, 4, 8);
    std::vector<PictureVariant> cases;
    const auto taken = [&cases, w, h](const std::string& name, const Raster& r,
                                      const PngOptions& o) {
        cases.push_back({name, MakePng(r, o), true, w, h, StoredColor(r)});
    };
    taken("RGB", rgb, {});
    PngOptions keyed;
    keyed.colorKey = true;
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
        palette.paletteAlpha = {0, 128};
        cases.push_back({"palette with tRNS" + b, MakePng(indices, palette), true, w, h,
                         Indexed(indices, table)});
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
    o.progressive = false;
    o.arithmetic = true;
    taken("arithmetic", rgb, o);
    o.arithmetic = false;
    // CMYK as the platform turns it into RGB.
    const Raster cmyk = SmoothRaster(w, h, 4);
    o.cmyk = true;
    taken("CMYK", cmyk, o);
    o.progressive = true;
    taken("CMYK, progressive", cmyk, o);
    o.progressive = false;
    o.ycck = true;
    taken("YCCK", cmyk, o);
    o.ycck = false;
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
        o.interlaced = true;
        o.transparentIndex = 1;
        o.secondFrame = true;
        cases.push_back(
            {name + ", interlaced, transparent, two frames", MakeGif(indices, o), true, w, h, color});
        o.localTable = true;
        o.secondFrame = false;
        cases.push_back({name + ", own table", MakeGif(indices, o), true, w, h, color});
    }
    const Raster indices = PatternRaster(w, h, 1, 4);
    GifOptions o;
    o.palette = PatternTable(16);
    o.left = 3;
    o.top = 2;
    cases.push_back(Left("placed on a larger screen", MakeGif(indices, o)));
    o.left = 0;
    o.top = 0;
    o.extraWidth = 1;
    cases.push_back(Left("narrower than the screen", MakeGif(indices, o)));
    return cases;
}

}  // namespace

Color Grey(const Raster& r) {
    const unsigned top = (1u << r.bits) - 1;
    return [r, top](int x, int y) { return (r.At(x, y) * 255u / top) * 0x010101u; };
}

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

Color RgbOf(const Raster& r) {
    return [r](int x, int y) {
        return (std::uint32_t{r.At(x, y, 0)} << 16) | (std::uint32_t{r.At(x, y, 1)} << 8) |
               r.At(x, y, 2);
    };
}

std::vector<PictureVariant> PictureVariants(PictureFormat format, int width, int height) {
    switch (format) {
        case PictureFormat::Tiff:
            return Tiff(width, height);
        case PictureFormat::Png:
            return Png(width, height);
        case PictureFormat::Jpeg:
            return Jpeg(width, height);
        case PictureFormat::Gif:
            return Gif(width, height);
        default:
            return {};
    }
}
