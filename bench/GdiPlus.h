#pragma once
// The picture library for the benchmark's programs: files decoded from 8-bit
// paths, with the program's own GDI+ start-up (GdiPlusSession).

#include <string>

#include "picture/GdiPlus.h"
#include "picture/GdiPlusHandles.h"
#include "windows/WideText.h"

// The 8-bit path in the wide form the decoders take.
inline std::wstring WidePath(const char* path) {
    return WideFromAnsi(path, CP_ACP).value_or(std::wstring());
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
