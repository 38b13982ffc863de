#pragma once
// Owners for GDI+: the platform's start-up, a decoded image, and a lock on a
// bitmap's pixels.

#include "picture/GdiPlus.h"
#include "windows/Win32Handles.h"

// GDI+ started for one scope. Only the pages that the platform decodes
// start it: it loads gdiplus.dll and sets up its own state first.
class GdiPlusSession {
public:
    GdiPlusSession();
    ~GdiPlusSession();
    GdiPlusSession(const GdiPlusSession&) = delete;
    GdiPlusSession& operator=(const GdiPlusSession&) = delete;

    // On failure GetLastError says why.
    bool Started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

using UniqueGpImage =
    UniqueHandle<ClosedBy<Gdiplus::GpImage*, Gdiplus::DllExports::GdipDisposeImage>>;

// Pixels of a bitmap, locked for reading in a chosen format and unlocked
// when the object goes. Where the bitmap already holds that format the
// platform lends its own rows; otherwise it converts only the rectangle.
class LockedPixels {
public:
    LockedPixels(Gdiplus::GpBitmap* bitmap, const Gdiplus::GpRect& rect,
                 Gdiplus::PixelFormat format);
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
