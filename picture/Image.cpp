#include "picture/Image.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "picture/EncoderChoice.h"
#include "picture/ImageEncoders.h"
#include "picture/ImagePlatform.h"
#include "picture/JpegClaim.h"
#include "windows/WideText.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// How a decoded format is held.
PixelFormat HeldFormat(PixelFormat decoded) {
    switch (decoded) {
        case PixelFormat1bppIndexed:
        case PixelFormat4bppIndexed:
        case PixelFormat8bppIndexed:
        case PixelFormat16bppRGB555:
        case PixelFormat16bppRGB565:
        case PixelFormat24bppRGB:
        case PixelFormat32bppRGB:
            return decoded;
        default:
            return (decoded & PixelFormatAlpha) != 0 ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    }
}

PixelLayout LayoutOf(PixelFormat held) {
    switch (held) {
        case PixelFormat1bppIndexed:
            return PixelLayout::Indexed1;
        case PixelFormat4bppIndexed:
            return PixelLayout::Indexed4;
        case PixelFormat8bppIndexed:
            return PixelLayout::Indexed8;
        case PixelFormat16bppRGB555:
            return PixelLayout::Rgb555;
        case PixelFormat16bppRGB565:
            return PixelLayout::Rgb565;
        case PixelFormat24bppRGB:
            return PixelLayout::Bgr24;
        default:
            return PixelLayout::Bgrx32;
    }
}

PixelFormat FormatOf(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Indexed1:
            return PixelFormat1bppIndexed;
        case PixelLayout::Indexed4:
            return PixelFormat4bppIndexed;
        case PixelLayout::Indexed8:
            return PixelFormat8bppIndexed;
        case PixelLayout::Rgb555:
            return PixelFormat16bppRGB555;
        case PixelLayout::Rgb565:
            return PixelFormat16bppRGB565;
        case PixelLayout::Bgr24:
            return PixelFormat24bppRGB;
        case PixelLayout::Bgrx32:
            return PixelFormat32bppRGB;
    }
    return PixelFormat32bppRGB;
}

// A failed decode leaves the thread's last-error code telling why; see Load.
void SetLastErrorFor(Status status) {
    if (status == Win32Error) return;  // the platform's failing system call left its code
    SetLastError(status == OutOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS);
}

std::wstring WidePath(const std::string& path) {
    return WideFromAnsi(path.c_str(), CP_ACP).value_or(std::wstring());
}

// The colour table with each entry's alpha dropped.
std::vector<std::uint32_t> ColourTableOf(GpImage* image) {
    INT bytes = 0;
    if (GdipGetImagePaletteSize(image, &bytes) != Ok ||
        bytes < static_cast<INT>(sizeof(ColorPalette))) {
        return {};
    }
    std::vector<BYTE> block(static_cast<std::size_t>(bytes));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    if (GdipGetImagePalette(image, palette, bytes) != Ok) return {};
    const UINT room = static_cast<UINT>((bytes - sizeof(ColorPalette)) / sizeof(ARGB)) + 1;
    const UINT count = std::min({palette->Count, room, 256u});
    std::vector<std::uint32_t> table(count);
    for (UINT i = 0; i < count; ++i) table[i] = palette->Entries[i] & 0x00FFFFFFu;
    return table;
}

bool SetColourTable(GpImage* image, const std::vector<std::uint32_t>& table) {
    std::vector<BYTE> block(sizeof(ColorPalette) + table.size() * sizeof(ARGB));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) palette->Entries[i] = 0xFF000000u | table[i];
    return GdipSetImagePalette(image, palette) == Ok;
}

// False for a JPEG whose data cannot hold the size it claims: some decoders
// would set aside memory for that size and fill it (see JpegClaim.h).
bool ClaimedSizeFits(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return true;
    const std::optional<JpegFrameSize> frame =
        ReadJpegFrameSize([file](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            OVERLAPPED at = {};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD read = 0;
            return ReadFile(file, buffer, static_cast<DWORD>(count), &read, &at) ? std::size_t{read}
                                                                                 : std::size_t{0};
        });
    return !frame || JpegCanHoldFrame(static_cast<std::uint64_t>(size.QuadPart), *frame);
}

struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

bool IsEmpty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

}  // namespace

CImage::CImage() { ImagePlatform::AddUser(); }

CImage::~CImage() {
    Destroy();
    ImagePlatform::RemoveUser();
}

void CImage::Destroy() {
    dcSelection_.reset();
    dc_.Reset();
    dcRequests_ = 0;
    decoded_.Reset();
    bmp_.reset();
    dib_.Reset();
    dibBits_ = nullptr;
    dibStride_ = 0;
    width_ = height_ = 0;
    alpha_ = false;
    colorTable_.clear();
}

HRESULT CImage::Load(const std::string& path) {
    Destroy();
    // The decoders say little about a file they cannot open; opening it here
    // first leaves the file system's own reason in the last-error code.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return E_FAIL;
    if (!ClaimedSizeFits(file.Get())) {
        SetLastError(ERROR_SUCCESS);
        return E_FAIL;
    }
    if (!ImagePlatform::Start()) return E_FAIL;

    try {
        if (HoldPlainBmp(file)) return S_OK;
        file.Reset();
        const std::wstring widePath = WidePath(path);
        GpBitmap* bitmap = nullptr;
        const Status status = GdipCreateBitmapFromFile(widePath.c_str(), &bitmap);
        UniqueGpImage decoded(bitmap);
        if (status != Ok || !decoded) {
            SetLastErrorFor(status);
            return E_FAIL;
        }
        ImageType type = ImageTypeUnknown;
        UINT width = 0;
        UINT height = 0;
        PixelFormat format = 0;
        if (GdipGetImageType(decoded.Get(), &type) != Ok || type != ImageTypeBitmap ||
            GdipGetImageWidth(decoded.Get(), &width) != Ok ||
            GdipGetImageHeight(decoded.Get(), &height) != Ok ||
            GdipGetImagePixelFormat(decoded.Get(), &format) != Ok || width == 0 || height == 0 ||
            width > INT_MAX || height > INT_MAX) {
            SetLastError(ERROR_SUCCESS);
            return E_FAIL;
        }
        const PixelFormat held = HeldFormat(format);
        std::vector<std::uint32_t> table;
        if (IsIndexedPixelFormat(held)) table = ColourTableOf(decoded.Get());

        // The pixels must be there to be read; for a decoder that works
        // lazily this is where the picture is decoded.
        {
            const LockedPixels firstRow(static_cast<GpBitmap*>(decoded.Get()),
                                        GpRect(0, 0, static_cast<INT>(width), 1), held);
            if (firstRow.Status() != Ok) {
                SetLastErrorFor(firstRow.Status());
                return E_OUTOFMEMORY;
            }
        }
        decoded_ = std::move(decoded);
        heldFormat_ = held;
        layout_ = LayoutOf(held);
        alpha_ = held == PixelFormat32bppARGB;
        colorTable_ = std::move(table);
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        return S_OK;
    } catch (const std::bad_alloc&) {
        Destroy();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return E_OUTOFMEMORY;
    }
}

// The layout, colour table and alpha flag are those the decoder gives for
// such a file: indexed at the same depth, 24-bit, and 32-bit without alpha.
bool CImage::HoldPlainBmp(UniqueFile& file) {
    std::unique_ptr<BmpFileReader> bmp = BmpFileReader::Open(file);
    if (!bmp) return false;
    const BmpRows& rows = bmp->Rows();
    layout_ = rows.layout;
    heldFormat_ = FormatOf(layout_);
    alpha_ = false;
    colorTable_ = bmp->ColourTable();
    width_ = rows.width;
    height_ = rows.height;
    bmp_ = std::move(bmp);
    return true;
}

bool CImage::Create(int width, int height, int bitsPerPixel) {
    Destroy();
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
    const PixelLayout layout = bitsPerPixel == 24 ? PixelLayout::Bgr24 : PixelLayout::Bgrx32;
    if (!AllocateDibSection(width, height, layout, {})) return false;
    width_ = width;
    height_ = height;
    layout_ = layout;
    return true;
}

bool CImage::AllocateDibSection(int width, int height, PixelLayout layout,
                                const std::vector<std::uint32_t>& table) {
    const std::int64_t stride = (std::int64_t{width} * BitsPerPixel(layout) + 31) / 32 * 4;
    if (stride * height > INT_MAX) return false;
    DibInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top-down, like the decoder's rows
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(BitsPerPixel(layout));
    info.header.biCompression = BI_RGB;
    if (layout == PixelLayout::Rgb565) {
        info.header.biCompression = BI_BITFIELDS;
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        memcpy(info.colours, masks, sizeof(masks));
    }
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
        info.colours[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                                  static_cast<BYTE>(table[i] >> 16), 0};
    }
    info.header.biClrUsed = static_cast<DWORD>(table.size());

    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                            DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return false;
    dib_ = std::move(bitmap);
    dibBits_ = static_cast<BYTE*>(bits);
    dibStride_ = static_cast<int>(stride);
    return true;
}

bool CImage::MakeDibSection() {
    if (dib_) return true;
    if (!decoded_ && !bmp_) return false;
    if (!AllocateDibSection(width_, height_, layout_, colorTable_)) return false;
    if (bmp_) {
        // The file's rows are padded as a DIB section's are.
        if (!bmp_->ReadAll(dibBits_)) {
            dib_.Reset();
            dibBits_ = nullptr;
            return false;
        }
        bmp_.reset();
        return true;
    }
    BitmapData buffer = {};
    buffer.Width = static_cast<UINT>(width_);
    buffer.Height = static_cast<UINT>(height_);
    buffer.Stride = dibStride_;
    buffer.PixelFormat = heldFormat_;
    buffer.Scan0 = dibBits_;
    const bool copied =
        LockedPixels(static_cast<GpBitmap*>(decoded_.Get()), GpRect(0, 0, width_, height_), buffer)
            .Status() == Ok;
    if (!copied) {
        dib_.Reset();
        dibBits_ = nullptr;
        return false;
    }
    decoded_.Reset();
    return true;
}

HDC CImage::GetDC() {
    if (IsNull()) return nullptr;
    if (dcRequests_ == 0) {
        if (!MakeDibSection()) return nullptr;
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!dc_) return nullptr;
        dcSelection_.emplace(dc_.Get(), dib_.Get());
    }
    ++dcRequests_;
    return dc_.Get();
}

void CImage::ReleaseDC() {
    if (dcRequests_ == 0 || --dcRequests_ > 0) return;
    dcSelection_.reset();
    dc_.Reset();
}

template <typename Visit>
bool CImage::VisitRow(int y, Visit visit) const {
    if (dib_) {
        visit(dibBits_ + static_cast<std::ptrdiff_t>(y) * dibStride_);
        return true;
    }
    if (bmp_) {
        std::vector<BYTE> row(bmp_->Rows().stride);
        if (!bmp_->ReadRow(y, row.data())) return false;
        visit(row.data());
        return true;
    }
    const LockedPixels row(static_cast<GpBitmap*>(decoded_.Get()), GpRect(0, y, width_, 1),
                           heldFormat_);
    if (row.Status() != Ok) return false;
    visit(row.Row(0));
    return true;
}

bool CImage::StretchBlt(HDC dc, const RECT& destination, const RECT& source, DWORD rop) {
    if (IsNull() || dc == nullptr) return false;
    if (IsEmpty(destination)) return true;
    if (SampleDirectly(dc, destination, source)) return DrawSampled(dc, destination, source, rop);
    return DrawThroughGdi(dc, destination, source, rop);
}

// The direct way covers nearest-pixel sampling of an upright source
// rectangle inside the picture onto a DC without scaling of its own;
// everything else is left to GDI.
bool CImage::SampleDirectly(HDC dc, const RECT& destination, const RECT& source) const {
    return GetStretchBltMode(dc) == COLORONCOLOR && GetMapMode(dc) == MM_TEXT &&
           GetGraphicsMode(dc) == GM_COMPATIBLE && destination.right > destination.left &&
           destination.bottom > destination.top && source.left >= 0 && source.top >= 0 &&
           source.right > source.left && source.bottom > source.top && source.right <= width_ &&
           source.bottom <= height_;
}

bool CImage::DrawSampled(HDC dc, const RECT& destination, const RECT& source, DWORD rop) const {
    RECT clip;
    const int clipKind = GetClipBox(dc, &clip);
    if (clipKind == ERROR) return false;
    RECT visible;
    if (clipKind == NULLREGION || !IntersectRect(&visible, &destination, &clip)) return true;

    const std::vector<int> columns =
        NearestSourcePixels(destination.left, destination.right - destination.left, source.left,
                            source.right - source.left, visible.left, visible.right);
    const std::vector<int> rows =
        NearestSourcePixels(destination.top, destination.bottom - destination.top, source.top,
                            source.bottom - source.top, visible.top, visible.bottom);
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);

    if (dib_) GdiFlush();  // drawing on our own DC must have reached the bits
    for (int j = 0; j < height; ++j) {
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(j) * width;
        if (j > 0 && rows[j] == rows[j - 1]) {
            std::copy(out - width, out, out);
            continue;
        }
        const bool read = VisitRow(
            rows[j], [&](const BYTE* row) { SampleRow(layout_, row, colorTable_, columns, out); });
        if (!read) return false;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(dc, visible.left, visible.top, width, height, 0, 0, width, height,
                         pixels.data(), &info, DIB_RGB_COLORS, rop) != 0;
}

bool CImage::DrawThroughGdi(HDC dc, const RECT& destination, const RECT& source, DWORD rop) {
    if (!MakeDibSection()) return false;
    UniqueMemoryDc ownDc;
    std::optional<SelectedObject> selection;
    HDC sourceDc = dc_.Get();
    if (sourceDc == nullptr) {
        ownDc.Reset(CreateCompatibleDC(nullptr));
        if (!ownDc) return false;
        selection.emplace(ownDc.Get(), dib_.Get());
        sourceDc = ownDc.Get();
    }
    return ::StretchBlt(dc, destination.left, destination.top, destination.right - destination.left,
                        destination.bottom - destination.top, sourceDc, source.left, source.top,
                        source.right - source.left, source.bottom - source.top, rop) != FALSE;
}

HRESULT CImage::Save(const std::string& path, const GUID& fileType) const {
    if (!ImagePlatform::Start() || IsNull()) return E_FAIL;
    try {
        const std::optional<std::vector<ImageEncoder>> encoders = ListImageEncoders();
        if (!encoders) return E_FAIL;
        std::optional<std::size_t> chosen;
        if (IsEqualGUID(fileType, GUID_NULL)) {
            std::vector<std::string> patterns;
            for (const ImageEncoder& encoder : *encoders)
                patterns.push_back(encoder.filenamePatterns);
            chosen = FindEncoderForExtension(PathFindExtensionA(path.c_str()), patterns);
        } else {
            for (std::size_t i = 0; i < encoders->size() && !chosen; ++i) {
                if (IsEqualGUID((*encoders)[i].format, fileType)) chosen = i;
            }
        }
        if (!chosen) return E_FAIL;
        const std::wstring widePath = WidePath(path);
        if (widePath.empty()) return E_FAIL;

        GpImage* image = decoded_.Get();
        UniqueGpImage wrapped;
        std::vector<BYTE> bmpRows;
        if (image == nullptr) {
            GdiFlush();  // drawing must have reached the bits
            BYTE* bits = dibBits_;
            int stride = dibStride_;
            if (bmp_) {
                stride = static_cast<int>(bmp_->Rows().stride);
                bmpRows.resize(static_cast<std::size_t>(stride) * height_);
                if (!bmp_->ReadAll(bmpRows.data())) return E_FAIL;
                bits = bmpRows.data();
            }
            GpBitmap* bitmap = nullptr;
            if (GdipCreateBitmapFromScan0(width_, height_, stride, FormatOf(layout_), bits,
                                          &bitmap) != Ok) {
                return E_FAIL;
            }
            wrapped.Reset(bitmap);
            image = bitmap;
            if (!colorTable_.empty() && !SetColourTable(image, colorTable_)) return E_FAIL;
        }
        const CLSID& encoder = (*encoders)[*chosen].clsid;
        return GdipSaveImageToFile(image, widePath.c_str(), &encoder, nullptr) == Ok ? S_OK
                                                                                     : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
