#pragma once
// The size a picture file's header claims, read without a decoder, and
// whether the platform's decoder may hold that picture. The platform decodes
// the whole picture into one bitmap of 32 bits a pixel (whatever the file's
// depth) before a row of it can be read, so its memory follows the claim,
// not the file: a progressive JPEG or an interlaced PNG of 32768 x 32768
// pixels takes a few megabytes on disk and four gigabytes decoded.

#include <cstdint>
#include <optional>

#include "picture/JpegClaim.h"

struct ClaimedSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Pixels the platform's decoder may hold: 2^26, a bitmap of 256 MiB, room
// for an A4 page at 600 dpi (34.8 million pixels) and for an A3 page at
// 300 dpi; the pages larger than that are the fast decoders' own.
constexpr std::uint64_t kMaxPlatformPixels = std::uint64_t{1} << 26;

// The width and height in the header of a PNG, GIF (its logical screen),
// JPEG (its first frame), BMP or TIFF (its first page) file; nothing for
// other files or a header that breaks off.
std::optional<ClaimedSize> ReadClaimedSize(const ReadAtFn& readAt);

// The first page of a TIFF file as its tags claim it: sizes, bits a pixel
// (bits a sample times samples), and its tile size (0 for strips).
struct TiffPageClaim {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bitsPerPixel = 0;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
};
std::optional<TiffPageClaim> ReadTiffPageClaim(const ReadAtFn& readAt);

// False when the file claims more pixels than the platform's decoder may
// hold; true for any file whose claim cannot be read.
bool PlatformCanHold(const ReadAtFn& readAt);
