#pragma once
// Whether a probed file may be drawn, and which row source draws it. Every
// refusal of an opened file is decided here, from the probe's record, so no
// decoder ever sees a file that claims far more than its data can hold or
// than a page needs, nor the platform's decoder a picture larger than it may
// hold.

#include <cstdint>
#include <optional>
#include <variant>

#include "picture/Probe.h"
#include "picture/Verdict.h"

// What hands the page's rows to the canvas.
enum class RowSourceKind {
    // Our own decoders (TIFF, PNG, JPEG, GIF), reading only the rows that
    // show; what they leave goes to the platform.
    FastDecoder,
    BmpRows,   // a BMP, its rows read straight from the file (BmpFile.h)
    Platform,  // the platform's decoder (GDI+), for every other picture
    // The first page of a PDF, XPS or SVG document, drawn with MuPDF (only
    // in a build with document support).
    Document,
    // An EMF or placeable WMF, played by the platform's metafile player at
    // the canvas's size (MetafilePicture.h).
    Metafile,
};

// Pixels the platform's decoder may hold: 2^26, a bitmap of 256 MiB, room
// for an A4 page at 600 dpi (34.8 million pixels); an A3 page at 600 dpi
// (69.6 million) is the first of the paper sizes refused. The platform
// decodes the whole picture into one bitmap of 32 bits a pixel before a row
// of it can be read, so its memory follows the claim, not the file: a
// progressive JPEG or an interlaced PNG of 32768 x 32768 pixels takes a few
// megabytes on disk and four gigabytes decoded. Larger pages are the fast
// decoders' own.
constexpr std::uint64_t kMaxPlatformPixels = std::uint64_t{1} << 26;

struct Admission {
    Probe probe;
    RowSourceKind rows = RowSourceKind::Platform;
    // Why the platform's decoder may not take the page, should a fast
    // decoder leave it: OutOfMemory where it claims more pixels than the
    // platform may hold, Damaged where its size cannot be learnt (the
    // platform would set aside whatever the file turns out to claim).
    std::optional<Verdict> platformRefusal;
};

// The admission of a probed file, or the verdict on one that is refused:
// Damaged where its claim does not hold, the platform's refusal where only
// the platform would draw it, OutOfMemory for a metafile larger than its
// player may read.
std::variant<Admission, Verdict> Admit(const Probe& probe, bool drawsDocuments);
