#pragma once
// How much a fast decoder may do for one thumbnail, weighed from the
// picture's header before the rows are decoded (a TIFF page's tags already
// at admission, see TiffClaim.h). PNG, GIF and coded TIFF strips must decode every
// row down to the last one that shows, and a header of a few bytes can
// claim rows that take minutes and gigabytes to decode, however little data
// the file holds: one bit of CCITT G4 data can stand for a whole white row
// of any width. Such a picture is refused as damaged rather than decoded.
// Admission and the fast decoders weigh by the same bounds.

#include <cstdint>

// Pixels decoded for one picture at most. An A0 page at 600 dpi
// (19,866 x 28,087, 558 million pixels) fits nearly twice.
constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 30;

// The longest row or tile buffer at most, as libtiff caps its own blocks;
// an A0 row at 600 dpi in 8-bit RGB needs 60 KB.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{64} << 20;

// The largest buffer of a whole picture a decoder may hold: a progressive
// JPEG keeps every coefficient of the page until its last scan, 3 bytes a
// pixel with 4:2:0 chroma. Half the run's memory limit: an A3 page at
// 600 dpi fits.
constexpr std::uint64_t kMaxBufferedBytes = std::uint64_t{224} << 20;

// The widest and tallest picture a decoder starts on: 2^24 pixels, a
// printed page of 700 m at 600 dpi.
constexpr std::uint32_t kMaxPictureSide = std::uint32_t{1} << 24;

// Whether rows of width pixels may be decoded count times.
constexpr bool WithinDecodeBudget(std::uint64_t width, std::uint64_t count) {
    return count == 0 || width <= kMaxDecodedPixels / count;
}

// The work a fast decoder may do for one page, counted in the bytes it must
// produce or walk on the way to the last row that shows: the rows inflated
// and unfiltered (PNG, Deflate TIFF), expanded (LZW in GIF and TIFF), the
// codes of a run-length BMP, a JPEG's coefficient blocks times its scans.
// A page within the pixel budget can still take seconds (a picture of one
// color compresses a thousandfold); the host waits for every run. The
// slowest work per byte, a grey PNG every row of which is filtered with
// Paeth's predictor (undone a byte at a time), takes about 1 s at the bound
// on an idle 64-bit build (3.2 s of CPU with two cores shared fivefold);
// an A0 page at 600 dpi in grey (533 MiB of rows with their filter bytes)
// stays within it.
constexpr std::uint64_t kMaxDecodeWork = std::uint64_t{576} << 20;

// A pixel of a GIF's LZW data, in the same bytes of work: giflib expands
// a pixel at a time, more slowly than zlib inflates a byte.
constexpr std::uint64_t kGifPixelWork = 2;

// A JPEG block decoded in one scan of a picture read whole (progressive, or
// its components in scans of their own), in the same bytes of work.
constexpr std::uint64_t kJpegBlockWork = 16;

// Whether count units of size bytes each stay within the work budget.
constexpr bool WithinWorkBudget(std::uint64_t size, std::uint64_t count) {
    return count == 0 || size <= kMaxDecodeWork / count;
}
