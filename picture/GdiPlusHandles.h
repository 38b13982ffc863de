#pragma once
// Owners for GDI+ objects: a decoded or wrapped image, and a lock on a
// bitmap's pixels.

#include "picture/GdiPlus.h"
#include "windows/Win32Handles.h"

using UniqueGpImage =
    UniqueHandle<ClosedBy<Gdiplus::GpImage*, Gdiplus::DllExports::GdipDisposeImage>>;

// Pixels of a bitmap, locked for reading in a chosen format and unlocked
// when the object goes. Where the bitmap already holds that format the
// platform lends its own rows; otherwise it converts only the rectangle.
class LockedPixels {
public:
    LockedPixels(Gdiplus::GpBitmap* bitmap, const Gdiplus::GpRect& rect,
                 Gdiplus::PixelFormat format);
    // Copies the rectangle into the caller's buffer, described by buffer.
    LockedPixels(Gdiplus::GpBitmap* bitmap, const Gdiplus::GpRect& rect,
                 const Gdiplus::BitmapData& buffer);
    ~LockedPixels();
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    Gdiplus::Status Status() const { return status_; }
    const BYTE* Row(int y) const {
        return static_cast<const BYTE*>(data_.Scan0) + static_cast<INT_PTR>(y) * data_.Stride;
    }

private:
    Gdiplus::GpBitmap* bitmap_;
    Gdiplus::BitmapData data_;
    Gdiplus::Status status_;
};
