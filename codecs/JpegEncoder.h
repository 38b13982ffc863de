#pragma once
// The thumbnail's JPEG: a JFIF file in 24-bit color at libjpeg's default
// settings (quality 75, 4:2:0 chroma).

#include <cstdint>
#include <vector>

#include "picture/SampledCanvas.h"

// The canvas encoded into jpeg; false (and jpeg empty) on an error of the
// encoder. Throws std::bad_alloc, as every allocation of the run may: the
// entry then ends the run with its out-of-memory code.
bool EncodeJpeg(const Canvas& canvas, std::vector<std::uint8_t>& jpeg);
