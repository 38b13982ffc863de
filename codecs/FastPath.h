#pragma once
// Drawing a picture straight from its file onto the thumbnail canvas,
// decoding only the rows (and, where the format allows, the columns) that
// show. Each format's path takes only the pictures it shows exactly as the
// platform's decoder would: same pixels sampled, same colors (an
// indexed pixel by its table color, a pixel with alpha by its stored
// color, first page or frame). Everything else is left to the platform.

#include "picture/Admission.h"
#include "picture/SampledCanvas.h"

enum class FastPathResult {
    Drawn,
    Declined,  // not a picture this path shows exactly; the canvas is untouched
    Failed,    // an error inside the decoder; the canvas may be drawn in part
    // A damaged picture, not to be tried elsewhere: its rows down to the
    // last that shows are more than its data can hold or more work than a
    // page needs (see picture/DecodeBudget.h), or one that has no colors at
    // all (a GIF without a color table), which the platform's decoder
    // refuses or crashes on. The page fails as damaged.
    Refused,
};

// Draws a picture of the format admission found onto the area that place
// gives for its size. Never throws; running out of memory is a failure.
FastPathResult DrawThroughFastPath(PictureFormat format, ByteSource& source, Canvas& canvas,
                                   const PlacePicture& place);

// Each format's path; the source is known to be of that format.
FastPathResult DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place);
// How a non-interlaced PNG's rows are decoded: on this thread alone, or
// inflated on a second thread while this one undoes their filters (see
// PngRowPipeline.h); by default, two where the machine has two cores or more.
enum class PngThreads { ByMachine, One, Two };
FastPathResult DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place,
                       PngThreads threads = PngThreads::ByMachine);
FastPathResult DrawJpeg(ByteSource& source, Canvas& canvas, const PlacePicture& place);
FastPathResult DrawGif(ByteSource& source, Canvas& canvas, const PlacePicture& place);
