#include "picture/MetafilePicture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/GdiPlusHandles.h"
#include "picture/MetafileRecords.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr std::size_t kPlaceableSize = 22;

// What a record costs the player depends on what the records before it set
// up (a font, a transform, a clip), which the work count cannot know: the
// playing also stops at this time, whatever the records weigh.
constexpr ULONGLONG kMaxPlayingMilliseconds = 2000;

// The player renders each letter whole, at the size it is drawn, before
// clipping it: one letter of a font 20,000 pixels high takes seconds and
// almost 200 MB. Text whose letters would stand larger than this on the
// canvas, twice its largest side, is left out.
constexpr long long kMaxLetterPixels = 240;

using UniqueGraphics = UniqueHandle<ClosedBy<GpGraphics*, GdipDeleteGraphics>>;
using UniqueEnhMetafile = UniqueHandle<ClosedBy<HENHMETAFILE, DeleteEnhMetaFile>>;

Verdict VerdictOf(Status status) {
    if (status == Win32Error) return Verdict::System(GetLastError());
    return status == OutOfMemory ? Outcome::OutOfMemory : Outcome::Damaged;
}

// The work and time that playing may still take, the time counted from the
// first record on (the platform sets up its fonts before, once a run).
class PlayingBudget {
public:
    // False, from then on, once the record would go past either.
    bool Charge(std::uint32_t type, std::size_t dataSize) {
        const ULONGLONG now = GetTickCount64();
        if (work_ == 0) deadline_ = now + kMaxPlayingMilliseconds;
        work_ += MetafileRecordWork(type, dataSize);
        if (work_ > kMaxMetafileWork || now > deadline_) spent_ = true;
        return !spent_;
    }
    bool Spent() const { return spent_; }

private:
    std::uint64_t work_ = 0;
    ULONGLONG deadline_ = 0;
    bool spent_ = false;
};

// The part of area on the canvas.
struct Visible {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

Visible VisiblePart(const Canvas& canvas, const CanvasArea& area) {
    return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, canvas.width),
            std::min(area.bottom, canvas.height)};
}

bool IsText(std::uint32_t type) {
    return type == EMR_EXTTEXTOUTA || type == EMR_EXTTEXTOUTW || type == EMR_POLYTEXTOUTA ||
           type == EMR_POLYTEXTOUTW || type == 108;  // EMR_SMALLTEXTOUT
}

// Whether the selected font's letters stand larger than kMaxLetterPixels
// on the device, through every transform the records have set.
bool LettersTooLarge(HDC dc) {
    TEXTMETRICW metrics = {};
    if (!GetTextMetricsW(dc, &metrics)) return false;
    POINT p[3] = {{0, 0}, {metrics.tmMaxCharWidth, 0}, {0, metrics.tmHeight}};
    if (!LPtoDP(dc, p, 3)) return true;
    for (int i = 1; i < 3; ++i) {
        const long long dx = static_cast<long long>(p[i].x) - p[0].x;
        const long long dy = static_cast<long long>(p[i].y) - p[0].y;
        if (dx * dx + dy * dy > kMaxLetterPixels * kMaxLetterPixels) return true;
    }
    return false;
}

int CALLBACK PlayGdiRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                           LPARAM context) {
    PlayingBudget& budget = *reinterpret_cast<PlayingBudget*>(context);
    if (!budget.Charge(record->iType, record->nSize - 8)) return 0;
    if (IsText(record->iType) && LettersTooLarge(dc)) return 1;
    // A record the player cannot draw is passed over, as when the whole
    // metafile is played.
    PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    return 1;
}

// Plain EMF records by GDI onto a 24-bit bitmap the canvas's size.
Verdict PlayWithGdi(HENHMETAFILE emf, Canvas& canvas, const CanvasArea& area) {
    const Visible visible = VisiblePart(canvas, area);
    if (visible.Empty()) return Outcome::Drawn;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvas.width;
    info.bmiHeader.biHeight = -canvas.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const UniqueGdiObject bitmap(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return Verdict::System(GetLastError());
    PlayingBudget budget;
    {
        const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        if (!dc) return Verdict::System(GetLastError());
        SelectObject(dc.Get(), bitmap.Get());
        PatBlt(dc.Get(), 0, 0, canvas.width, canvas.height, WHITENESS);
        const RECT frame = {area.left, area.top, area.right, area.bottom};
        EnumEnhMetaFile(dc.Get(), emf, PlayGdiRecord, &budget, &frame);
        GdiFlush();
    }
    if (budget.Spent()) return Outcome::Damaged;
    const std::size_t stride = (3 * static_cast<std::size_t>(canvas.width) + 3) / 4 * 4;
    for (int y = visible.top; y < visible.bottom; ++y) {
        std::memcpy(canvas.Row(y) + 3 * visible.left,
                    static_cast<const std::uint8_t*>(bits) + stride * y + 3 * visible.left,
                    3 * static_cast<std::size_t>(visible.right - visible.left));
    }
    return Outcome::Drawn;
}

struct GdiPlusPlayback {
    GpMetafile* metafile;
    PlayingBudget budget;
};

BOOL CALLBACK PlayGdiPlusRecord(EmfPlusRecordType type, UINT flags, UINT dataSize, const BYTE* data,
                                VOID* context) {
    GdiPlusPlayback& playback = *static_cast<GdiPlusPlayback*>(context);
    if (!playback.budget.Charge(static_cast<std::uint32_t>(type), dataSize)) return FALSE;
    GdipPlayMetafileRecord(playback.metafile, type, flags, dataSize, data);
    return TRUE;
}

// EMF+ records (and the plain ones beside them) by GDI+ onto a bitmap the
// canvas's size.
Verdict PlayWithGdiPlus(HENHMETAFILE emf, Canvas& canvas, const CanvasArea& area) {
    const Visible visible = VisiblePart(canvas, area);
    const GdiPlusSession session;
    if (!session.Started()) return Verdict::System(GetLastError());
    GpMetafile* created = nullptr;
    const Status made = GdipCreateMetafileFromEmf(emf, FALSE, &created);
    const UniqueGpImage metafile(created);
    if (made != Ok || !created) return VerdictOf(made);
    if (visible.Empty()) return Outcome::Drawn;
    GpBitmap* bitmap = nullptr;
    Status status = GdipCreateBitmapFromScan0(canvas.width, canvas.height, 0, PixelFormat24bppRGB,
                                              nullptr, &bitmap);
    const UniqueGpImage ownedBitmap(bitmap);
    if (status != Ok) return VerdictOf(status);
    GdiPlusPlayback playback{created, {}};
    {
        GpGraphics* graphics = nullptr;
        status = GdipGetImageGraphicsContext(bitmap, &graphics);
        const UniqueGraphics owned(graphics);
        if (status != Ok) return VerdictOf(status);
        GdipGraphicsClear(graphics, 0xFFFFFFFF);
        const GpRect frame(area.left, area.top, area.right - area.left, area.bottom - area.top);
        status = GdipEnumerateMetafileDestRectI(graphics, created, frame, PlayGdiPlusRecord,
                                                &playback, nullptr);
    }
    if (playback.budget.Spent()) return Outcome::Damaged;
    if (status != Ok) return VerdictOf(status);
    const GpRect rect(visible.left, visible.top, visible.right - visible.left,
                      visible.bottom - visible.top);
    const LockedPixels pixels(bitmap, rect, PixelFormat24bppRGB);
    if (pixels.Status() != Ok) return VerdictOf(pixels.Status());
    for (int y = 0; y < rect.Height; ++y) {
        std::memcpy(canvas.Row(rect.Y + y) + 3 * rect.X, pixels.Row(y),
                    3 * static_cast<std::size_t>(rect.Width));
    }
    return Outcome::Drawn;
}

// The metafile as the platform's own object: an EMF as it is, a WMF turned
// into one with its bounding box as the frame. The platform copies the
// bytes.
HENHMETAFILE EnhancedMetafile(const std::vector<std::uint8_t>& bytes, const MetafileFrame& frame) {
    if (frame.kind == MetafileKind::Emf) {
        return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    }
    const std::uint32_t unitsPerInch = bytes[14] | bytes[15] << 8;
    METAFILEPICT picture = {};
    picture.mm = MM_ANISOTROPIC;
    picture.xExt = MulDiv(static_cast<int>(frame.width), 2540, static_cast<int>(unitsPerInch));
    picture.yExt = MulDiv(static_cast<int>(frame.height), 2540, static_cast<int>(unitsPerInch));
    return SetWinMetaFileBits(static_cast<UINT>(bytes.size() - kPlaceableSize),
                              bytes.data() + kPlaceableSize, nullptr, &picture);
}

}  // namespace

Verdict DrawMetafile(ByteSource& file, const MetafileFrame& frame, Canvas& canvas,
                     const CanvasArea& area) {
    if (!MetafileFitsInMemory(frame)) return Outcome::OutOfMemory;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(frame.bytes));
    } catch (const std::bad_alloc&) {
        return Outcome::OutOfMemory;
    }
    if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return Outcome::Damaged;
    if (const std::optional<Verdict> refused =
            WeighMetafileRecords(bytes.data(), bytes.size(), frame.kind)) {
        return *refused;
    }
    const bool emfPlus =
        frame.kind == MetafileKind::Emf && CarriesEmfPlus(bytes.data(), bytes.size());
    const UniqueEnhMetafile emf(EnhancedMetafile(bytes, frame));
    if (!emf) return Outcome::Damaged;
    // The platform holds its own copy now.
    std::vector<std::uint8_t>().swap(bytes);
    return emfPlus ? PlayWithGdiPlus(emf.Get(), canvas, area)
                   : PlayWithGdi(emf.Get(), canvas, area);
}
