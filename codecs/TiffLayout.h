#pragma once
// What the first page of a TIFF file is, as libtiff reads its tags: its
// size, how its samples are shown (TiffSamples.h), and how its rows come.

#include <tiffio.h>

#include <cstdint>

#include "codecs/TiffSamples.h"
#include "picture/DecodeBudget.h"

// How the page's rows come: decoded as stored and converted by us, or, for
// YCbCr that is not new-style JPEG (old-style JPEG above all), through
// libtiff's own conversion to RGB, a strip or a row of tiles at a time.
enum class Route { Samples, ConvertedBands };

struct PageLayout {
    int width = 0;
    int height = 0;
    TiffSamples samples;
    Route route = Route::Samples;
    bool compressed = true;
};

// Our own row and tile buffers are capped as libtiff caps its blocks.
// Admission has weighed the page's tags already; this holds where libtiff
// reads them otherwise.
inline bool WithinBlockCap(std::uint64_t bytes) { return bytes <= kMaxBlockBytes; }

// False for a page this path does not show as the platform (or, where the
// platform fails on it, the format's own rule) shows it.
bool ReadLayout(TIFF* tiff, PageLayout& layout);
