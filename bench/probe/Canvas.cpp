/*
 * Keeps a white bottom-up bitmap that GDI draws on through the DC and that sampling and saving
 * reach directly through bits_. Create has to succeed first, then the drawing is done, then Finish
 * saves it. GDI may hold drawing calls back in a batch, so GdiFlush comes before the pixels are
 * touched directly.
 */
#include "bench/probe/Canvas.h"

#include <vector>

bool Canvas::Create(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc_.Reset(CreateCompatibleDC(nullptr));
    if (!bitmap_ || !dc_) return false;
    // Has to come before the fill: a new memory DC holds a 1 x 1 bitmap, which would take the
    // white instead.
    selected_ = std::make_unique<SelectedObject>(dc_.Get(), bitmap_.Get());
    // DIB rows are padded to a multiple of 4 bytes: a width of 81 needs 243 and gets 244.
    bits_ = CanvasBits{static_cast<BYTE*>(bits), width, height, (width * 3 + 3) & ~3};
    RECT whole{0, 0, width, height};
    FillRect(dc_.Get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return true;
}

void Canvas::Sample(const PixelRows& rows, const RECT& target) {
    GdiFlush();  // the white fill must have reached the bits
    SampleNearest(rows, target, bits_);
}

bool Canvas::Finish(const char* path, StageClock& clock) const {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    GdiFlush();
    clock.Stage("draw");
    CLSID encoder;
    if (!FindEncoder(L"image/jpeg", &encoder)) return false;
    // The rows are stored bottom-up: hand the encoder the top row and a negative stride.
    BYTE* top = bits_.bits + static_cast<size_t>(bits_.height - 1) * bits_.stride;
    GpBitmap* bitmap = nullptr;
    // GDI+ does not copy these pixels, so the DIB section must live until the save is done.
    GdipCreateBitmapFromScan0(bits_.width, bits_.height, -bits_.stride, PixelFormat24bppRGB, top,
                              &bitmap);
    const UniqueGpImage image(bitmap);
    const bool saved =
        image && GdipSaveImageToFile(image.Get(), WidePath(path).c_str(), &encoder, nullptr) == Ok;
    clock.Stage("save");
    return saved;
}

bool FindEncoder(const wchar_t* mimeType, CLSID* encoder) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    UINT count = 0, size = 0;
    // The size is in bytes and exceeds count times the structure, since the strings the entries
    // point to lie in the same buffer.
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, mimeType) == 0) {
            *encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}
