#pragma once
// Thumbnails through the imaging component (WIC), the decoders that GDI+
// itself stands on here, asked for more or fewer of the picture's pixels.

#include "bench/probe/StageClock.h"

enum class WicReading {
    Whole,  // every pixel copied out at once, as a full decode does
    Rows,   // each sampled row alone, top to bottom
    Tiles,  // each sampled row alone, fetched tile by tile so each tile is decoded once
};

// Makes a size x size JPEG of the picture at `path`; needs nothing started.
bool SampleThroughWic(const char* path, const char* output, int size, WicReading reading,
                      StageClock& clock);
