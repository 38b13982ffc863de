#include "bench/probe/WicSampling.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"

namespace {

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// COM for one scope.
class ComSession {
public:
    ComSession() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComSession() {
        if (started_) CoUninitialize();
    }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
    bool Started() const { return started_; }

private:
    bool started_;
};

// The layouts our sampling reads without a converter in between.
bool NativeLayout(const WICPixelFormatGUID& format, PixelLayout* layout, int* bits) {
    struct Known {
        const GUID* format;
        PixelLayout layout;
        int bits;
    };
    static const Known known[] = {
        {&GUID_WICPixelFormatBlackWhite, PixelLayout::Indexed1, 1},
        {&GUID_WICPixelFormat1bppIndexed, PixelLayout::Indexed1, 1},
        {&GUID_WICPixelFormat4bppIndexed, PixelLayout::Indexed4, 4},
        {&GUID_WICPixelFormat8bppIndexed, PixelLayout::Indexed8, 8},
        {&GUID_WICPixelFormat8bppGray, PixelLayout::Indexed8, 8},
        {&GUID_WICPixelFormat24bppBGR, PixelLayout::Bgr24, 24},
        {&GUID_WICPixelFormat24bppRGB, PixelLayout::Rgb24, 24},
        {&GUID_WICPixelFormat32bppBGR, PixelLayout::Bgrx32, 32},
        {&GUID_WICPixelFormat32bppBGRA, PixelLayout::Bgrx32, 32},
    };
    for (const Known& k : known) {
        if (IsEqualGUID(format, *k.format)) {
            *layout = k.layout;
            *bits = k.bits;
            return true;
        }
    }
    return false;
}

std::vector<RGBQUAD> PaletteOf(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                               const WICPixelFormatGUID& format) {
    std::vector<RGBQUAD> entries;
    if (IsEqualGUID(format, GUID_WICPixelFormatBlackWhite)) {
        return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    }
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) {
        for (int i = 0; i < 256; ++i) {
            const BYTE v = static_cast<BYTE>(i);
            entries.push_back(RGBQUAD{v, v, v, 0});
        }
        return entries;
    }
    IWICPalette* rawPalette = nullptr;
    if (FAILED(factory->CreatePalette(&rawPalette))) return entries;
    ComPtr<IWICPalette> palette(rawPalette);
    UINT count = 0;
    if (FAILED(frame->CopyPalette(palette.get())) || FAILED(palette->GetColorCount(&count))) {
        return entries;
    }
    std::vector<WICColor> colours(count);
    palette->GetColors(count, colours.data(), &count);
    for (const WICColor c : colours) {
        entries.push_back(
            RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
    }
    return entries;
}

// A TIFF tag of the frame, or `otherwise` when the frame has none.
UINT TiffTag(IWICBitmapFrameDecode* frame, const wchar_t* query, UINT otherwise) {
    IWICMetadataQueryReader* rawReader = nullptr;
    if (FAILED(frame->GetMetadataQueryReader(&rawReader))) return otherwise;
    ComPtr<IWICMetadataQueryReader> reader(rawReader);
    PROPVARIANT value;
    PropVariantInit(&value);
    UINT result = otherwise;
    if (SUCCEEDED(reader->GetMetadataByName(query, &value))) {
        if (value.vt == VT_UI2) result = value.uiVal;
        if (value.vt == VT_UI4) result = value.ulVal;
    }
    PropVariantClear(&value);
    return result;
}

// Fetches `wanted` (ascending source rows) band of tiles by band of tiles, so
// that a decoder keeping one tile at hand decodes each tile once.
bool FetchRowsByTiles(IWICBitmapSource* source, UINT width, UINT stride, int bits, UINT tileWidth,
                      UINT tileHeight, const std::vector<int>& wanted,
                      std::map<int, std::vector<BYTE>>* rows) {
    for (size_t first = 0; first < wanted.size();) {
        const int band = wanted[first] / static_cast<int>(tileHeight);
        size_t end = first;
        while (end < wanted.size() && wanted[end] / static_cast<int>(tileHeight) == band) ++end;
        for (size_t i = first; i < end; ++i) (*rows)[wanted[i]].resize(stride);
        for (UINT x = 0; x < width; x += tileWidth) {
            const UINT span = std::min(tileWidth, width - x);
            const UINT offset = x * static_cast<UINT>(bits) / 8;
            for (size_t i = first; i < end; ++i) {
                const WICRect part{static_cast<INT>(x), wanted[i], static_cast<INT>(span), 1};
                if (FAILED(source->CopyPixels(&part, stride, stride - offset,
                                              (*rows)[wanted[i]].data() + offset))) {
                    return false;
                }
            }
        }
        first = end;
    }
    return true;
}

}  // namespace

bool SampleThroughWic(const char* path, const char* output, int size, WicReading reading,
                      StageClock& clock) {
    ComSession com;
    GdiPlusSession session;  // for the JPEG encoder
    if (!com.Started() || !session.Started()) return false;
    IWICImagingFactory* rawFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&rawFactory)))) {
        return false;
    }
    ComPtr<IWICImagingFactory> factory(rawFactory);
    clock.Stage("start");

    IWICBitmapDecoder* rawDecoder = nullptr;
    if (FAILED(factory->CreateDecoderFromFilename(WidePath(path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &rawDecoder))) {
        return false;
    }
    ComPtr<IWICBitmapDecoder> decoder(rawDecoder);
    IWICBitmapFrameDecode* rawFrame = nullptr;
    if (FAILED(decoder->GetFrame(0, &rawFrame))) return false;
    ComPtr<IWICBitmapFrameDecode> frame(rawFrame);
    UINT width = 0, height = 0;
    frame->GetSize(&width, &height);
    WICPixelFormatGUID format;
    frame->GetPixelFormat(&format);

    PixelRows rows;
    rows.width = static_cast<int>(width);
    rows.height = static_cast<int>(height);
    int bits = 32;
    IWICBitmapSource* source = frame.get();
    ComPtr<IWICBitmapSource> converted;
    if (NativeLayout(format, &rows.layout, &bits)) {
        if (bits <= 8) rows.palette = PaletteOf(factory.get(), frame.get(), format);
    } else {
        IWICBitmapSource* rawConverted = nullptr;
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(),
                                          &rawConverted))) {
            return false;
        }
        converted.reset(rawConverted);
        source = rawConverted;
        rows.layout = PixelLayout::Bgrx32;
    }
    const UINT stride = ((width * static_cast<UINT>(bits) + 31) / 32) * 4;

    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    const RECT target = FitOnCanvas(rows.width, rows.height, size, size);
    clock.Stage("canvas");

    std::vector<BYTE> pixels;
    std::map<int, std::vector<BYTE>> fetched;
    if (reading == WicReading::Whole) {
        pixels.resize(static_cast<size_t>(stride) * height);
        const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        if (FAILED(source->CopyPixels(&whole, stride, static_cast<UINT>(pixels.size()),
                                      pixels.data()))) {
            return false;
        }
        rows.row = [&](int y) { return pixels.data() + static_cast<size_t>(y) * stride; };
        clock.Stage("decode");
    } else if (reading == WicReading::Rows) {
        pixels.resize(stride);
        rows.row = [&](int y) {
            const WICRect line{0, y, static_cast<INT>(width), 1};
            source->CopyPixels(&line, stride, stride, pixels.data());
            return static_cast<const BYTE*>(pixels.data());
        };
    } else {
        // Tiles are TileWidth x TileLength; strips are the width x RowsPerStrip.
        const UINT tileWidth = TiffTag(frame.get(), L"/ifd/{ushort=322}", width);
        const UINT tileHeight =
            TiffTag(frame.get(), L"/ifd/{ushort=323}",
                    TiffTag(frame.get(), L"/ifd/{ushort=278}", std::max(height, 1u)));
        std::vector<int> wanted = SampledRows(rows.height, target, canvas.Bits());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (!FetchRowsByTiles(source, width, stride, bits, std::max(tileWidth, 16u),
                              std::max(tileHeight, 1u), wanted, &fetched)) {
            return false;
        }
        rows.row = [&](int y) { return static_cast<const BYTE*>(fetched[y].data()); };
        clock.Stage("decode");
    }
    GdiFlush();
    SampleNearest(rows, target, canvas.Bits());
    clock.Stage("draw");
    if (!canvas.SaveJpeg(output)) return false;
    clock.Stage("save");
    return true;
}
