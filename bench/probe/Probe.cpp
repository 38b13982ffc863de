// BenchProbe.exe MODE FILE OUTPUT.jpg [SIZE]: makes a SIZE x SIZE thumbnail
// (80 by default) of FILE in one of several ways and prints how long each
// stage took and the peak memory, to find where the thumbnail job's time goes.
//
// Modes:
//   atl         decode; copy into a DIB section of the decoded depth; StretchBlt
//   atl24       the same, but the copy is 24-bit whatever was decoded
//   stretchdib  decode; StretchDIBits straight from the decoder's pixels
//   sample      decode; nearest-pixel sampling of the decoder's pixels by our own code
//   wic-full    the imaging component's decoder, all pixels fetched; our sampling
//   wic-rows    the imaging component's decoder, only the sampled rows fetched
//   wic-tiles   the same, fetched tile by tile (strip by strip) in the file's layout
//   bmp-rows    an uncompressed BMP read row by row: only the sampled rows
//   rows        bmp-rows for an uncompressed BMP, wic-tiles for every other file

#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"
#include "bench/probe/StageClock.h"
#include "bench/probe/WicSampling.h"
#include "framework/Win32Handles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

bool LayoutOf(PixelFormat format, PixelLayout* layout) {
    switch (format) {
        case PixelFormat1bppIndexed:
            *layout = PixelLayout::Indexed1;
            return true;
        case PixelFormat4bppIndexed:
            *layout = PixelLayout::Indexed4;
            return true;
        case PixelFormat8bppIndexed:
            *layout = PixelLayout::Indexed8;
            return true;
        case PixelFormat16bppRGB555:
            *layout = PixelLayout::Rgb555;
            return true;
        case PixelFormat16bppRGB565:
            *layout = PixelLayout::Rgb565;
            return true;
        case PixelFormat24bppRGB:
            *layout = PixelLayout::Bgr24;
            return true;
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
            *layout = PixelLayout::Bgrx32;
            return true;
        default:
            return false;
    }
}

std::vector<RGBQUAD> PaletteOf(GpBitmap* bitmap) {
    INT size = 0;
    if (GdipGetImagePaletteSize(bitmap, &size) != Ok || size <= 0) return {};
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(buffer.data());
    if (GdipGetImagePalette(bitmap, palette, size) != Ok) return {};
    std::vector<RGBQUAD> entries;
    for (UINT i = 0; i < palette->Count; ++i) {
        const ARGB c = palette->Entries[i];
        entries.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8),
                                  static_cast<BYTE>(c >> 16), 0});
    }
    return entries;
}

// A BITMAPINFO with room for a full colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

DibInfo MakeDibInfo(int width, int height, int bits, const std::vector<RGBQUAD>& palette) {
    DibInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = BI_RGB;
    if (bits <= 8) {
        info.header.biClrUsed = static_cast<DWORD>(palette.size());
        for (size_t i = 0; i < palette.size() && i < 256; ++i) info.colours[i] = palette[i];
    }
    return info;
}

// The decoded picture, locked in its own layout for reading.
class LockedPicture {
public:
    ~LockedPicture() {
        if (locked_) GdipBitmapUnlockBits(bitmap_.Get(), &data_);
    }
    bool Load(const char* path) {
        return GdipCreateBitmapFromFile(WidePath(path).c_str(), bitmap_.Put()) == Ok;
    }
    bool Lock() {
        UINT width = 0, height = 0;
        PixelFormat format = 0;
        GdipGetImageWidth(bitmap_.Get(), &width);
        GdipGetImageHeight(bitmap_.Get(), &height);
        GdipGetImagePixelFormat(bitmap_.Get(), &format);
        if (!LayoutOf(format, &rows_.layout)) {
            format = PixelFormat32bppARGB;
            rows_.layout = PixelLayout::Bgrx32;
        }
        const Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
        if (GdipBitmapLockBits(bitmap_.Get(), &whole, ImageLockModeRead, format, &data_) != Ok) {
            return false;
        }
        locked_ = true;
        format_ = format;
        rows_.width = static_cast<int>(width);
        rows_.height = static_cast<int>(height);
        rows_.palette = PaletteOf(bitmap_.Get());
        const BitmapData data = data_;
        rows_.row = [data](int y) {
            return static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        };
        return true;
    }
    GpBitmap* Bitmap() const { return bitmap_.Get(); }
    const PixelRows& Rows() const { return rows_; }
    const BitmapData& Data() const { return data_; }
    PixelFormat Format() const { return format_; }

private:
    GdiPlusBitmap bitmap_;
    BitmapData data_{};
    bool locked_ = false;
    PixelFormat format_ = 0;
    PixelRows rows_;
};

int BitsOf(PixelFormat format) { return static_cast<int>(GetPixelFormatSize(format)); }

// decode; copy into a DIB section (of the decoded depth, or 24-bit); StretchBlt.
bool StretchFromDibCopy(const char* path, const char* output, int size, bool to24,
                        StageClock& clock) {
    GdiPlusSession session;
    clock.Stage("start");
    GdiPlusBitmap bitmap;
    if (GdipCreateBitmapFromFile(WidePath(path).c_str(), bitmap.Put()) != Ok) return false;
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    GdipGetImageWidth(bitmap.Get(), &width);
    GdipGetImageHeight(bitmap.Get(), &height);
    GdipGetImagePixelFormat(bitmap.Get(), &format);
    clock.Stage("decode");

    PixelLayout layout;
    if (to24 || !LayoutOf(format, &layout) || format == PixelFormat16bppRGB555 ||
        format == PixelFormat16bppRGB565) {
        format = to24 ? PixelFormat24bppRGB : PixelFormat32bppARGB;
    }
    const int bits = BitsOf(format);
    DibInfo info = MakeDibInfo(static_cast<int>(width), static_cast<int>(height), bits,
                               bits <= 8 ? PaletteOf(bitmap.Get()) : std::vector<RGBQUAD>());
    void* pixels = nullptr;
    UniqueGdiObject dib(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                         DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!dib) return false;
    const int stride = ((static_cast<int>(width) * bits + 31) / 32) * 4;
    BitmapData data{};
    data.Width = width;
    data.Height = height;
    data.PixelFormat = format;
    data.Stride = -stride;
    data.Scan0 = static_cast<BYTE*>(pixels) + static_cast<size_t>(height - 1) * stride;
    const Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    if (GdipBitmapLockBits(bitmap.Get(), &whole, ImageLockModeRead | ImageLockModeUserInputBuf,
                           format, &data) != Ok) {
        return false;
    }
    GdipBitmapUnlockBits(bitmap.Get(), &data);
    bitmap.Reset();
    clock.Stage("copy");

    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    UniqueMemoryDc source(CreateCompatibleDC(nullptr));
    {
        SelectedObject selected(source.Get(), dib.Get());
        const RECT target =
            FitOnCanvas(static_cast<int>(width), static_cast<int>(height), size, size);
        SetStretchBltMode(canvas.Dc(), COLORONCOLOR);
        StretchBlt(canvas.Dc(), target.left, target.top, target.right - target.left,
                   target.bottom - target.top, source.Get(), 0, 0, static_cast<int>(width),
                   static_cast<int>(height), SRCCOPY);
        GdiFlush();
    }
    clock.Stage("draw");
    if (!canvas.SaveJpeg(output)) return false;
    clock.Stage("save");
    return true;
}

// decode; StretchDIBits from the decoder's own pixels, or our own sampling of them.
bool DrawFromDecodedPixels(const char* path, const char* output, int size, bool ownSampling,
                           StageClock& clock) {
    GdiPlusSession session;
    clock.Stage("start");
    LockedPicture picture;
    if (!picture.Load(path)) return false;
    clock.Stage("decode");
    if (!picture.Lock()) return false;
    clock.Stage("lock");
    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    const PixelRows& rows = picture.Rows();
    const RECT target = FitOnCanvas(rows.width, rows.height, size, size);
    if (ownSampling) {
        GdiFlush();
        SampleNearest(rows, target, canvas.Bits());
    } else {
        const int bits = BitsOf(picture.Format());
        DibInfo info = MakeDibInfo(rows.width, -rows.height, bits, rows.palette);
        if (bits == 16) {
            info.header.biCompression = BI_BITFIELDS;
            auto* masks = reinterpret_cast<DWORD*>(info.colours);
            const bool wideGreen = picture.Format() == PixelFormat16bppRGB565;
            masks[0] = wideGreen ? 0xF800 : 0x7C00;
            masks[1] = wideGreen ? 0x07E0 : 0x03E0;
            masks[2] = 0x001F;
        }
        SetStretchBltMode(canvas.Dc(), COLORONCOLOR);
        StretchDIBits(canvas.Dc(), target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, 0, rows.width, rows.height,
                      picture.Data().Scan0, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                      SRCCOPY);
        GdiFlush();
    }
    clock.Stage("draw");
    if (!canvas.SaveJpeg(output)) return false;
    clock.Stage("save");
    return true;
}

bool ReadAt(HANDLE file, LONGLONG offset, void* buffer, DWORD length) {
    LARGE_INTEGER position;
    position.QuadPart = offset;
    DWORD read = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           ReadFile(file, buffer, length, &read, nullptr) && read == length;
}

// An uncompressed BMP needs no decoder: each sampled row is read from its
// place in the file, and no other.
bool SampleBmpRows(const char* path, const char* output, int size, StageClock& clock) {
    GdiPlusSession session;
    clock.Stage("start");
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    if (!ReadAt(file.Get(), 0, &fileHeader, sizeof fileHeader) ||
        !ReadAt(file.Get(), sizeof fileHeader, &header, sizeof header) ||
        fileHeader.bfType != 0x4D42 || header.biCompression != BI_RGB) {
        return false;
    }
    PixelRows rows;
    rows.width = header.biWidth;
    rows.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const bool bottomUp = header.biHeight > 0;
    switch (header.biBitCount) {
        case 1:
            rows.layout = PixelLayout::Indexed1;
            break;
        case 4:
            rows.layout = PixelLayout::Indexed4;
            break;
        case 8:
            rows.layout = PixelLayout::Indexed8;
            break;
        case 24:
            rows.layout = PixelLayout::Bgr24;
            break;
        case 32:
            rows.layout = PixelLayout::Bgrx32;
            break;
        default:
            return false;
    }
    if (header.biBitCount <= 8) {
        const DWORD count = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
        rows.palette.resize(count);
        if (!ReadAt(file.Get(), sizeof fileHeader + header.biSize, rows.palette.data(),
                    count * sizeof(RGBQUAD))) {
            return false;
        }
    }
    const DWORD stride = ((static_cast<DWORD>(rows.width) * header.biBitCount + 31) / 32) * 4;
    std::vector<BYTE> line(stride);
    rows.row = [&](int y) {
        const LONGLONG stored = bottomUp ? rows.height - 1 - y : y;
        ReadAt(file.Get(), fileHeader.bfOffBits + stored * stride, line.data(), stride);
        return static_cast<const BYTE*>(line.data());
    };
    clock.Stage("open");
    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    GdiFlush();
    SampleNearest(rows, FitOnCanvas(rows.width, rows.height, size, size), canvas.Bits());
    clock.Stage("draw");
    if (!canvas.SaveJpeg(output)) return false;
    clock.Stage("save");
    return true;
}

// Whether the file is a BMP whose rows are stored uncompressed.
bool IsPlainBmp(const char* path) {
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    return file && ReadAt(file.Get(), 0, &fileHeader, sizeof fileHeader) &&
           ReadAt(file.Get(), sizeof fileHeader, &header, sizeof header) &&
           fileHeader.bfType == 0x4D42 && header.biCompression == BI_RGB;
}

bool Run(const char* mode, const char* path, const char* output, int size, StageClock& clock) {
    if (strcmp(mode, "atl") == 0) return StretchFromDibCopy(path, output, size, false, clock);
    if (strcmp(mode, "atl24") == 0) return StretchFromDibCopy(path, output, size, true, clock);
    if (strcmp(mode, "stretchdib") == 0)
        return DrawFromDecodedPixels(path, output, size, false, clock);
    if (strcmp(mode, "sample") == 0) return DrawFromDecodedPixels(path, output, size, true, clock);
    if (strcmp(mode, "wic-full") == 0) {
        return SampleThroughWic(path, output, size, WicReading::Whole, clock);
    }
    if (strcmp(mode, "wic-rows") == 0) {
        return SampleThroughWic(path, output, size, WicReading::Rows, clock);
    }
    if (strcmp(mode, "wic-tiles") == 0) {
        return SampleThroughWic(path, output, size, WicReading::Tiles, clock);
    }
    if (strcmp(mode, "bmp-rows") == 0) return SampleBmpRows(path, output, size, clock);
    if (strcmp(mode, "rows") == 0) {
        return IsPlainBmp(path) ? SampleBmpRows(path, output, size, clock)
                                : SampleThroughWic(path, output, size, WicReading::Tiles, clock);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: BenchProbe MODE FILE OUTPUT.jpg [SIZE]\n");
        return 2;
    }
    const int size = argc > 4 ? atoi(argv[4]) : 80;
    StageClock clock;
    const bool done = Run(argv[1], argv[2], argv[3], size, clock);
    clock.Stage("end");
    clock.Print();
    return done ? 0 : 1;
}
