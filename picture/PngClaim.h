#pragma once
// Whether a PNG file's chunks lead to its image data. The header chunk
// comes first, each chunk states its own length, and the image data follow
// the chunks before them. A file whose first chunk is not the header, whose
// chunk before the image data runs past the file's end (cut short, or a
// damaged length field), or whose chunks end (or IEND comes) before any
// image data can show no pixel, yet the platform's decoder takes seconds
// and gigabytes to find that out.

#include <cstdint>

#include "picture/ByteSource.h"

// Where a PNG file's first image data chunk begins (its length field), or
// 0 for a PNG whose chunks do not lead to one as above. Walks the chunk
// headers; the file must begin with the PNG signature.
std::uint64_t FirstPngImageData(ByteSource& file);

// False for a PNG that has no image data as above; true for any other file,
// which the decoders judge.
bool PngChunksFit(ByteSource& file);
