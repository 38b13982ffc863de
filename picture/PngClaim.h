#pragma once
// Whether a PNG file's chunks before its image data lie inside the file.
// Each chunk states its own length; one that runs past the file's end puts
// the pixels behind the end (the file is cut short, or the length field is
// damaged), so no decoder can show it, yet the platform's decoder takes
// seconds to find that out.

#include "picture/ByteSource.h"

// False for a PNG with such a chunk; true for any other file, which the
// decoders judge. Walks the chunk headers up to the first image data chunk.
bool PngChunksFit(ByteSource& file);
