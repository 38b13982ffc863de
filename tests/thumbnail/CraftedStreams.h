#pragma once
// Coded streams of pictures of one color, as small as their coding allows,
// so that pages of billions of pixels are made in a moment: the raw
// material of the crafted files that cost much work for few bytes.

#include <cstdint>
#include <string>

// A zlib stream that inflates to count zero bytes, at deflate's best: one
// dynamic block whose matches of 258 bytes take two bits each.
std::string TightZlibOfZeros(std::uint64_t count);

// A zlib stream of rows, each Paeth's filter byte then zeros zero bytes.
std::string TightZlibOfPaethRows(std::uint64_t rows, std::uint64_t zeros);

// GIF LZW data (minimum code size 8, without the sub-block framing) of
// count pixels of one index: runs that grow by one pixel per code, the
// table cleared when full.
std::string LzwOfOneIndex(std::uint64_t count, unsigned index);

// A progressive JPEG of side x side pixels, all mid-grey. Grey: in as many
// scans as successive approximation allows, the DC first at bit 10 and
// refined bit by bit, then each AC coefficient alone the same way, 704
// scans in all. YCbCr, with chroma at full resolution or halved both ways:
// a DC scan, then one scan of each component's AC coefficients.
enum class JpegColors { Grey, Full, Halved };
std::string ProgressiveJpeg(std::uint16_t side, JpegColors colors);
