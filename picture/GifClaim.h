#pragma once
// Whether a GIF file's data can hold what its header claims. The platform's
// decoder sets aside the whole logical screen, and the first image's rows
// are decoded down to the last that shows, however few bytes the file has:
// a 40-byte GIF can claim 65535 x 65535 pixels. LZW codes at most 12 bits
// each, each standing for at most 4096 pixels (the longest string its table
// holds), so no byte of LZW data stands for more than 2731 pixels.

#include <cstdint>

#include "picture/ByteSource.h"

// Pixels one byte can stand for at most, with room to spare.
constexpr std::uint64_t kGifPixelsPerByte = 4096;

// False for a GIF whose logical screen is more than its whole file could
// hold, that has no image before its data end (or its trailer comes), or
// whose first image is more than the bytes behind its descriptor could
// hold; true for any other file, which the decoders judge.
bool GifHoldsItsClaim(ByteSource& file);
