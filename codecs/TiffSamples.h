#pragma once
// How the samples of a TIFF row become the pixels the canvas samples.
//
// The kinds the platform's TIFF decoder reads are shown as it shows them: a
// 16-bit sample by its high byte, a palette color by the high bytes of its
// 16-bit entries, grey of fewer than 8 bits spread evenly over 0..255
// (inverted for min-is-white), extra samples (alpha or unspecified) passed
// over, 8-bit RGB premultiplied by its alpha A divided by it as the platform
// divides (C times 255 / A in 16.16 fixed point, each step cut to an integer,
// at most 255; as stored where A is 0), CMYK as (255 - C) * (255 - K) / 255
// for red (likewise M and Y), the orientation tag not applied (the stored
// first row on top).
//
// The kinds it does not read (samples of 10, 12, 14 and 32 bits; grey or
// palette of fewer than 8 bits, or a palette of 8, with extra samples) are
// shown as libtiff's own conversion to RGBA (TIFFReadRGBAImage) shows them:
// a sample of n bits as level * 255 / (2^n - 1), cut to an integer, the map
// that conversion makes for grey of every depth it takes below 16 bits (it
// takes only 1, 2, 4, 8 and 16: the same map, carried to the depths it
// refuses); a palette as it reads one (entries taken as 8-bit colors when
// none is above 255, else by their high bytes). Their alpha is passed over:
// the color drawn is the one stored, as the conversion gives grey and
// palette pixels whatever their alpha, and as every picture with alpha is
// drawn here (its stored colors, never blended with a background).
// Pure code, free of libtiff.

#include <cstdint>
#include <vector>

#include "picture/NearestSampling.h"

enum class TiffColor { Grey, Rgb, Cmyk };

struct TiffSamples {
    TiffColor color = TiffColor::Rgb;
    int bits = 8;      // a sample: 1, 2 or 4 (grey or palette), 8, 10, 12, 14, 16 or 32
    int perPixel = 3;  // samples a pixel in one plane's row: all of them when
                       // contiguous, 1 when each channel has its own plane
    bool planar = false;
    bool premultiplied = false;  // RGB followed by the alpha it is multiplied by
    bool whiteIsZero = false;    // min-is-white grey of 10, 12, 14 or 32 bits
    // Indexed pixels of fewer than 8 bits whose extra samples lie packed
    // beside them: table holds an entry for every value of the whole pixel,
    // the extra samples' bits passed over.
    bool tablePassesOverExtras = false;
    // Rows of 8-bit samples that the canvas takes as stored (no channel to
    // pick, no sample to narrow or convert) pass straight through.
    PixelLayout drawn = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;  // for indexed layouts

    // Channels that show: 1 (grey, palette), 3 (RGB) or 4 (CMYK).
    int Channels() const;
    // The planes a row is read from: one for contiguous samples, else one a
    // channel (and the alpha that premultiplied them).
    int Planes() const;
    bool PassesThrough() const;
};

// Grey levels of a depth: 2^bits entries from black to white, or from white
// to black.
std::vector<std::uint32_t> GreyTable(int bits, bool whiteIsZero);

// A table of indexed pixels of colorBits bits followed by extraBits bits of
// extra samples: each value of the whole pixel gives the color of its first
// colorBits bits.
std::vector<std::uint32_t> TablePassingOverExtras(const std::vector<std::uint32_t>& colors,
                                                  int extraBits);

// The canvas pixels of count pixels of a row. planes holds one row of each
// plane (one pointer for contiguous samples; samples of 16 and 32 bits in
// the machine's byte order, as libtiff gives them; those of 10, 12 and 14
// bits packed, the first in the high bits). Returns planes[0] itself for
// rows that pass through, else the converted pixels in out.
const std::uint8_t* CanvasPixels(const TiffSamples& samples,
                                 const std::vector<const std::uint8_t*>& planes, int count,
                                 std::vector<std::uint8_t>& out);
