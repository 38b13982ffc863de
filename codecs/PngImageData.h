#pragma once
// The parts of the PNG row engine (PngRows.h): the IDAT chunks' bytes (each
// chunk's CRC checked), inflated with zlib (its Adler-32 left unchecked, as
// it comes only after the last row), and a row's filter undone.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/ByteSource.h"

class ImageDataInflater {
public:
    // Reads from the chunk at firstChunk on.
    ImageDataInflater(ByteSource& source, std::uint64_t firstChunk);
    ~ImageDataInflater();
    ImageDataInflater(const ImageDataInflater&) = delete;
    ImageDataInflater& operator=(const ImageDataInflater&) = delete;

    // Inflates exactly count bytes into out; false where the data are
    // damaged or end before.
    bool Inflate(std::uint8_t* out, std::size_t count);
    // Up to count bytes into out: how many, fewer where the data are damaged
    // or end before. (Inflating many rows at once spares zlib copying each
    // into its window.)
    std::size_t InflateSome(std::uint8_t* out, std::size_t count);
    // Reads the rest of the chunk that the last byte inflated came from and
    // checks its CRC: false where it is wrong. True where the file ends
    // inside the chunk: what was inflated is all there.
    bool FinishChunk();

private:
    // Refills input_ from the image data chunks; false at their end or on
    // damage (a short read, a wrong CRC).
    bool Refill();
    // Reads the next piece of the current chunk into input_, its CRC
    // carried on; how many bytes came (0 where none did).
    std::size_t ReadChunkPart();

    ByteSource& source_;
    std::uint64_t position_;
    std::uint64_t chunkLeft_ = 0;  // data bytes of the current chunk not yet read
    std::uint32_t crc_ = 0;        // of the current chunk's type and data so far
    bool started_ = false;
    bool ready_ = false;
    z_stream stream_{};
    std::vector<std::uint8_t> input_;
};

// Undoes filter type (0 to 4) of one row of count bytes: raw as stored, row
// the row as it was before filtering (not the same bytes as raw), above the
// row above it so undone (all zeros for the first row); pixelBytes is the
// size of a whole pixel, at least 1. False for a filter type that does not
// exist.
bool Unfilter(unsigned type, const std::uint8_t* raw, std::uint8_t* row, const std::uint8_t* above,
              std::size_t count, std::size_t pixelBytes);
