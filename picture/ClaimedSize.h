#pragma once
// The size a picture file's header claims, read without a decoder, and
// whether the platform's decoder may hold that picture. The platform decodes
// the whole picture into one bitmap of 32 bits a pixel (whatever the file's
// depth) before a row of it can be read, so its memory follows the claim,
// not the file: a progressive JPEG or an interlaced PNG of 32768 x 32768
// pixels takes a few megabytes on disk and four gigabytes decoded.

#include <cstdint>
#include <optional>

#include "picture/ByteSource.h"

struct ClaimedSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Pixels the platform's decoder may hold: 2^26, a bitmap of 256 MiB, room
// for an A4 page at 600 dpi (34.8 million pixels); an A3 page at 600 dpi
// (69.6 million) is the first of the paper sizes refused. Larger pages are
// the fast decoders' own.
constexpr std::uint64_t kMaxPlatformPixels = std::uint64_t{1} << 26;

// The width and height in the header of a PNG, GIF (its logical screen),
// JPEG (its first frame), BMP or TIFF (its first page) file; nothing for
// other files or a header that breaks off.
std::optional<ClaimedSize> ReadClaimedSize(ByteSource& file);

// False when the file claims more pixels than the platform's decoder may
// hold; true for any file whose claim cannot be read.
bool PlatformCanHold(ByteSource& file);
