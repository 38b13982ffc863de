#pragma once
// The one look at a file before anything decodes it: its head is read once
// (FileHead) and one record says what the file is, what its header claims
// and whether its data can hold that claim. Admission, the platform's size
// check and every row source take this record; none reads the headers again.

#include <cstdint>
#include <optional>

#include "picture/BmpFile.h"
#include "picture/FileHead.h"
#include "picture/FileKind.h"
#include "picture/MetafileHeader.h"
#include "picture/PixelSize.h"

struct Probe {
    FileKind kind = FileKind::Unknown;
    std::uint64_t fileSize = 0;
    // The size the header claims: the first page's (TIFF), frame's (JPEG),
    // logical screen's (GIF) or the picture's; nothing where the kind has
    // none or the header breaks off.
    std::optional<PixelSize> size;
    // False for a file whose data cannot hold what its header claims, or
    // whose claim is more than a page needs (see BmpFile.h, JpegClaim.h,
    // PngClaim.h, TiffClaim.h): it is damaged, whatever a decoder would
    // make of it.
    bool claimHolds = true;
    // How a BMP's rows are stored; nothing for one our reader cannot read.
    std::optional<BmpRows> bmp;
    // A metafile's frame; nothing for one whose size cannot be learnt.
    std::optional<MetafileFrame> metafile;
};

// Fills the record from the head and, where a claim needs it, from the
// segments or chunks behind it (a JPEG's segments up to its scans, a TIFF's
// first directory, a PNG's chunks up to its image data).
Probe ProbeFile(FileHead& file);
