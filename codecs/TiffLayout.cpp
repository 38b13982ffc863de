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

// The table of a palette page: the high byte of each 16-bit entry.
bool ReadPalette(TIFF* tiff, int bits, std::vector<std::uint32_t>& table) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    table.resize(std::size_t{1} << bits);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = (std::uint32_t{red[i]} >> 8 << 16) | (std::uint32_t{green[i]} >> 8 << 8) |
                   (std::uint32_t{blue[i]} >> 8);
    }
    return true;
}

}  // namespace

// The samples of the pages the platform shows (or, where it fails on a kind,
// the format's own rule gives): bilevel, grey of 2, 4, 8 and 16 bits in
// either photometric sense, palettes of 1 to 8 bits, RGB of 8 and 16 bits,
// 8-bit CMYK, contiguous or in planes, with extra samples passed over (8-bit
// RGB premultiplied by its alpha: undone); 16-bit samples signed or not;
// YCbCr (new-style JPEG converted by the JPEG decoder, any other through
// libtiff's conversion).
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
    // horizontal one on whole bytes.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
        compression == COMPRESSION_DEFLATE) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    }
    if (predictor != PREDICTOR_NONE &&
        !(predictor == PREDICTOR_HORIZONTAL && (bits == 8 || bits == 16))) {
        return false;
    }
    // Premultiplied alpha is undone where it follows 8-bit RGB; other extra
    // samples are passed over.
    const int colorSamples = samples - extraCount;
    TiffSamples& s = layout.samples;
    for (std::uint16_t i = 0; i < extraCount && extraTypes != nullptr; ++i) {
        if (extraTypes[i] != EXTRASAMPLE_ASSOCALPHA) continue;
        if (i != 0 || photometric != PHOTOMETRIC_RGB || bits != 8) return false;
        s.premultiplied = true;
    }
    s.bits = bits;
    s.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    s.perPixel = s.planar ? 1 : samples;
    const bool wholeBytes = bits == 8 || bits == 16;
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
        if (colorSamples != 1 ||
            !(wholeBytes || (samples == 1 && (bits == 1 || bits == 2 || bits == 4)))) {
            return false;
        }
        s.color = TiffColor::Grey;
        if (bits == 1) {
            s.drawn = PixelLayout::Indexed1;
        } else if (bits == 2) {
            s.drawn = PixelLayout::Indexed2;
        } else if (bits == 4) {
            s.drawn = PixelLayout::Indexed4;
        } else {
            s.drawn = whiteIsZero ? PixelLayout::Indexed8 : PixelLayout::Grey8;
        }
        if (s.drawn != PixelLayout::Grey8) s.table = GreyTable(std::min<int>(bits, 8), whiteIsZero);
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        if (samples != 1 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8) ||
            !ReadPalette(tiff, bits, s.table)) {
            return false;
        }
        s.color = TiffColor::Grey;
        s.drawn = bits == 1   ? PixelLayout::Indexed1
                  : bits == 2 ? PixelLayout::Indexed2
                  : bits == 4 ? PixelLayout::Indexed4
                              : PixelLayout::Indexed8;
    } else if (photometric == PHOTOMETRIC_RGB) {
        if (colorSamples != 3 || !wholeBytes) return false;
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
