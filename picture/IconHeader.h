#pragma once
// The size of the picture an icon or cursor file holds. The file's
// directory lists its pictures, each a bitmap or a whole PNG file, and
// gives each a size of at most 256 pixels a side; the picture's own header
// may claim far more, and that claim is what the platform's decoder
// decodes. Under Wine the platform decodes the first picture of the
// directory; elsewhere it may choose another, so every picture is weighed
// and the largest counts.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/ByteSource.h"
#include "picture/PixelSize.h"

// Whether the file's first bytes start an icon or cursor directory.
bool IsIconFile(const std::uint8_t* head, std::size_t count);

// The largest size (by pixels) that the headers of the icon's pictures
// claim: a bitmap's width and half its height (the rest is its mask), a
// PNG's header. Nothing for a damaged directory: no pictures, a picture
// outside the file, or one whose header is neither.
std::optional<PixelSize> ReadIconClaim(ByteSource& file);
