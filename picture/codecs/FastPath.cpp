/*
 * Tells a picture's format from its first bytes and hands the source to that format's decoder,
 * whose result goes back beside the format. An unrecognised format is declined without touching
 * the canvas, and running out of memory becomes a failure.
 */
#include "picture/codecs/FastPath.h"

#include <cstring>
#include <new>

PictureFormat RecognisePictureFormat(ByteSource& source) {
    std::uint8_t head[8] = {};
    const std::size_t n = source.ReadAt(0, head, sizeof head);
    // The 42 must stand in the byte order the first two letters name. BigTIFF has 43 there, so it
    // falls through to Other. Comparing by length matters, as the signature holds a zero byte.
    if (n >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0)) {
        return PictureFormat::Tiff;
    }
    if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) return PictureFormat::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        return PictureFormat::Jpeg;
    }
    if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        return PictureFormat::Gif;
    }
    return PictureFormat::Other;
}

FastPathOutcome DrawThroughFastPath(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    FastPathOutcome outcome;
    outcome.format = RecognisePictureFormat(source);
    try {
        switch (outcome.format) {
            case PictureFormat::Tiff:
                outcome.result = DrawTiff(source, canvas, place);
                break;
            case PictureFormat::Png:
                outcome.result = DrawPng(source, canvas, place);
                break;
            case PictureFormat::Jpeg:
                outcome.result = DrawJpeg(source, canvas, place);
                break;
            case PictureFormat::Gif:
                outcome.result = DrawGif(source, canvas, place);
                break;
            case PictureFormat::Other:
                outcome.result = FastPathResult::Declined;
                break;
        }
    } catch (const std::bad_alloc&) {
        // The format set before the try survives; the canvas may already hold some rows.
        outcome.result = FastPathResult::Failed;
    }
    return outcome;
}
