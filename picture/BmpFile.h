#pragma once
// BMP files read by our own code: how the header says the rows are stored,
// where each row and the color table lie, and whether the file can hold
// what its header claims.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/NearestSampling.h"

// The file header and the largest info header (BITMAPV5HEADER) with the
// bit-field masks that may follow a BITMAPINFOHEADER: every byte that
// tells how the rows are stored.
constexpr std::size_t kBmpHeadersSize = 14 + 124;

enum class BmpCoding { Plain, RunLength8, RunLength4 };

struct BmpRows {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    BmpCoding coding = BmpCoding::Plain;
    // How a row is stored; for bit fields, Rgb24: each row is converted.
    PixelLayout layout = PixelLayout::Bgr24;
    int bitCount = 24;
    bool bitFields = false;
    std::uint32_t masks[3] = {};  // red, green, blue, for bit fields
    std::uint32_t stride = 0;     // bytes a row, padded to 4 (plain rows)
    std::uint64_t pixelOffset = 0;
    std::uint64_t colorTableOffset = 0;
    std::uint32_t colorCount = 0;       // 0 for direct color
    std::uint32_t colorEntryBytes = 4;  // 3 in the OS/2 1.x table
    std::uint64_t headersEnd = 0;       // behind the info header: no row begins earlier

    // Where row y (counted from the top) starts in the file (plain rows).
    std::uint64_t RowOffset(int y) const;
};

// How the rows of a BMP are stored: uncompressed (BI_RGB) at 1, 2, 4, 8, 16,
// 24 or 32 bits, in bit fields (BI_BITFIELDS, BI_ALPHABITFIELDS, alpha
// passed over) at 16 or 32 bits, or run-length coded (BI_RLE8, BI_RLE4,
// bottom-up); under an OS/2 1.x header (16-bit sizes, three-byte table
// entries), a BITMAPINFOHEADER, an OS/2 2.x header or a V2 to V5 header.
// Read as the platform's decoder reads them: the plane count passed over,
// a count of colors beyond the depth's taken as the depth's, the pixels where
// the file header puts them (even inside the table). Rows that lie beyond
// the file's end are not refused here: only those that show must be read.
// nullopt for anything else (no BMP, 64-bit pixels, JPEG or PNG inside, odd
// or overflowing sizes, pixels beyond the file). headers holds the first
// count bytes of the file.
std::optional<BmpRows> ReadBmpRows(const std::uint8_t* headers, std::size_t count,
                                   std::uint64_t fileSize);

// The 8-bit value of one bit field of a pixel: a field of fewer than 8 bits
// repeats its bits downwards (5 bits abcde give abcdeabc), a wider one gives
// its top 8 bits, an empty mask 0.
std::uint8_t BitFieldValue(std::uint32_t pixel, std::uint32_t mask);

// Whether a BMP file can hold the rows its header claims. A decoder may set
// aside memory for every claimed row before it reads one, so a header of a
// few bytes could claim gigabytes. Rows stored plainly (BI_RGB, bit fields)
// are weighed exactly: a file that holds less than half the bytes its rows
// need is refused; one with a few rows missing is still drawn (only the rows
// that show must be read). Run-length coded rows are weighed by what their
// codes can at most fill: a run of two bytes gives at most 255 pixels, so a
// file with fewer than one byte for every 255 pixels it claims (twice what
// its runs can fill) is refused. The codes that leave pixels blank (end of
// line, delta, end of bitmap) could stand for any number of them, so a
// bitmap left mostly blank by them is refused too.
constexpr std::uint64_t kRunLengthPixelsPerByte = 255;
bool BmpRowsFit(const BmpRows& rows, std::uint64_t fileSize);

// Colors (0x00RRGGBB) of count table entries of entryBytes each (RGBQUAD,
// or RGBTRIPLE in the OS/2 1.x table): blue, green, red, any fourth byte
// dropped.
std::vector<std::uint32_t> BmpColorTable(const std::uint8_t* entries, std::uint32_t count,
                                         std::uint32_t entryBytes = 4);
