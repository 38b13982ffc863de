#pragma once
// Documents as a source of the thumbnail's rows: the first page of a PDF,
// XPS or SVG file drawn onto the canvas with MuPDF (DocumentDrawing.h),
// fitted and centred by the one rule of picture/CanvasFit.h as a picture of
// the page's size in points. Pure code: the file comes as a byte source.

#include <cstdint>
#include <memory>

#include "documents/DocumentFormat.h"
#include "picture/ByteSource.h"
#include "picture/FileKind.h"
#include "picture/SampledCanvas.h"
#include "picture/Verdict.h"

struct DocumentLimits {
    // Everything the drawing allocates, libjpeg's blocks included, at what
    // the heap holds for each block.
    std::size_t memoryBytes = 48u * 1024 * 1024;
    // A run ends within 3 s of its start: Wine starts the process and
    // admits the file in 0.15 to 0.2 s on a quiet machine, the drawing is
    // aborted 2.3 s later and given up 0.3 s after that (PDF, XPS and SVG
    // stop at the abort within milliseconds), which leaves 0.2 s for the
    // end. The slowest honest pages seen (SVG files of many filters) take
    // 1.3 to 2.2 s.
    unsigned timeMilliseconds = 2300;
    unsigned graceMilliseconds = 300;
    // MuPDF walks a page's resources recursively when it loads the page:
    // forms nested twenty thousand deep need more than the 1 or 2 MB a
    // thread gets by default. Only reserved; pages are committed as used.
    std::size_t stackBytes = 64u * 1024 * 1024;
};

// The drawing's C name of a document kind; THUMBRIX_NOT_A_DOCUMENT for
// any other kind.
thumbrix_document_format DocumentFormatOf(FileKind kind);

// Draws page 1 of a document of that kind onto the canvas (left as it is
// unless drawn): Drawn; Damaged where it cannot be opened, is damaged beyond
// MuPDF's repair, has no pages or needs a password; OutOfMemory where MuPDF
// was refused memory over the limit and failed or left a part out; OverTime
// where it was not drawn within the time limit, its thread perhaps still
// running. The drawing owns the source, and keeps it past its return when
// it gives up at the time limit, as its thread runs on. Never throws.
Verdict DrawDocumentPage(FileKind kind, std::unique_ptr<ByteSource> source, Canvas& canvas,
                         const DocumentLimits& limits = {}) noexcept;
