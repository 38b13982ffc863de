/*
 * Makes a thumbnail from the first frame of a picture decoded through WIC, timing the stages. The
 * frame is read in its stored format where the sampling can take it, otherwise through a 32-bit
 * converter. The reading mode decides where the row callback gets its bytes: a copy of the whole
 * picture, one call per row, or rows fetched beforehand in tile order. The canvas is then sampled
 * through that callback, so the buffers behind it must live until sampling ends.
 */
#include "bench/probe/WicSampling.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"
#include "windows/ComPtr.h"

namespace {

// COM for one scope.
class ComSession {
public:
    // S_FALSE, for COM already started on this thread, counts as success too and needs its own
    // CoUninitialize; a failed start must not be balanced by one.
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

struct NativeFormat {
    PixelLayout layout;
    int bits;
    bool redFirst;  // stored red, green, blue: turned around before sampling
};

// The decoder formats our sampling reads without a converter in between.
bool NativeFormatOf(const WICPixelFormatGUID& format, NativeFormat* native) {
    // Grey passes as 8-bit indexed because TableOf supplies a grey ramp for it.
    const std::pair<const GUID*, NativeFormat> known[] = {
        {&GUID_WICPixelFormatBlackWhite, {PixelLayout::Indexed1, 1, false}},
        {&GUID_WICPixelFormat1bppIndexed, {PixelLayout::Indexed1, 1, false}},
        {&GUID_WICPixelFormat4bppIndexed, {PixelLayout::Indexed4, 4, false}},
        {&GUID_WICPixelFormat8bppIndexed, {PixelLayout::Indexed8, 8, false}},
        {&GUID_WICPixelFormat8bppGray, {PixelLayout::Indexed8, 8, false}},
        {&GUID_WICPixelFormat24bppBGR, {PixelLayout::Bgr24, 24, false}},
        {&GUID_WICPixelFormat24bppRGB, {PixelLayout::Bgr24, 24, true}},
        {&GUID_WICPixelFormat32bppBGR, {PixelLayout::Bgrx32, 32, false}},
        {&GUID_WICPixelFormat32bppBGRA, {PixelLayout::Bgrx32, 32, false}},
    };
    for (const auto& k : known) {
        if (IsEqualGUID(format, *k.first)) {
            *native = k.second;
            return true;
        }
    }
    return false;
}

// The color table (0x00RRGGBB) of an indexed, black-and-white or grey frame.
std::vector<std::uint32_t> TableOf(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                                   const WICPixelFormatGUID& format) {
    std::vector<std::uint32_t> table;
    if (IsEqualGUID(format, GUID_WICPixelFormatBlackWhite)) return {0x000000, 0xFFFFFF};
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) {
        // Entry v repeats v in all three colors, so grey 128 becomes 0x808080.
        for (std::uint32_t v = 0; v < 256; ++v) table.push_back(v << 16 | v << 8 | v);
        return table;
    }
    ComPtr<IWICPalette> palette;
    UINT count = 0;
    if (FAILED(factory->CreatePalette(palette.Put())) ||
        FAILED(frame->CopyPalette(palette.Get())) || FAILED(palette.Get()->GetColorCount(&count))) {
        return table;
    }
    std::vector<WICColor> colors(count);
    palette.Get()->GetColors(count, colors.data(), &count);
    // WICColor carries alpha in its top byte; the mask turns 0xFF102030 into 0x102030.
    for (const WICColor c : colors) table.push_back(c & 0xFFFFFFu);
    return table;
}

// A TIFF tag of the frame, or `otherwise` when the frame has none.
UINT TiffTag(IWICBitmapFrameDecode* frame, const wchar_t* query, UINT otherwise) {
    ComPtr<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(reader.Put()))) return otherwise;
    PROPVARIANT value;
    // Starting from an empty value lets PropVariantClear run even when the query finds nothing.
    PropVariantInit(&value);
    UINT result = otherwise;
    if (SUCCEEDED(reader.Get()->GetMetadataByName(query, &value))) {
        // The number may be stored in 16 or 32 bits; a value of another type leaves `otherwise` in
        // place.
        if (value.vt == VT_UI2) result = value.uiVal;
        if (value.vt == VT_UI4) result = value.ulVal;
    }
    PropVariantClear(&value);
    return result;
}

// Fetches the wanted rows (ascending) band of tiles by band of tiles, so that
// a decoder keeping one tile at hand decodes each tile once.
bool FetchRowsByTiles(IWICBitmapSource* source, UINT width, UINT stride, int bits, UINT tileWidth,
                      UINT tileHeight, const std::vector<int>& wanted,
                      std::map<int, std::vector<BYTE>>* rows) {
    for (size_t first = 0; first < wanted.size();) {
        // With tiles 64 high, wanted rows 10, 50 and 70 fall in bands 0, 0 and 1. Ascending order
        // keeps the rows of a band adjacent, so one scan finds its end.
        const UINT band = static_cast<UINT>(wanted[first]) / tileHeight;
        size_t end = first;
        while (end < wanted.size() && static_cast<UINT>(wanted[end]) / tileHeight == band) ++end;
        for (size_t i = first; i < end; ++i) (*rows)[wanted[i]].resize(stride);
        for (UINT x = 0; x < width; x += tileWidth) {
            const UINT span = std::min(tileWidth, width - x);
            // The tile's place in the row in bytes, which needs x to fall on a byte boundary: at 1
            // bit a pixel, x 16 gives 2.
            const UINT offset = x * static_cast<UINT>(bits) / 8;
            for (size_t i = first; i < end; ++i) {
                const WICRect part{static_cast<INT>(x), wanted[i], static_cast<INT>(span), 1};
                // The buffer begins `offset` bytes into the row, so the size passed shrinks by as
                // much to keep the copy inside it.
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

// For 3-byte pixels only. A second call on the same row undoes the first, so each copy of a row
// must be swapped just once.
void SwapRedAndBlue(BYTE* row, UINT width) {
    for (UINT x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
}

}  // namespace

bool SampleThroughWic(const char* path, const char* output, int size, WicReading reading,
                      StageClock& clock) {
    // Declared first so that it is destroyed last: the COM pointers below must be released before
    // CoUninitialize.
    ComSession com;
    GdiPlusSession session;  // for the JPEG encoder
    if (!com.Started() || !session.Started()) return false;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, PutVoid(factory)))) {
        return false;
    }
    clock.Stage("start");

    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(factory.Get()->CreateDecoderFromFilename(
            WidePath(path).c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
            decoder.Put())) ||
        FAILED(decoder.Get()->GetFrame(0, frame.Put()))) {
        return false;
    }
    UINT width = 0, height = 0;
    frame.Get()->GetSize(&width, &height);
    WICPixelFormatGUID format;
    frame.Get()->GetPixelFormat(&format);

    PixelRows rows;
    rows.width = static_cast<int>(width);
    rows.height = static_cast<int>(height);
    // NativeFormatOf leaves this untouched for an unknown format, so these values then describe
    // the converter's 32-bit output.
    NativeFormat native{PixelLayout::Bgrx32, 32, false};
    IWICBitmapSource* source = frame.Get();
    // Owns the converter that `source` may point to, so it has to outlive the branch that creates
    // it.
    ComPtr<IWICBitmapSource> converted;
    if (NativeFormatOf(format, &native)) {
        if (native.bits <= 8) rows.table = TableOf(factory.Get(), frame.Get(), format);
    } else {
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(),
                                          converted.Put()))) {
            return false;
        }
        source = converted.Get();
    }
    rows.layout = native.layout;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which rounds up to
    // 16 bytes.
    const UINT stride = ((width * static_cast<UINT>(native.bits) + 31) / 32) * 4;
    clock.Stage("open");

    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    const RECT target = FitOnCanvas(rows.width, rows.height, size, size);
    clock.Stage("canvas");

    // The row callbacks capture these by reference, so they stand outside the branches and last
    // until canvas.Sample returns.
    std::vector<BYTE> pixels;
    std::vector<BYTE> line(stride);
    std::map<int, std::vector<BYTE>> fetched;
    if (reading == WicReading::Whole) {
        pixels.resize(static_cast<size_t>(stride) * height);
        const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        if (FAILED(source->CopyPixels(&whole, stride, static_cast<UINT>(pixels.size()),
                                      pixels.data()))) {
            return false;
        }
        rows.row = [&](int y) {
            const BYTE* row = pixels.data() + static_cast<size_t>(y) * stride;
            if (!native.redFirst) return row;
            // Swapped in a copy, since a source row asked for twice would be turned back if
            // `pixels` itself were changed. The copy holds only until the next call.
            line.assign(row, row + stride);
            SwapRedAndBlue(line.data(), width);
            return static_cast<const BYTE*>(line.data());
        };
        clock.Stage("decode");
    } else if (reading == WicReading::Rows) {
        // Nothing is decoded yet: the copies run while the canvas samples, so their time falls
        // into the next stage recorded after that, not into a "decode" stage.
        rows.row = [&](int y) {
            const WICRect part{0, y, static_cast<INT>(width), 1};
            source->CopyPixels(&part, stride, stride, line.data());
            if (native.redFirst) SwapRedAndBlue(line.data(), width);
            return static_cast<const BYTE*>(line.data());
        };
    } else {
        // Tiles are TileWidth x TileLength; strips are the width x RowsPerStrip.
        // Other formats have neither (and reading their metadata can cost more
        // than the rows): there each row is fetched alone.
        GUID container = GUID_NULL;
        decoder.Get()->GetContainerFormat(&container);
        const bool tiff = IsEqualGUID(container, GUID_ContainerFormatTiff);
        const UINT tileWidth = tiff ? TiffTag(frame.Get(), L"/ifd/{ushort=322}", width) : width;
        // The tile height is tried first, then the strip height; a TIFF with neither tag is
        // treated as one strip as high as the picture.
        const UINT tileHeight =
            tiff ? TiffTag(frame.Get(), L"/ifd/{ushort=323}",
                           TiffTag(frame.Get(), L"/ifd/{ushort=278}", std::max(height, 1u)))
                 : 1;
        std::vector<int> wanted = SampledRows(rows.height, target, canvas.Bits());
        // An enlarged picture repeats source rows, and the repeats are adjacent, so this leaves
        // each row to be fetched once.
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        // The lower limits matter for zero tags: a tile width of 0 would never advance x, and a
        // height of 0 would divide by zero.
        if (!FetchRowsByTiles(source, width, stride, native.bits, std::max(tileWidth, 16u),
                              std::max(tileHeight, 1u), wanted, &fetched)) {
            return false;
        }
        // Done here, once per stored row, because the callback may be asked for the same row
        // several times.
        if (native.redFirst) {
            for (auto& row : fetched) SwapRedAndBlue(row.second.data(), width);
        }
        // Relies on y being one of the wanted rows; for another, the map would add an empty row.
        rows.row = [&](int y) { return static_cast<const BYTE*>(fetched[y].data()); };
        clock.Stage("decode");
    }
    canvas.Sample(rows, target);
    return canvas.Finish(output, clock);
}
