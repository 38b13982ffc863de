#pragma once
// Uncompressed BMP files whose rows can be read one at a time, straight
// from the file: the header checks that tell such a file apart, and where
// each row and the color table lie.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/NearestSampling.h"

// The file header and a BITMAPINFOHEADER: the bytes needed to tell.
constexpr std::size_t kBmpHeadersSize = 14 + 40;

struct BmpRows {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    PixelLayout layout = PixelLayout::Bgr24;
    std::uint32_t stride = 0;  // bytes a row, padded to 4
    std::uint64_t pixelOffset = 0;
    std::uint64_t colorTableOffset = 0;
    std::uint32_t colorCount = 0;  // 0 for direct color

    // Where row y (counted from the top) starts in the file.
    std::uint64_t RowOffset(int y) const;
};

// The row layout of a BMP whose pixels are stored uncompressed (BI_RGB) at
// 1, 4, 8, 24 or 32 bits, bottom-up or top-down, under a BITMAPINFOHEADER or
// a V4/V5 header, with every row inside a file of fileSize bytes. nullopt
// for anything else (compressed, bit fields, other headers, odd or
// overflowing sizes, rows missing): such files are left to the decoders.
// headers holds the first count bytes of the file.
std::optional<BmpRows> PlainBmpRows(const std::uint8_t* headers, std::size_t count,
                                    std::uint64_t fileSize);

// Whether a BMP file can hold the rows its header claims. The decoders set
// aside memory for every claimed row before they read one and fill the rows
// the file lacks, so a header of a few bytes could make them reserve
// gigabytes. Rows stored plainly (BI_RGB, bit fields) are weighed exactly: a
// file that holds less than half the bytes its rows need is refused, so the
// decoders never set aside more than twice what the file holds; one with a
// few rows missing still goes to them. JPEG-compressed rows are weighed as a
// JPEG file is (JpegClaim.h). Run-length coded rows are weighed by what
// their codes can at most fill: a run of two bytes gives at most 255 pixels,
// so a file with fewer than one byte for every 255 pixels it claims (twice
// what its runs can fill) is refused. The codes that leave pixels blank (end
// of line, delta, end of bitmap) could stand for any number of them, so a
// bitmap left mostly blank by them is refused too; so is a top-down one,
// which the format does not allow.
enum class BmpClaim {
    NotWeighed,  // no BMP, or rows that cannot be weighed
    Holds,
    FarTooLarge,  // also a width or height of 0 or below: no picture at all
};
constexpr std::uint64_t kRunLengthPixelsPerByte = 255;

// headers holds the first count bytes (up to kBmpHeadersSize) of the file.
BmpClaim WeighBmpClaim(const std::uint8_t* headers, std::size_t count, std::uint64_t fileSize);

// Colors (0x00RRGGBB) of count RGBQUAD entries, the fourth byte dropped.
std::vector<std::uint32_t> BmpColorTable(const std::uint8_t* entries, std::uint32_t count);
