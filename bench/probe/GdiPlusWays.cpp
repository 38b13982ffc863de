/*
 * Decodes a whole picture with GDI+ and draws it onto the canvas in one of four ways, marking a
 * clock stage after each step. The two copying ways move the pixels into a DIB section, release
 * the picture and stretch the section. The other two keep the picture locked and read its pixels
 * in place, through StretchDIBits or the canvas's own sampling. Later steps tell the ways apart by
 * whether the picture is still held and whether the DIB section exists.
 */
#include "bench/probe/GdiPlusWays.h"

#include <optional>
#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"
#include "windows/Win32Handles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// How our sampling reads a decoded format; false for the formats it leaves
// to the platform to convert.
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
        // Both store blue, green, red and one more byte, so one layout serves for both.
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
            *layout = PixelLayout::Bgrx32;
            return true;
        default:
            // The layout is left unset here, so the caller must choose one along with a format to
            // convert to.
            return false;
    }
}

// The color table as 0x00RRGGBB.
std::vector<std::uint32_t> TableOf(GpImage* picture) {
    INT size = 0;
    if (GdipGetImagePaletteSize(picture, &size) != Ok || size <= 0) return {};
    // The size counts bytes, covering the palette's header as well as its entries.
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(buffer.data());
    if (GdipGetImagePalette(picture, palette, size) != Ok) return {};
    std::vector<std::uint32_t> table;
    // The mask drops the alpha byte: 0xFF102030 becomes 0x00102030.
    for (UINT i = 0; i < palette->Count; ++i) table.push_back(palette->Entries[i] & 0xFFFFFFu);
    return table;
}

// A BITMAPINFO with room for a full color table or the 16-bit masks.
struct DibInfo {
    BITMAPINFOHEADER header;
    // Must follow the header directly, because the structure is passed to GDI cast to a
    // BITMAPINFO.
    RGBQUAD colors[256];
};

// A positive height describes bottom-up rows, a negative one top-down rows. The table matters only
// at 8 bits a pixel or fewer.
DibInfo MakeDibInfo(int width, int height, PixelFormat format,
                    const std::vector<std::uint32_t>& table) {
    DibInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(GetPixelFormatSize(format));
    info.header.biCompression = BI_RGB;
    if (info.header.biBitCount <= 8) {
        info.header.biClrUsed = static_cast<DWORD>(std::min<size_t>(table.size(), 256));
        for (size_t i = 0; i < info.header.biClrUsed; ++i) {
            // RGBQUAD starts with blue, so 0x00102030 gives blue 0x30, green 0x20 and red 0x10.
            info.colors[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                                     static_cast<BYTE>(table[i] >> 16), 0};
        }
    } else if (info.header.biBitCount == 16) {
        // With BI_RGB, GDI would read 16-bit pixels as 5-5-5; the masks, stored where the colors
        // would be, let 5-6-5 through too.
        info.header.biCompression = BI_BITFIELDS;
        auto* masks = reinterpret_cast<DWORD*>(info.colors);
        const bool wideGreen = format == PixelFormat16bppRGB565;
        masks[0] = wideGreen ? 0xF800 : 0x7C00;
        masks[1] = wideGreen ? 0x07E0 : 0x03E0;
        masks[2] = 0x001F;
    }
    return info;
}

void StretchOnto(HDC canvas, const RECT& target, HDC source, int width, int height) {
    // This mode drops surplus pixels instead of combining them. It is a setting of the destination
    // DC, so it has to be made before the stretch.
    SetStretchBltMode(canvas, COLORONCOLOR);
    StretchBlt(canvas, target.left, target.top, target.right - target.left,
               target.bottom - target.top, source, 0, 0, width, height, SRCCOPY);
}

}  // namespace

bool SampleThroughGdiPlus(const char* path, const char* output, int size, GdiPlusDrawing drawing,
                          StageClock& clock) {
    GdiPlusSession session;
    clock.Stage("start");
    UniqueGpImage picture = DecodeFile(path);
    if (!picture) return false;
    const PictureShape shape = ShapeOf(picture);
    const UINT width = shape.width, height = shape.height;
    PixelFormat format = shape.format;
    clock.Stage("decode");
    const GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    PixelRows rows;
    rows.width = static_cast<int>(width);
    rows.height = static_cast<int>(height);
    // A format such as 48 bits a pixel has no layout here, so GDI+ is asked for 32-bit pixels when
    // they are locked.
    if (!LayoutOf(format, &rows.layout)) {
        format = PixelFormat32bppARGB;
        rows.layout = PixelLayout::Bgrx32;
    }
    // The table has to be read now, since the copying ways release the picture before drawing.
    if (IsIndexedPixelFormat(format)) rows.table = TableOf(picture.Get());
    const RECT target = FitOnCanvas(rows.width, rows.height, size, size);

    // The pixels in a DIB section of our own, as a picture class that keeps
    // its pixels in one would hold them.
    UniqueGdiObject dib;
    if (drawing == GdiPlusDrawing::DibCopy || drawing == GdiPlusDrawing::DibCopy24) {
        // Changed before the header is built and the pixels are locked, so that both use 24 bits.
        if (drawing == GdiPlusDrawing::DibCopy24) format = PixelFormat24bppRGB;
        DibInfo info = MakeDibInfo(rows.width, rows.height, format, rows.table);
        void* pixels = nullptr;
        dib.Reset(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &pixels, nullptr, 0));
        if (!dib) return false;
        // Rounds the bits of a row up to whole 32-bit units: 101 pixels at 24 bits are 2424 bits,
        // thus 76 units or 304 bytes.
        const int stride = ((rows.width * info.header.biBitCount + 31) / 32) * 4;
        BitmapData buffer{};
        buffer.Width = width;
        buffer.Height = height;
        buffer.PixelFormat = format;
        buffer.Stride = -stride;  // bottom-up rows: start at the top one
        buffer.Scan0 = static_cast<BYTE*>(pixels) + static_cast<size_t>(height - 1) * stride;
        // The lock is a temporary that ends with this condition, before the picture it belongs to
        // is released.
        if (LockedPixels(AsBitmap(picture), whole, buffer).Status() != Ok) return false;
        // Leaves the copy as the one set of pixels in use, and makes the locking step below pass
        // over this case.
        picture.Reset();
        clock.Stage("copy");
    }
    // Declared outside the block so that the lock lasts through the drawing, and after the picture
    // so that it is destroyed first.
    std::optional<LockedPixels> locked;
    if (picture) {
        locked.emplace(AsBitmap(picture), whole, format);
        if (locked->Status() != Ok) return false;
        rows.row = [&](int y) { return locked->Row(y); };
        clock.Stage("lock");
    }

    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    if (dib) {
        UniqueMemoryDc source(CreateCompatibleDC(nullptr));
        // Declared after the source DC, so it is destroyed before that DC is.
        SelectedObject selected(source.Get(), dib.Get());
        StretchOnto(canvas.Dc(), target, source.Get(), rows.width, rows.height);
    } else if (drawing == GdiPlusDrawing::StretchDibits) {
        // Without a DIB section the picture was never released, so the lock is held here. The
        // height is negated because the rows are handed over from the top one down.
        DibInfo info = MakeDibInfo(rows.width, -rows.height, format, rows.table);
        SetStretchBltMode(canvas.Dc(), COLORONCOLOR);
        StretchDIBits(canvas.Dc(), target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, 0, rows.width, rows.height, locked->Row(0),
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    } else {
        canvas.Sample(rows, target);
    }
    return canvas.Finish(output, clock);
}
