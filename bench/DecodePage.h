#pragma once
// Decodes a picture file with the platform's decoder and makes sure every
// pixel is there, as a full decode must.

#include "bench/GdiPlus.h"

struct DecodedSize {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0;
};

// Needs the picture library started. False when the file does not decode.
bool DecodeWholePage(const char* path, DecodedSize* size);
