#include "codecs/FastPath.h"

#include <new>

Verdict DrawThroughFastPath(PictureFormat format, ByteSource& source, Canvas& canvas,
                            const PlacePicture& place) {
    try {
        switch (format) {
            case PictureFormat::Tiff:
                return DrawTiff(source, canvas, place);
            case PictureFormat::Png:
                return DrawPng(source, canvas, place);
            case PictureFormat::Jpeg:
                return DrawJpeg(source, canvas, place);
            case PictureFormat::Gif:
                return DrawGif(source, canvas, place);
            case PictureFormat::Bmp:
            case PictureFormat::Other:
                break;
        }
        return Outcome::LeftToPlatform;
    } catch (const std::bad_alloc&) {
        return Outcome::LeftToPlatform;
    }
}
