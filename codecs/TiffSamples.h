#pragma once
// How the samples of a TIFF row become the pixels the canvas samples, the way
// the platform's TIFF decoder shows them: a 16-bit sample by its high byte, a
// palette color by the high bytes of its 16-bit entries, grey of fewer than 8
// bits spread evenly over 0..255 (inverted for min-is-white), extra samples
// (alpha or unspecified) passed over, 8-bit RGB premultiplied by its alpha
// A divided by it as the platform divides (C times 255 / A in 16.16 fixed
// point, each step cut to an integer, at most 255; as stored where A is 0),
// CMYK as (255 - C) * (255 - K) / 255 for red (likewise M and Y), the
// orientation tag not applied (the stored first row on top). Pure code, free
// of libtiff.

#include <cstdint>
#include <vector>

#include "picture/NearestSampling.h"

enum class TiffColor { Grey, Rgb, Cmyk };

struct TiffSamples {
    TiffColor color = TiffColor::Rgb;
    int bits = 8;      // a sample: 1, 2 or 4 (grey or palette, one sample), 8 or 16
    int perPixel = 3;  // samples a pixel in one plane's row: all of them when
                       // contiguous, 1 when each channel has its own plane
    bool planar = false;
    bool premultiplied = false;  // RGB followed by the alpha it is multiplied by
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

// The canvas pixels of count pixels of a row. planes holds one row of each
// plane (one pointer for contiguous samples; bits of 16 in the machine's
// byte order, as libtiff gives them). Returns planes[0] itself for rows that
// pass through, else the converted pixels in out.
const std::uint8_t* CanvasPixels(const TiffSamples& samples,
                                 const std::vector<const std::uint8_t*>& planes, int count,
                                 std::vector<std::uint8_t>& out);
