#pragma once
// What the first page of a TIFF file claims, read from its tags alone, and
// whether that is a page at all. libtiff sizes its blocks from the same
// tags, and on a 32-bit system those sizes overflow for the largest claims,
// so the claim is weighed before libtiff sees the file.

#include <cstdint>
#include <optional>

#include "picture/ByteSource.h"

// Sizes, bits a pixel (bits a sample times samples), and the tile size (0
// for strips).
struct TiffPageClaim {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bitsPerPixel = 0;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
};

// Nothing for a file that is no TIFF (classic or BigTIFF, either byte
// order) or whose first directory breaks off.
std::optional<TiffPageClaim> ReadTiffPageClaim(ByteSource& file);

// False for a TIFF page whose row or tile needs more than a block may be
// (as libtiff caps its own), or that has more pixels than a page needs (see
// picture/DecodeBudget.h).
bool TiffClaimHolds(const TiffPageClaim& page);
