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

using UniqueGraphics = UniqueHandle<ClosedBy<GpGraphics*, GdipDeleteGraphics>>;

Verdict VerdictOf(Status status) {
    if (status == Win32Error) return Verdict::System(GetLastError());
    return status == OutOfMemory ? Outcome::OutOfMemory : Outcome::Damaged;
}

// The metafile as the player's own object. The platform copies the bytes.
Status CreateMetafile(const std::vector<std::uint8_t>& bytes, MetafileKind kind,
                      GpMetafile** metafile) {
    if (kind == MetafileKind::Emf) {
        HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        if (!emf) return GenericError;
        const Status status = GdipCreateMetafileFromEmf(emf, TRUE, metafile);
        if (status != Ok) DeleteEnhMetaFile(emf);
        return status;
    }
    WmfPlaceableFileHeader placeable = {};
    const std::uint8_t* p = bytes.data();
    const auto word = [p](std::size_t at) {
        return static_cast<INT16>(static_cast<UINT16>(p[at] | p[at + 1] << 8));
    };
    placeable.Key = 0x9AC6CDD7;
    placeable.BoundingBox.Left = word(6);
    placeable.BoundingBox.Top = word(8);
    placeable.BoundingBox.Right = word(10);
    placeable.BoundingBox.Bottom = word(12);
    placeable.Inch = static_cast<UINT16>(word(14));
    placeable.Checksum = static_cast<UINT16>(word(20));
    HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - kPlaceableSize),
                                      bytes.data() + kPlaceableSize);
    if (!wmf) return GenericError;
    const Status status = GdipCreateMetafileFromWmf(wmf, TRUE, &placeable, metafile);
    if (status != Ok) DeleteMetaFile(wmf);
    return status;
}

struct Playback {
    GpMetafile* metafile;
    std::uint64_t work = 0;
    bool stopped = false;
};

// Each record as the enumeration hands it over, played unless the page's
// work is spent.
BOOL CALLBACK PlayRecord(EmfPlusRecordType type, UINT flags, UINT dataSize, const BYTE* data,
                         VOID* context) {
    Playback& playback = *static_cast<Playback*>(context);
    playback.work += MetafileRecordWork(static_cast<std::uint32_t>(type), dataSize);
    if (playback.work > kMaxMetafileWork) {
        playback.stopped = true;
        return FALSE;
    }
    // A record the player cannot draw is passed over, as it would be when
    // the whole metafile is drawn.
    GdipPlayMetafileRecord(playback.metafile, type, flags, dataSize, data);
    return TRUE;
}

// The played rows of area (clipped to the canvas) onto the canvas.
Verdict CopyArea(GpBitmap* bitmap, Canvas& canvas, const GpRect& visible) {
    const LockedPixels pixels(bitmap, visible, PixelFormat24bppRGB);
    if (pixels.Status() != Ok) return VerdictOf(pixels.Status());
    for (int y = 0; y < visible.Height; ++y) {
        std::memcpy(canvas.Row(visible.Y + y) + 3 * visible.X, pixels.Row(y),
                    3 * static_cast<std::size_t>(visible.Width));
    }
    return Outcome::Drawn;
}

Verdict Play(GpMetafile* metafile, Canvas& canvas, const CanvasArea& area) {
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, canvas.width);
    const int bottom = std::min(area.bottom, canvas.height);
    if (left >= right || top >= bottom) return Outcome::Drawn;  // nothing shows
    GpBitmap* made = nullptr;
    Status status = GdipCreateBitmapFromScan0(canvas.width, canvas.height, 0, PixelFormat24bppRGB,
                                              nullptr, &made);
    const UniqueGpImage bitmap(made);
    if (status != Ok) return VerdictOf(status);
    Playback playback{metafile};
    {
        GpGraphics* graphics = nullptr;
        status = GdipGetImageGraphicsContext(made, &graphics);
        const UniqueGraphics owned(graphics);
        if (status != Ok) return VerdictOf(status);
        GdipGraphicsClear(graphics, 0xFFFFFFFF);
        GdipSetClipRectI(graphics, left, top, right - left, bottom - top, CombineModeReplace);
        const GpRect frame(area.left, area.top, area.right - area.left, area.bottom - area.top);
        status = GdipEnumerateMetafileDestRectI(graphics, metafile, frame, PlayRecord, &playback,
                                                nullptr);
    }
    if (playback.stopped) return Outcome::Damaged;
    if (status != Ok) return VerdictOf(status);
    return CopyArea(made, canvas, GpRect(left, top, right - left, bottom - top));
}

}  // namespace

Verdict DrawMetafile(ByteSource& file, const MetafileFrame& frame, Canvas& canvas,
                     const CanvasArea& area) {
    if (frame.bytes > kMaxMetafileBytes) return Outcome::OutOfMemory;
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
    const GdiPlusSession session;
    if (!session.Started()) return Verdict::System(GetLastError());
    GpMetafile* created = nullptr;
    const Status status = CreateMetafile(bytes, frame.kind, &created);
    const UniqueGpImage metafile(created);
    if (status != Ok || !created) return VerdictOf(status);
    // The player holds its own copy now.
    std::vector<std::uint8_t>().swap(bytes);
    return Play(created, canvas, area);
}
