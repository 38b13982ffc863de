#pragma once
// The picture library for the benchmark's programs: started for one scope,
// and files decoded from 8-bit paths.

#include <string>

#include "picture/GdiPlus.h"
#include "picture/GdiPlusHandles.h"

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

// The 8-bit path in the wide form the decoders take.
inline std::wstring WidePath(const char* path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// The picture in the file, decoded by the decoder its content calls for;
// empty when it does not decode.
inline UniqueGpImage DecodeFile(const char* path) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    Gdiplus::DllExports::GdipCreateBitmapFromFile(WidePath(path).c_str(), &bitmap);
    return UniqueGpImage(bitmap);
}

inline Gdiplus::GpBitmap* AsBitmap(const UniqueGpImage& image) {
    return static_cast<Gdiplus::GpBitmap*>(image.Get());
}

struct PictureShape {
    UINT width = 0;
    UINT height = 0;
    Gdiplus::PixelFormat format = 0;
};

inline PictureShape ShapeOf(const UniqueGpImage& picture) {
    PictureShape shape;
    Gdiplus::DllExports::GdipGetImageWidth(picture.Get(), &shape.width);
    Gdiplus::DllExports::GdipGetImageHeight(picture.Get(), &shape.height);
    Gdiplus::DllExports::GdipGetImagePixelFormat(picture.Get(), &shape.format);
    return shape;
}
