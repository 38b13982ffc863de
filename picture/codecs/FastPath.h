#pragma once
// Drawing a picture straight from its file onto the thumbnail canvas,
// decoding only the rows (and, where the format allows, the columns) that
// show. Each format's path takes only the pictures it shows exactly as the
// platform's picture object would: same pixels sampled, same colors (an
// indexed pixel by its table color, a pixel with alpha by its stored
// color, first page or frame). Everything else is left to the platform.

#include "picture/codecs/ByteSource.h"
#include "picture/codecs/SampledCanvas.h"

enum class PictureFormat { Other, Tiff, Png, Jpeg, Gif };

enum class FastPathResult {
    Drawn,
    Declined,  // not a picture this path shows exactly; the canvas is untouched
    Failed,    // an error inside the decoder; the canvas may be drawn in part
    // A damaged picture, not to be tried elsewhere: its header claims more
    // than its data can hold or more work than a page needs, or a part the
    // pixels lie behind runs past the file's end (see DecodeBudget.h).
    Refused,
};

struct FastPathOutcome {
    PictureFormat format = PictureFormat::Other;
    FastPathResult result = FastPathResult::Declined;
};

// The format by the file's first bytes.
PictureFormat RecognisePictureFormat(ByteSource& source);

// Draws the picture onto the area that place gives for its size. Never
// throws; running out of memory is a failure.
FastPathOutcome DrawThroughFastPath(ByteSource& source, Canvas& canvas, const PlacePicture& place);

// Each format's path; the source is known to be of that format.
FastPathResult DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place);
FastPathResult DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place);
FastPathResult DrawJpeg(ByteSource& source, Canvas& canvas, const PlacePicture& place);
FastPathResult DrawGif(ByteSource& source, Canvas& canvas, const PlacePicture& place);
