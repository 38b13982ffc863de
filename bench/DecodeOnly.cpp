// BenchDecode.exe FILE [/INFO]: decodes FILE with the platform's decoder and
// nothing else. Whatever decodes through it can be no faster than this, nor
// hold less than the decoded picture. Exit code 0 when the file decoded, 1
// when not. /INFO prints the decoded width, height and bits per pixel.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "bench/GdiPlus.h"

namespace {

bool DecodeWhole(const char* path, bool printInfo) {
    GdiPlusSession session;
    if (!session.Started()) return false;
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
    if (printInfo) printf("%u %u %u\n", width, height, GetPixelFormatSize(format));
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    const bool printInfo = __argc > 2 && strcmp(__argv[2], "/INFO") == 0;
    return DecodeWhole(__argv[1], printInfo) ? 0 : 1;
}
