#include "codecs/TiffLayout.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

bool KnownCompression(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_PACKBITS:
        case COMPRESSION_LZW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            return true;
        default:
            return false;
    }
}

// The table of a palette page: the high byte of each 16-bit entry, as the
// platform takes it; or, by libtiff's rule, the entries themselves where
// none is above 255 (a table written in 8 bits).
bool ReadPalette(TIFF* tiff, int bits, bool libtiffRule, std::vector<std::uint32_t>& table) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    table.resize(std::size_t{1} << bits);
    int shift = 8;
    if (libtiffRule &&
        std::all_of(red, red + table.size(), [](std::uint16_t v) { return v < 256; }) &&
        std::all_of(green, green + table.size(), [](std::uint16_t v) { return v < 256; }) &&
        std::all_of(blue, blue + table.size(), [](std::uint16_t v) { return v < 256; })) {
        shift = 0;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = (std::uint32_t{red[i]} >> shift << 16) |
                   (std::uint32_t{green[i]} >> shift << 8) | (std::uint32_t{blue[i]} >> shift);
    }
    return true;
}

// One channel of indexed pixels (grey of fewer than 8 bits, a palette):
// with extra samples packed beside each pixel, a table for the whole pixel
// that passes them over, where the whole pixel is 2, 4 or 8 bits.
bool SetIndexed(TiffSamples& s, int samples, std::vector<std::uint32_t> colors) {
    const int pixelBits = s.bits * (s.planar ? 1 : samples);
    if (pixelBits != 1 && pixelBits != 2 && pixelBits != 4 && pixelBits != 8) return false;
    s.drawn = IndexedLayout(pixelBits);
    if (pixelBits == s.bits) {
        s.table = std::move(colors);
    } else {
        s.table = TablePassingOverExtras(colors, pixelBits - s.bits);
        s.tablePassesOverExtras = true;
    }
    return true;
}

}  // namespace

// The samples of the pages the platform shows (or, where it fails on a kind,
// as TiffSamples.h says): bilevel, grey of 2, 4, 8, 10, 12, 14, 16 and 32
// bits in either photometric sense, palettes of 1 to 8 bits, RGB of 8, 10,
// 12, 14, 16 and 32 bits, 8-bit CMYK, contiguous or in planes, with extra
// samples passed over (8-bit RGB premultiplied by its alpha: undone); 16-bit
// samples signed or not; YCbCr (new-style JPEG converted by the JPEG
// decoder, any other through libtiff's conversion).
bool ReadLayout(TIFF* tiff, PageLayout& layout) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = 0, photometric = 0, bits = 1, samples = 1, planar = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, predictor = PREDICTOR_NONE;
    std::uint16_t inkSet = INKSET_CMYK, extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (photometric == PHOTOMETRIC_SEPARATED) TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return false;
    // The platform takes signed 16-bit samples by the high byte of their
    // bits, as unsigned ones.
    if (!KnownCompression(compression) ||
        !(sampleFormat == SAMPLEFORMAT_UINT || (sampleFormat == SAMPLEFORMAT_INT && bits == 16))) {
        return false;
    }
    // Only the codings with a predictor know the tag; libtiff undoes the
    // horizontal one on samples of whole bytes.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
        compression == COMPRESSION_DEFLATE) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    }
    if (predictor != PREDICTOR_NONE &&
        !(predictor == PREDICTOR_HORIZONTAL && (bits == 8 || bits == 16 || bits == 32))) {
        return false;
    }
    // Premultiplied alpha is undone where it follows 8-bit RGB, as the
    // platform undoes it; grey (but of 16 bits, whose rule is the
    // platform's) and palettes premultiplied by their alpha show their stored
    // level or color, as libtiff's conversion shows them. Other extra samples
    // are passed over.
    const int colorSamples = samples - extraCount;
    TiffSamples& s = layout.samples;
    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    for (std::uint16_t i = 0; i < extraCount && extraTypes != nullptr; ++i) {
        if (extraTypes[i] != EXTRASAMPLE_ASSOCALPHA) continue;
        if ((grey && bits != 16) || photometric == PHOTOMETRIC_PALETTE) continue;
        if (i != 0 || photometric != PHOTOMETRIC_RGB || bits != 8) return false;
        s.premultiplied = true;
    }
    s.bits = bits;
    s.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    s.perPixel = s.planar ? 1 : samples;
    // Samples read one by one: of whole bytes, or of the deeper kinds.
    const bool deep = bits == 10 || bits == 12 || bits == 14 || bits == 32;
    const bool wide = bits == 8 || bits == 16 || deep;
    const bool fax = compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4 ||
                     compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW;
    const bool jpeg = compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG;
    if (jpeg && bits != 8) return false;

    if (compression == COMPRESSION_OJPEG ||
        (photometric == PHOTOMETRIC_YCBCR && compression != COMPRESSION_JPEG)) {
        if (bits != 8) return false;
        layout.route = Route::ConvertedBands;
    } else if (photometric == PHOTOMETRIC_YCBCR) {
        // The JPEG decoder gives RGB, at full size.
        if (samples != 3 || s.planar ||
            !TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
            return false;
        }
        s.color = TiffColor::Rgb;
        s.drawn = PixelLayout::Rgb24;
    } else if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        if (colorSamples != 1) return false;
        s.color = TiffColor::Grey;
        if (bits == 1 || bits == 2 || bits == 4) {
            if (!SetIndexed(s, samples, GreyTable(bits, whiteIsZero))) return false;
        } else if (deep) {
            s.drawn = PixelLayout::Grey8;
            s.whiteIsZero = whiteIsZero;
        } else if (wide) {
            s.drawn = whiteIsZero ? PixelLayout::Indexed8 : PixelLayout::Grey8;
            if (whiteIsZero) s.table = GreyTable(8, true);
        } else {
            return false;
        }
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        // With extra samples, a kind only libtiff's conversion reads.
        std::vector<std::uint32_t> colors;
        if (colorSamples != 1 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8) ||
            !ReadPalette(tiff, bits, samples > 1, colors)) {
            return false;
        }
        s.color = TiffColor::Grey;
        if (bits == 8) {
            s.drawn = PixelLayout::Indexed8;
            s.table = std::move(colors);
        } else if (!SetIndexed(s, samples, std::move(colors))) {
            return false;
        }
    } else if (photometric == PHOTOMETRIC_RGB) {
        if (colorSamples != 3 || !wide) return false;
        s.color = TiffColor::Rgb;
        s.drawn = PixelLayout::Rgb24;
    } else if (photometric == PHOTOMETRIC_SEPARATED) {
        if (inkSet != INKSET_CMYK || colorSamples != 4 || bits != 8) return false;
        s.color = TiffColor::Cmyk;
        s.drawn = PixelLayout::Rgb24;
    } else {
        return false;
    }
    // The fax codings carry bilevel pages only.
    if (fax && !(bits == 1 && samples == 1)) return false;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.compressed = compression != COMPRESSION_NONE;
    return true;
}
