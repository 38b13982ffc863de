#pragma once
// The pictures a metafile carries inside its records: device-independent
// bitmaps beside the drawing calls that place them, and (in EMF+ records)
// whole picture files. The player decodes each whole, at its own size,
// whatever size it is drawn at, so each is weighed before anything plays:
// the bits must be there for the pixels an uncompressed bitmap claims, and
// a compressed one may claim no more than kMaxMetafileBitmapPixels.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/Verdict.h"

// Pixels of a compressed bitmap or an embedded picture file in a metafile:
// decoded at 32 bits a pixel, 16 MiB, as much as a metafile may take on top
// of itself.
constexpr std::uint64_t kMaxMetafileBitmapPixels = std::uint64_t{1} << 22;

// Pixels of an uncompressed bitmap, whose bits the file holds: the most the
// platform may hold (kMaxPlatformPixels).
constexpr std::uint64_t kMaxMetafileDibPixels = std::uint64_t{1} << 26;

// A bitmap given as its header and color table (infoSize bytes at info) and
// its bits (bitsSize bytes), of which rows (or all its rows when negative)
// are used. Nothing when it may be drawn; Damaged when the header is cut
// short or broken or the bits are too few, OutOfMemory when it claims too
// many pixels.
std::optional<Verdict> WeighDib(const std::uint8_t* info, std::size_t infoSize,
                                std::size_t bitsSize, std::int64_t rows = -1);

// The same for a packed bitmap: header, color table and bits one after the
// other in size bytes, as Windows metafiles and brushes hold them.
std::optional<Verdict> WeighPackedDib(const std::uint8_t* dib, std::size_t size);

// The picture file (PNG, JPEG, GIF, BMP, TIFF) at data, the start of an EMF+
// image: OutOfMemory when its header claims more than
// kMaxMetafileBitmapPixels; nothing when it claims less or cannot be read
// (the player then fails on it alone).
std::optional<Verdict> WeighEmbeddedPicture(const std::uint8_t* data, std::size_t size);
