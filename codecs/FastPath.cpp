/*
 * Hands the picture to the drawing routine for its probed kind and returns that routine's verdict
 * unchanged; for other kinds, source and canvas stay untouched.
 */
#include "codecs/FastPath.h"

Verdict DrawThroughFastPath(const Probe& probe, ByteSource& source, Canvas& canvas,
                            const PlacePicture& place) {
    switch (probe.kind) {
        case FileKind::Tiff:
            return DrawTiff(source, canvas, place);
        case FileKind::Png:
            return DrawPng(source, canvas, place);
        case FileKind::Jpeg:
            return DrawJpeg(source, canvas, place);
        case FileKind::Gif:
            return DrawGif(source, canvas, place);
        default:
            return Outcome::LeftToPlatform;
    }
}
