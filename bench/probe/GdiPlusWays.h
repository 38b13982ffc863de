#pragma once
// Thumbnails from GDI+'s full decode, drawn in several ways.

#include "bench/probe/StageClock.h"

enum class GdiPlusDrawing {
    DibCopy,        // copy into a DIB section of the decoded depth, then StretchBlt
    DibCopy24,      // copy into a 24-bit DIB section, then StretchBlt
    StretchDibits,  // StretchDIBits straight from the decoder's locked pixels
    OwnSampling,    // our nearest-pixel sampling of the decoder's locked pixels
};

// Makes a size x size JPEG of the picture at `path`.
bool SampleThroughGdiPlus(const char* path, const char* output, int size, GdiPlusDrawing drawing,
                          StageClock& clock);
