/*
 * Puts a source picture on a thumbnail canvas, either by reading the file through the fast path or
 * by stretch-copying a loaded CImage into a temporary GDI bitmap. Both place the picture with
 * FitArea, so equal source dimensions land in the same rectangle. The failures checked here, and
 * running out of memory, come back as an empty optional.
 */
#include "thumbnail/ThumbnailCanvas.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "picture/FileByteSource.h"
#include "picture/Image.h"
#include "picture/JpegClaim.h"
#include "windows/Win32Handles.h"

namespace {

CanvasArea FitArea(int sourceWidth, int sourceHeight, const ThumbnailSize& size) {
    const CanvasRect fit = FitPictureOnCanvas(sourceWidth, sourceHeight, size.width, size.height);
    return CanvasArea{fit.left, fit.top, fit.right, fit.bottom};
}

// False for a JPEG whose scans cannot hold the size it claims, by far (see
// JpegClaim.h); the picture object refuses it before any decoder sees it.
bool ClaimFits(ByteSource& file) {
    return JpegHoldsItsClaim(
        [&file](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            return file.ReadAt(offset, buffer, count);
        });
}

}  // namespace

// The length is needed first to bound the byte source, and the JPEG claim is checked before a
// canvas is allocated or a decoder runs. The returns before the drawing leave outcome untouched,
// so a caller that reads it must initialise it.
std::optional<Canvas> DrawStraightFromFile(HANDLE file, const ThumbnailSize& size,
                                           FastPathOutcome* outcome) {
    try {
        LARGE_INTEGER length;
        if (!GetFileSizeEx(file, &length)) return std::nullopt;
        FileByteSource raw(file, static_cast<std::uint64_t>(length.QuadPart));
        if (!ClaimFits(raw)) return std::nullopt;
        BufferedByteSource buffered(raw);
        Canvas canvas(size.width, size.height);
        const FastPathOutcome drawn = DrawThroughFastPath(
            buffered, canvas,
            [&size](int width, int height) { return FitArea(width, height, size); });
        // Stored before the result is tested, so the caller also learns of a picture that was
        // declined or failed.
        if (outcome != nullptr) *outcome = drawn;
        if (drawn.result != FastPathResult::Drawn) return std::nullopt;
        return canvas;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<Canvas> DrawThroughPicture(CImage& source, const ThumbnailSize& size) {
    try {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.width;
        // With the first bitmap row at the top, row y in memory matches canvas row y in the copy
        // loop below.
        info.bmiHeader.biHeight = -size.height;  // top-down, as the canvas
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const UniqueGdiObject bitmap(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        if (!bitmap || bits == nullptr || !dc) return std::nullopt;
        {
            const SelectedObject selected(dc.Get(), bitmap.Get());
            const RECT whole = {0, 0, size.width, size.height};
            // A new DIB section starts as zeros, which is black; without this fill the margins
            // around the fitted picture would stay black.
            FillRect(dc.Get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            const CanvasArea fit = FitArea(source.GetWidth(), source.GetHeight(), size);
            // This mode drops surplus source pixels instead of blending them, so source colors are
            // kept.
            SetStretchBltMode(dc.Get(), COLORONCOLOR);
            if (!source.StretchBlt(dc.Get(), RECT{fit.left, fit.top, fit.right, fit.bottom},
                                   RECT{0, 0, source.GetWidth(), source.GetHeight()}, SRCCOPY)) {
                return std::nullopt;
            }
            // GDI may batch drawing calls; they must be finished before the bitmap's memory is
            // read directly.
            GdiFlush();
        }
        Canvas canvas(size.width, size.height);
        // DIB rows are padded to a multiple of 4 bytes: a width of 50 has 150 pixel bytes and a
        // stride of 152. The copy takes only the 150 and leaves the padding behind.
        const std::size_t stride = (static_cast<std::size_t>(size.width) * 3 + 3) / 4 * 4;
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(canvas.Row(y), static_cast<const BYTE*>(bits) + stride * y,
                        static_cast<std::size_t>(size.width) * 3);
        }
        return canvas;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
