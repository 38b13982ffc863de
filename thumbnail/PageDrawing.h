#pragma once
// The page onto the thumbnail canvas through the row source admission chose:
// a fast decoder, the BMP rows, or the platform's decoder. Each hands its
// rows to the one sampled canvas: the picture fitted and centred on white,
// each canvas pixel the source pixel under its centre, in its stored color.

#include <optional>
#include <string>

#include "picture/PictureFile.h"
#include "picture/SampledCanvas.h"
#include "thumbnail/ThumbnailRules.h"

struct PageOutcome {
    // Why the page cannot be loaded; the run ends with it.
    std::optional<LoadFailure> failure;
    // The drawn canvas; nothing without a size, or where a row that shows
    // could not be read (no thumbnail rather than a half-drawn one).
    std::optional<Canvas> canvas;
};

// Without a size no canvas comes back, but the page is still loaded: whether
// it loads decides the run's exit code. A page that a fast decoder declines or
// fails on is loaded by the platform, whose verdict then stands, unless
// admission found it larger than the platform may hold.
PageOutcome DrawPage(AdmittedPicture& page, const std::optional<ThumbnailSize>& size);

// The two ways a fast-decoder page can go, on their own. The fast decoder
// gives the drawn canvas, or the page's failure when it refuses the page as
// more work than a page needs (no other decoder tries it then); nothing
// when it declines or fails, which leaves the page to the platform.
std::optional<PageOutcome> DrawWithFastDecoder(PictureFormat format, ByteSource& file,
                                               const ThumbnailSize& size);
// Starts GDI+ for the call. Throws std::bad_alloc.
PageOutcome DrawWithPlatform(const std::string& path, const std::optional<ThumbnailSize>& size);
