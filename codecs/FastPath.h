#pragma once
// Drawing a picture straight from its file onto the thumbnail canvas,
// decoding only the rows (and, where the format allows, the columns) that
// show. Each format's path takes only the pictures it shows exactly as the
// platform's decoder would: same pixels sampled, same colors (an
// indexed pixel by its table color, a pixel with alpha by its stored
// color, first page or frame). Everything else is left to the platform.

#include "picture/Probe.h"
#include "picture/SampledCanvas.h"
#include "picture/Verdict.h"

// Draws a probed picture onto the area that place gives for its size.
// Drawn; LeftToPlatform where the picture is not one this path shows
// exactly, or an error inside the decoder left the canvas drawn in part;
// Damaged where its rows down to the last that shows are more than its data
// can hold or more work than a page needs (see picture/DecodeBudget.h), or
// where it has no colors at all (a GIF without a color table, which the
// platform's decoder refuses or crashes on): no other decoder tries it then.
// Throws std::bad_alloc.
Verdict DrawThroughFastPath(const Probe& probe, ByteSource& source, Canvas& canvas,
                            const PlacePicture& place);

// Each format's path; the source is known to be of that format.
Verdict DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place);
// How a PNG's rows are decoded: on this thread alone, or inflated on a
// second thread while this one undoes their filters (see PngRows.h), with
// the same verdict either way; by default, two where the machine has two
// cores or more.
enum class PngThreads { ByMachine, One, Two };
Verdict DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place,
                PngThreads threads = PngThreads::ByMachine);
Verdict DrawJpeg(ByteSource& source, Canvas& canvas, const PlacePicture& place);
Verdict DrawGif(ByteSource& source, Canvas& canvas, const PlacePicture& place);
