#include "bench/probe/BmpRows.h"

#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"
#include "framework/Win32Handles.h"

namespace {

bool ReadAt(HANDLE file, LONGLONG offset, void* buffer, DWORD length) {
    LARGE_INTEGER position;
    position.QuadPart = offset;
    DWORD read = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           ReadFile(file, buffer, length, &read, nullptr) && read == length;
}

// An open BMP file whose rows can be read one by one.
struct PlainBmp {
    UniqueFile file;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER header{};
    PixelLayout layout = PixelLayout::Bgr24;
    DWORD stride = 0;

    bool Open(const char* path) {
        file.Reset(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !ReadAt(file.Get(), 0, &fileHeader, sizeof fileHeader) ||
            !ReadAt(file.Get(), sizeof fileHeader, &header, sizeof header) ||
            fileHeader.bfType != 0x4D42 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
            header.biHeight == 0) {
            return false;
        }
        switch (header.biBitCount) {
            case 1:
                layout = PixelLayout::Indexed1;
                break;
            case 4:
                layout = PixelLayout::Indexed4;
                break;
            case 8:
                layout = PixelLayout::Indexed8;
                break;
            case 24:
                layout = PixelLayout::Bgr24;
                break;
            case 32:
                layout = PixelLayout::Bgrx32;
                break;
            default:
                return false;
        }
        stride = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
        // Every row must be there, as a full decode would find it.
        LARGE_INTEGER size;
        return GetFileSizeEx(file.Get(), &size) &&
               size.QuadPart >= static_cast<LONGLONG>(fileHeader.bfOffBits) +
                                    static_cast<LONGLONG>(stride) * Height();
    }
    int Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
};

}  // namespace

bool IsPlainBmp(const char* path) { return PlainBmp().Open(path); }

bool SampleBmpRows(const char* path, const char* output, int size, StageClock& clock) {
    GdiPlusSession session;  // for the JPEG encoder
    clock.Stage("start");
    PlainBmp bmp;
    if (!bmp.Open(path)) return false;
    PixelRows rows;
    rows.width = bmp.header.biWidth;
    rows.height = bmp.Height();
    rows.layout = bmp.layout;
    if (bmp.header.biBitCount <= 8) {
        const DWORD count =
            bmp.header.biClrUsed ? bmp.header.biClrUsed : (1u << bmp.header.biBitCount);
        std::vector<RGBQUAD> colours(count);
        if (!ReadAt(bmp.file.Get(), sizeof bmp.fileHeader + bmp.header.biSize, colours.data(),
                    count * sizeof(RGBQUAD))) {
            return false;
        }
        for (const RGBQUAD& c : colours) {
            rows.table.push_back(static_cast<std::uint32_t>(c.rgbRed) << 16 |
                                 static_cast<std::uint32_t>(c.rgbGreen) << 8 | c.rgbBlue);
        }
    }
    const bool bottomUp = bmp.header.biHeight > 0;
    std::vector<BYTE> line(bmp.stride);
    rows.row = [&](int y) {
        const LONGLONG stored = bottomUp ? rows.height - 1 - y : y;
        ReadAt(bmp.file.Get(), bmp.fileHeader.bfOffBits + stored * bmp.stride, line.data(),
               bmp.stride);
        return static_cast<const BYTE*>(line.data());
    };
    clock.Stage("open");
    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    canvas.Sample(rows, FitOnCanvas(rows.width, rows.height, size, size));
    return canvas.Finish(output, clock);
}
