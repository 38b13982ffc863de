/*
 * Loads, creates, draws and saves a picture whose pixels sit in one variant, pixels_: a GDI+
 * bitmap, a BMP reader on the open file, or a DIB section. Load weighs the file's claimed size,
 * then Decode either keeps a plain BMP as file rows or hands the path to GDI+. StretchBlt samples
 * rows through VisitRow where it can; GetDC and the GDI route first call MakeDibSection, which
 * replaces the loaded form for good. The layout, color table and sizes describe whichever form is
 * held, so they change together with it.
 */
#include "picture/Image.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "picture/ClaimedSize.h"
#include "picture/EncoderChoice.h"
#include "picture/ImageEncoders.h"
#include "picture/ImagePlatform.h"
#include "picture/JpegClaim.h"
#include "picture/PixelFormats.h"
#include "windows/ReadAt.h"
#include "windows/WideText.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Why a decode failed, as Load reports it.
DWORD CauseOf(Status status) {
    // Read at once, before another system call can overwrite the thread's last error.
    if (status == Win32Error) return GetLastError();  // the platform's failing system call
    return status == OutOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS;
}

std::wstring WidePath(const std::string& path) {
    return WideFromAnsi(path.c_str(), CP_ACP).value_or(std::wstring());
}

// False for a BMP or JPEG whose data cannot hold the size it claims, by
// far: some decoders set aside memory for the claim and fill what the data
// do not cover (see BmpFile.h and JpegClaim.h).
ReadAtFn ReaderOf(HANDLE file) {
    // The handle is captured, not owned: the reader works only while the file stays open.
    return [file](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
        return static_cast<std::size_t>(ReadAt(file, offset, buffer, count));
    };
}

bool ClaimedSizeFits(HANDLE file) {
    LARGE_INTEGER size;
    // A file whose size cannot be had is let through, and the decoding decides.
    if (!GetFileSizeEx(file, &size)) return true;
    const ReadAtFn readAt = ReaderOf(file);
    std::uint8_t headers[kBmpHeadersSize];
    const std::size_t count = readAt(0, headers, sizeof headers);
    if (WeighBmpClaim(headers, count, static_cast<std::uint64_t>(size.QuadPart)) ==
        BmpClaim::FarTooLarge) {
        return false;
    }
    return JpegHoldsItsClaim(readAt);
}

// BITMAPINFO declares room for one color only; this has room for 256, or for the three masks of a
// BI_BITFIELDS bitmap.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// Only equal edges count as empty. A rectangle with right < left is a mirrored one and still gets
// drawn.
bool IsEmpty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

}  // namespace

CImage::CImage() { ImagePlatform::AddUser(); }

CImage::~CImage() {
    // The GDI+ bitmap must go before RemoveUser, which may shut the platform down.
    Destroy();
    ImagePlatform::RemoveUser();
}

void CImage::Destroy() {
    // The order matters: the selection ends before its DC goes, and both before the bitmap, since
    // GDI does not delete a bitmap that is still selected into a DC.
    dcSelection_.reset();
    dc_.Reset();
    dcRequests_ = 0;
    pixels_ = std::monostate();
    width_ = height_ = 0;
    alpha_ = false;
    colorTable_.clear();
}

UniqueFile OpenPictureFile(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file && GetFileType(file.Get()) != FILE_TYPE_DISK) {
        // A device (COM1, NUL, CON.png) or a pipe is no picture file, and a
        // read from it may wait for ever.
        file.Reset();
        // Set after the handle is closed, so that closing it cannot replace the code the caller
        // reads.
        SetLastError(ERROR_INVALID_NAME);
    }
    return file;
}

HRESULT CImage::Load(const std::string& path, DWORD* cause) {
    Destroy();
    // The decoders say little about a file they cannot open; opening it here
    // first keeps the file system's own reason.
    UniqueFile file = OpenPictureFile(path);
    if (!file) {
        if (cause != nullptr) *cause = GetLastError();
        return E_FAIL;
    }
    return Load(path, std::move(file), cause);
}

HRESULT CImage::Load(const std::string& path, UniqueFile file, DWORD* cause) {
    DWORD why = ERROR_SUCCESS;
    Destroy();
    HRESULT result = E_FAIL;
    // Weighed before the platform starts, so a refused file costs only a few reads; the cause
    // stays 0.
    if (!ClaimedSizeFits(file.Get())) {
        why = ERROR_SUCCESS;
    } else if (!ImagePlatform::Start()) {
        why = GetLastError();
    } else {
        result = Decode(path, file, why);
    }
    // Only a failure writes *cause; after a success the caller's value is untouched.
    if (FAILED(result) && cause != nullptr) *cause = why;
    return result;
}

HRESULT CImage::Decode(const std::string& path, UniqueFile& file, DWORD& cause) {
    try {
        // A plain BMP needs no platform decoder. When this returns false, file must still hold the
        // handle, because the next check reads through it.
        if (HoldPlainBmp(file)) return S_OK;
        // Refused before the platform sets the memory aside and fills it
        // for minutes.
        if (!PlatformCanHold(ReaderOf(file.Get()))) {
            cause = ERROR_NOT_ENOUGH_MEMORY;
            return E_OUTOFMEMORY;
        }
        file.Reset();
        const std::wstring widePath = WidePath(path);
        GpBitmap* bitmap = nullptr;
        const Status status = GdipCreateBitmapFromFile(widePath.c_str(), &bitmap);
        // Owned before the status is looked at, so each return below frees a bitmap that was made.
        UniqueGpImage decoded(bitmap);
        if (status != Ok || !decoded) {
            cause = CauseOf(status);
            return E_FAIL;
        }
        ImageType type = ImageTypeUnknown;
        UINT width = 0;
        UINT height = 0;
        PixelFormat format = 0;
        // The sizes are kept as int, hence the INT_MAX limit, and a width of 0 would make the
        // object look empty to IsNull.
        if (GdipGetImageType(decoded.Get(), &type) != Ok || type != ImageTypeBitmap ||
            GdipGetImageWidth(decoded.Get(), &width) != Ok ||
            GdipGetImageHeight(decoded.Get(), &height) != Ok ||
            GdipGetImagePixelFormat(decoded.Get(), &format) != Ok || width == 0 || height == 0 ||
            width > INT_MAX || height > INT_MAX) {
            cause = ERROR_SUCCESS;
            return E_FAIL;
        }
        // Pixels are requested in held from here on, so GDI+ converts where it differs from the
        // file's format. The layout and alpha flag must be derived from held, not from format.
        const PixelFormat held = HeldFormat(format);
        std::vector<std::uint32_t> table;
        if (IsIndexedPixelFormat(held)) table = ReadColorTable(decoded.Get());

        // The pixels must be there to be read; for a decoder that works
        // lazily this is where the picture is decoded.
        {
            // One row is enough to force the decoding. The inner block ends the lock before the
            // bitmap is moved into pixels_.
            const LockedPixels firstRow(static_cast<GpBitmap*>(decoded.Get()),
                                        GpRect(0, 0, static_cast<INT>(width), 1), held);
            if (firstRow.Status() != Ok) {
                cause = CauseOf(firstRow.Status());
                return E_OUTOFMEMORY;
            }
        }
        // The members are set only after the last check, so a failure above leaves the object as
        // empty as Destroy made it.
        pixels_ = DecodedBitmap{std::move(decoded), held};
        layout_ = LayoutOfFormat(held);
        alpha_ = held == PixelFormat32bppARGB;
        colorTable_ = std::move(table);
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        return S_OK;
    } catch (const std::bad_alloc&) {
        // The exception may come halfway through HoldPlainBmp, with some members already set; this
        // restores the empty state.
        Destroy();
        cause = ERROR_NOT_ENOUGH_MEMORY;
        return E_OUTOFMEMORY;
    }
}

// The layout, color table and alpha flag are those the decoder gives for
// such a file: indexed at the same depth, 24-bit, and 32-bit without alpha.
bool CImage::HoldPlainBmp(UniqueFile& file) {
    BmpFileRows bmp = BmpFileReader::Open(file);
    if (!bmp) return false;
    // rows refers into the reader, so its values are copied before the reader moves into pixels_.
    const BmpRows& rows = bmp->Rows();
    layout_ = rows.layout;
    alpha_ = false;
    colorTable_ = bmp->ColorTable();
    width_ = rows.width;
    height_ = rows.height;
    pixels_ = std::move(bmp);
    return true;
}

bool CImage::Create(int width, int height, int bitsPerPixel) {
    Destroy();
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
    const PixelLayout layout = bitsPerPixel == 24 ? PixelLayout::Bgr24 : PixelLayout::Bgrx32;
    // GDI alone makes the bitmap, so creating a picture does not start the platform.
    std::optional<DibSection> dib = AllocateDibSection(width, height, layout, {});
    if (!dib) return false;
    pixels_ = std::move(*dib);
    width_ = width;
    height_ = height;
    layout_ = layout;
    return true;
}

std::optional<CImage::DibSection> CImage::AllocateDibSection(
    int width, int height, PixelLayout layout, const std::vector<std::uint32_t>& table) const {
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes. The 64-bit type keeps the bit count of a very wide row from overflowing.
    const std::int64_t stride = (std::int64_t{width} * BitsPerPixel(layout) + 31) / 32 * 4;
    // A picture of 30000 x 30000 at 32 bits would take 3,600,000,000 bytes, above INT_MAX, and
    // gets no DIB section.
    if (stride * height > INT_MAX) return std::nullopt;
    DibInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top-down, like the decoder's rows
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(BitsPerPixel(layout));
    info.header.biCompression = BI_RGB;
    // With BI_RGB, GDI reads 16-bit pixels as 5-5-5. The 5-6-5 layout needs explicit masks, which
    // stand where the colors otherwise start.
    if (layout == PixelLayout::Rgb565) {
        info.header.biCompression = BI_BITFIELDS;
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        memcpy(info.colors, masks, sizeof(masks));
    }
    // RGBQUAD begins with blue: an entry of 0x00FF8000 becomes blue 0x00, green 0x80, red 0xFF.
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
        info.colors[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                                 static_cast<BYTE>(table[i] >> 16), 0};
    }
    info.header.biClrUsed = static_cast<DWORD>(table.size());

    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                            DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return std::nullopt;
    // bits points into memory that belongs to the bitmap handle, so the two must stay together.
    return DibSection{std::move(bitmap), static_cast<BYTE*>(bits), static_cast<int>(stride)};
}

// Converts the held pixels once and returns the same section on later calls. pixels_ is replaced
// only after the copy succeeded, so a failure leaves the picture usable in its former form. The
// pointer leads into pixels_ and ends with it.
const CImage::DibSection* CImage::MakeDibSection() {
    if (const auto* dib = std::get_if<DibSection>(&pixels_)) return dib;
    if (std::holds_alternative<std::monostate>(pixels_)) return nullptr;
    std::optional<DibSection> dib = AllocateDibSection(width_, height_, layout_, colorTable_);
    if (!dib) return nullptr;
    if (const auto* bmp = std::get_if<BmpFileRows>(&pixels_)) {
        // The file's rows are padded as a DIB section's are.
        if (!(*bmp)->ReadAll(dib->bits)) return nullptr;
    } else {
        const DecodedBitmap& decoded = std::get<DecodedBitmap>(pixels_);
        // Describing our own buffer makes LockBits write the pixels straight into the section,
        // without a temporary copy. The lock ends with this block, before the decoder's bitmap is
        // let go.
        BitmapData buffer = {};
        buffer.Width = static_cast<UINT>(width_);
        buffer.Height = static_cast<UINT>(height_);
        buffer.Stride = dib->stride;
        buffer.PixelFormat = decoded.format;
        buffer.Scan0 = dib->bits;
        const LockedPixels copy(static_cast<GpBitmap*>(decoded.bitmap.Get()),
                                GpRect(0, 0, width_, height_), buffer);
        if (copy.Status() != Ok) return nullptr;
    }
    pixels_ = std::move(*dib);
    return &std::get<DibSection>(pixels_);
}

HDC CImage::GetDC() {
    if (IsNull()) return nullptr;
    // Only the first request builds the DC. A failure leaves the count at 0, so no ReleaseDC is
    // owed for it.
    if (dcRequests_ == 0) {
        const DibSection* dib = MakeDibSection();
        if (dib == nullptr) return nullptr;
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!dc_) return nullptr;
        dcSelection_.emplace(dc_.Get(), dib->bitmap.Get());
    }
    ++dcRequests_;
    return dc_.Get();
}

void CImage::ReleaseDC() {
    // A surplus call does nothing. After two requests the first release lowers the count to 1 and
    // keeps the DC; the second frees it. The picture stays a DIB section.
    if (dcRequests_ == 0 || --dcRequests_ > 0) return;
    dcSelection_.reset();
    dc_.Reset();
}

// Hands visit a pointer that is valid only during the call. The caller must have checked that the
// picture is not empty and that y lies inside it; nothing here does.
template <typename Visit>
bool CImage::VisitRow(int y, Visit visit) const {
    if (const auto* dib = std::get_if<DibSection>(&pixels_)) {
        visit(dib->bits + static_cast<std::ptrdiff_t>(y) * dib->stride);
        return true;
    }
    if (const auto* bmp = std::get_if<BmpFileRows>(&pixels_)) {
        std::vector<BYTE> row((*bmp)->Rows().stride);
        if (!(*bmp)->ReadRow(y, row.data())) return false;
        visit(row.data());
        return true;
    }
    const DecodedBitmap& decoded = std::get<DecodedBitmap>(pixels_);
    // The lock covers row y alone, so that row is Row(0) of the locked area.
    const LockedPixels row(static_cast<GpBitmap*>(decoded.bitmap.Get()), GpRect(0, y, width_, 1),
                           decoded.format);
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
    // Right and bottom edges are exclusive, so source.right may equal width_. These bounds are
    // what lets DrawSampled call VisitRow without checking again.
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
    // Nothing visible means nothing to draw, which counts as success.
    if (clipKind == NULLREGION || !IntersectRect(&visible, &destination, &clip)) return true;

    // The mapping uses the whole destination and only then keeps the visible part, so clipping
    // does not shift the sampling. Stretching 2 source columns over 4 gives 0, 0, 1, 1; with only
    // the right half visible, 1, 1 remains.
    const std::vector<int> columns =
        NearestSourcePixels(destination.left, destination.right - destination.left, source.left,
                            source.right - source.left, visible.left, visible.right);
    const std::vector<int> rows =
        NearestSourcePixels(destination.top, destination.bottom - destination.top, source.top,
                            source.bottom - source.top, visible.top, visible.bottom);
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);

    // Drawing on our own DC must have reached the bits.
    if (std::holds_alternative<DibSection>(pixels_)) GdiFlush();
    for (int j = 0; j < height; ++j) {
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(j) * width;
        // An enlarged picture repeats source rows. With rows 0, 0, 1, 1, output rows 1 and 3 are
        // copied from the row above, sparing another file read or lock.
        if (j > 0 && rows[j] == rows[j - 1]) {
            std::copy(out - width, out, out);
            continue;
        }
        const bool read = VisitRow(rows[j], [&](const BYTE* row) {
            SampleRow(layout_, row, colorTable_, columns.data(), columns.size(), out);
        });
        // Drawing happens after the loop, so an unreadable row leaves the destination untouched.
        if (!read) return false;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Source and target sizes are equal here, since the scaling is done; GDI only applies rop.
    return StretchDIBits(dc, visible.left, visible.top, width, height, 0, 0, width, height,
                         pixels.data(), &info, DIB_RGB_COLORS, rop) != 0;
}

bool CImage::DrawThroughGdi(HDC dc, const RECT& destination, const RECT& source, DWORD rop) {
    const DibSection* dib = MakeDibSection();
    if (dib == nullptr) return false;
    UniqueMemoryDc ownDc;
    std::optional<SelectedObject> selection;
    // A bitmap can be selected into one DC at a time. While a GetDC request is open, its DC
    // already holds the bitmap and has to serve as the source.
    HDC sourceDc = dc_.Get();
    if (sourceDc == nullptr) {
        ownDc.Reset(CreateCompatibleDC(nullptr));
        if (!ownDc) return false;
        selection.emplace(ownDc.Get(), dib->bitmap.Get());
        sourceDc = ownDc.Get();
    }
    return ::StretchBlt(dc, destination.left, destination.top, destination.right - destination.left,
                        destination.bottom - destination.top, sourceDc, source.left, source.top,
                        source.right - source.left, source.bottom - source.top, rop) != FALSE;
}

HRESULT CImage::Save(const std::string& path, const GUID& fileType) const {
    // A picture made by Create may never have needed the platform, so it is started here.
    if (!ImagePlatform::Start() || IsNull()) return E_FAIL;
    try {
        const std::optional<std::vector<ImageEncoder>> encoders = ListImageEncoders();
        if (!encoders) return E_FAIL;
        std::optional<std::size_t> chosen;
        if (IsEqualGUID(fileType, GUID_NULL)) {
            // One entry per encoder in the same order, so the index found in patterns also fits
            // encoders.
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

        // GDI+ does not copy the pixels it wraps: rows must last until the file has been written.
        UniqueGpImage wrapped;
        std::vector<BYTE> rows;
        GpImage* image = nullptr;
        if (const auto* decoded = std::get_if<DecodedBitmap>(&pixels_)) {
            image = decoded->bitmap.Get();
        } else {
            if (!WrapForEncoding(wrapped, rows)) return E_FAIL;
            image = wrapped.Get();
        }
        const std::wstring widePath = WidePath(path);
        // An empty text means the path could not be converted, or was empty itself.
        if (widePath.empty()) return E_FAIL;
        const CLSID& encoder = (*encoders)[*chosen].clsid;
        return GdipSaveImageToFile(image, widePath.c_str(), &encoder, nullptr) == Ok ? S_OK
                                                                                     : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CImage::WrapForEncoding(UniqueGpImage& wrapped, std::vector<BYTE>& rows) const {
    BYTE* bits = nullptr;
    int stride = 0;
    if (const auto* bmp = std::get_if<BmpFileRows>(&pixels_)) {
        stride = static_cast<int>((*bmp)->Rows().stride);
        rows.resize(static_cast<std::size_t>(stride) * height_);
        if (!(*bmp)->ReadAll(rows.data())) return false;
        bits = rows.data();
    } else {
        const DibSection& dib = std::get<DibSection>(pixels_);
        GdiFlush();  // drawing must have reached the bits
        bits = dib.bits;
        stride = dib.stride;
    }
    GpBitmap* bitmap = nullptr;
    // The new bitmap refers to bits instead of copying them, so a DIB section is encoded from its
    // own memory.
    if (GdipCreateBitmapFromScan0(width_, height_, stride, FormatOfLayout(layout_), bits,
                                  &bitmap) != Ok) {
        return false;
    }
    wrapped.Reset(bitmap);
    // An indexed bitmap made from raw memory does not know the picture's colors; without this its
    // indices would be saved against another palette.
    if (!colorTable_.empty() && !WriteColorTable(bitmap, colorTable_)) return false;
    return true;
}
