#pragma once
// The size a JPEG file claims, and whether its data can hold it. Some JPEG
// decoders take the claim on trust: they set aside memory for the whole
// picture and fill what the data do not cover, so a file of a few hundred
// bytes can make them use gigabytes. A complete JPEG codes every 8 x 8 block
// of its first component with at least one bit, so a file with fewer than
// one byte for every 512 pixels cannot be the picture it claims.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

struct JpegFrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads up to size bytes at offset into buffer; returns how many it read.
using ReadAtFn =
    std::function<std::size_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)>;

// The width and height in the first frame header of a JPEG file; nothing for
// a file that is no JPEG or has no frame header before its first scan.
std::optional<JpegFrameSize> ReadJpegFrameSize(const ReadAtFn& readAt);

// False when fileSize bytes are too few for the frame, with room to spare
// (one byte per 1024 pixels, twice the least any encoder can reach).
bool JpegCanHoldFrame(std::uint64_t fileSize, const JpegFrameSize& frame);
