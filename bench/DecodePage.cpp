#include "bench/DecodePage.h"

bool DecodeWholePage(const char* path, DecodedSize* size) {
    using namespace Gdiplus;
    const UniqueGpImage picture = DecodeFile(path);
    if (!picture) return false;
    const PictureShape shape = ShapeOf(picture);
    // A decoder may put off the work until the pixels are asked for: ask for
    // all of them, in the format they were decoded to, so nothing is converted.
    const LockedPixels pixels(
        AsBitmap(picture),
        GpRect(0, 0, static_cast<INT>(shape.width), static_cast<INT>(shape.height)), shape.format);
    if (pixels.Status() != Ok) return false;
    *size = DecodedSize{shape.width, shape.height, GetPixelFormatSize(shape.format)};
    return true;
}
