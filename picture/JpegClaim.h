#pragma once
// The size a JPEG file claims, and whether its data can hold it. Some JPEG
// decoders take the claim on trust: they set aside memory for the whole
// picture and fill what the data do not cover, so a file of a few hundred
// bytes can make them use gigabytes. Only the entropy-coded data of the
// scans carry pixels: comments, application segments and tables weigh
// nothing, however large. A complete Huffman-coded picture codes every 8 x 8
// block of its first component with at least one bit, so fewer than one
// byte of such data for every 512 pixels cannot be the picture it claims.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/ByteSource.h"

struct JpegFrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// At least one byte of entropy-coded data for so many pixels: twice the
// least any encoder can reach.
constexpr std::uint64_t kJpegPixelsPerByte = 1024;

// Segments before the frame header are few in any real file; a file with
// more cannot be weighed and is refused.
constexpr int kMaxSegments = 4096;

enum class JpegFrameSearch {
    Found,
    NotFound,         // no JPEG, or no frame header before the first scan
    TooManySegments,  // more than kMaxSegments before it
};

// The first frame header of a JPEG file, looked for as libjpeg looks for its
// markers: junk bytes and fill bytes between segments are passed over.
JpegFrameSearch FindJpegFrame(ByteSource& file, JpegFrameSize& frame);

// Bytes of entropy-coded data in the file's scans (a stuffed 0xFF 0x00 is
// one byte, restart markers are none). Counting stops once enough are
// found, at the end of the image, or where the segments break off.
std::uint64_t CountJpegScanBytes(ByteSource& file, std::uint64_t enough);

// False when scanBytes are too few for the frame, with room to spare.
bool JpegCanHoldFrame(std::uint64_t scanBytes, const JpegFrameSize& frame);

// What a JPEG file claims and whether it holds: the first frame's size
// (nothing where no frame header comes before the first scan), and false for
// a JPEG whose scans cannot hold its frame or whose frame lies behind too
// many segments. Any other file holds, and the decoders judge it.
struct JpegClaim {
    std::optional<JpegFrameSize> frame;
    bool holds = true;
};
JpegClaim WeighJpegClaim(ByteSource& file);
