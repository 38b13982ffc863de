#pragma once
// The page onto the thumbnail canvas through the row source admission chose:
// a fast decoder, the BMP rows, a document's drawing or the platform's
// decoder. Each hands its rows to the one sampled canvas: the picture fitted
// and centred on white, each canvas pixel the source pixel under its centre,
// in its stored color.

#include <optional>

#include "picture/PictureFile.h"
#include "picture/SampledCanvas.h"
#include "thumbnail/ThumbnailRules.h"

struct DrawnPage {
    Verdict verdict = Outcome::Damaged;
    // The drawn canvas, when the page was drawn for a thumbnail of a size.
    std::optional<Canvas> canvas;
};

// Draws the page and gives its verdict. Without a size no canvas comes back,
// but the page is still drawn (at the largest canvas): whether it loads
// decides the run's exit code. A page that a fast decoder leaves goes to the
// platform, whose verdict then stands, unless admission found it larger than
// the platform may hold. A page damaged inside the rows that show gets no
// canvas (no thumbnail rather than a half-drawn one). The page's file goes
// with the page: a document's drawing keeps it while its thread runs.
// Throws std::bad_alloc.
DrawnPage DrawPage(AdmittedPicture page, const std::optional<ThumbnailSize>& size);

// The two ways a fast-decoder page can go, on their own (for comparing
// them). The fast decoder's verdict is LeftToPlatform where it leaves the
// page. The platform's starts GDI+ for the call.
DrawnPage DrawWithFastDecoder(const Probe& probe, ByteSource& file, const ThumbnailSize& size);
DrawnPage DrawWithPlatform(ByteSource& file, const std::optional<ThumbnailSize>& size);
