/*
 * Pairs GDI+ start-up and pixel locks with their release, which runs only if the acquiring call
 * returned Ok.
 */
#include "picture/GdiPlusHandles.h"

using namespace Gdiplus;

GdiPlusSession::GdiPlusSession() {
    const GdiplusStartupInput input;
    started_ = GdiplusStartup(&token_, &input, nullptr) == Ok;
}

GdiPlusSession::~GdiPlusSession() {
    if (started_) GdiplusShutdown(token_);
}

// Members are set in declaration order, so data_ is cleared before the lock fills it.
LockedPixels::LockedPixels(GpBitmap* bitmap, const GpRect& rect, PixelFormat format)
    : bitmap_(bitmap),
      data_(),
      status_(DllExports::GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, format, &data_)) {}

LockedPixels::~LockedPixels() {
    if (status_ == Ok) DllExports::GdipBitmapUnlockBits(bitmap_, &data_);
}
