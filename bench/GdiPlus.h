#pragma once
// The platform's picture library for the benchmark's programs. Its headers
// use min and max, which the build keeps out of windows.h, and COM's types,
// which the lean windows.h leaves out.

#include <windows.h>
// After windows.h, whose types it uses.
#include <objidl.h>

#include <algorithm>
#include <string>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

// Keeps the picture library started for one scope.
class GdiPlusSession {
public:
    GdiPlusSession() {
        Gdiplus::GdiplusStartupInput input;
        started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiPlusSession() {
        if (started_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiPlusSession(const GdiPlusSession&) = delete;
    GdiPlusSession& operator=(const GdiPlusSession&) = delete;

    bool Started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

// Owns one decoded picture.
class GdiPlusBitmap {
public:
    GdiPlusBitmap() = default;
    ~GdiPlusBitmap() { Reset(); }
    GdiPlusBitmap(const GdiPlusBitmap&) = delete;
    GdiPlusBitmap& operator=(const GdiPlusBitmap&) = delete;

    Gdiplus::GpBitmap* Get() const { return bitmap_; }
    Gdiplus::GpBitmap** Put() { return &bitmap_; }
    void Reset() {
        if (bitmap_ != nullptr) Gdiplus::DllExports::GdipDisposeImage(bitmap_);
        bitmap_ = nullptr;
    }

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// The 8-bit path in the wide form the decoder takes.
inline std::wstring WidePath(const char* path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}
