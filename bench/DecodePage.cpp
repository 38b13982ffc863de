#include "bench/DecodePage.h"

bool DecodeWholePage(const char* path, DecodedSize* size) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    GdiPlusBitmap bitmap;
    if (GdipCreateBitmapFromFile(WidePath(path).c_str(), bitmap.Put()) != Ok) return false;

    UINT width = 0, height = 0;
    PixelFormat format = 0;
    GdipGetImageWidth(bitmap.Get(), &width);
    GdipGetImageHeight(bitmap.Get(), &height);
    GdipGetImagePixelFormat(bitmap.Get(), &format);
    // A decoder may put off the work until the pixels are asked for: ask for
    // all of them, in the format they were decoded to, so nothing is converted.
    const Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data{};
    if (GdipBitmapLockBits(bitmap.Get(), &whole, ImageLockModeRead, format, &data) != Ok) {
        return false;
    }
    GdipBitmapUnlockBits(bitmap.Get(), &data);
    *size = DecodedSize{width, height, GetPixelFormatSize(format)};
    return true;
}
