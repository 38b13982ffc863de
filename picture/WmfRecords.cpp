#include "picture/WmfRecords.h"

#include "picture/ByteOrder.h"
#include "picture/MetafileBitmaps.h"
#include "picture/MetafileRecords.h"

namespace {

constexpr std::size_t kRecordsStart = 22 + 18;  // behind the placeable and the metafile header
constexpr std::uint32_t kEndOfFile = 0x0000;
constexpr std::uint32_t kTextOut = 0x0521;
constexpr std::uint32_t kExtTextOut = 0x0A32;
constexpr std::uint32_t kPolyPolygon = 0x0538;
constexpr std::uint32_t kCreatePatternBrush = 0x0142;
constexpr std::uint32_t kSetDibToDevice = 0x0D33;

const std::optional<Verdict> kDamaged = Verdict(Outcome::Damaged);

// Every record is first turned into its EMF record, all of them before the
// first plays: that costs as much time as drawing a line and more memory,
// which on the 32-bit build stays under 64 MiB up to about 180,000 records.
constexpr std::uint64_t kConversionWork = 16;

// The EMF record each function becomes, for its work.
std::uint32_t EmfTypeOf(std::uint32_t function) {
    switch (function) {
        case kTextOut:
        case kExtTextOut:
            return 84;  // EXTTEXTOUTW
        case 0x0418:    // ELLIPSE
        case 0x0817:    // ARC
        case 0x081A:    // PIE
        case 0x0830:    // CHORD
        case 0x061C:    // ROUNDRECT
            return 42;  // ELLIPSE
        case 0x0213:    // LINETO
        case 0x041B:    // RECTANGLE
        case 0x0324:    // POLYGON
        case 0x0325:    // POLYLINE
        case kPolyPolygon:
        case 0x041F:  // SETPIXEL
        case 0x0228:  // FILLREGION
        case 0x0429:  // FRAMEREGION
        case 0x012B:  // PAINTREGION
        case 0x012A:  // INVERTREGION
        case 0x061D:  // PATBLT
        case 0x0922:  // BITBLT
        case 0x0B23:  // STRETCHBLT
        case 0x0940:  // DIBBITBLT
        case 0x0B41:  // DIBSTRETCHBLT
        case 0x0F43:  // STRETCHDIB
        case kSetDibToDevice:
        case 0x0419:    // FLOODFILL
        case 0x0548:    // EXTFLOODFILL
            return 43;  // RECTANGLE
        default:
            return 27;  // MOVETOEX
    }
}

// Records with a bitmap of their own (when the record is longer than the
// same call without one): where it starts.
struct BitmapRecord {
    std::uint32_t function, dibAt;
};
constexpr BitmapRecord kDibs[] = {
    {0x0940, 22}, {0x0B41, 26}, {0x0F43, 28}, {kSetDibToDevice, 24}, {kCreatePatternBrush, 10}};
// The older calls with a device-dependent bitmap: width bytes times height.
constexpr BitmapRecord kDeviceBitmaps[] = {{0x0922, 22}, {0x0B23, 26}};

std::optional<Verdict> WeighBitmaps(const std::uint8_t* r, std::size_t size,
                                    std::uint32_t function) {
    const bool hasBitmap = size / 2 > (function >> 8) + 3;
    if (!hasBitmap) return std::nullopt;
    for (const BitmapRecord& b : kDibs) {
        if (b.function != function) continue;
        constexpr std::uint32_t kPatternBitmap = 3;  // BS_PATTERN: a device-dependent bitmap
        if (function == kCreatePatternBrush && Little16(r + 6) == kPatternBitmap) break;
        if (size < b.dibAt) return kDamaged;
        if (function == kSetDibToDevice) {  // only so many rows are there
            std::optional<Verdict> packed = WeighPackedDib(r + b.dibAt, size - b.dibAt);
            if (packed && packed->What() == Outcome::OutOfMemory) return packed;
            return std::nullopt;
        }
        return WeighPackedDib(r + b.dibAt, size - b.dibAt);
    }
    for (const BitmapRecord& b : kDeviceBitmaps) {
        if (b.function != function) continue;
        if (size < b.dibAt + 10) return kDamaged;
        const std::uint64_t rowBytes = Little16(r + b.dibAt + 6);
        const std::uint64_t height = Little16(r + b.dibAt + 4);
        if (!ElementsFit(b.dibAt + 10, rowBytes * height, 1, size)) return kDamaged;
    }
    return std::nullopt;
}

bool ArraysFit(const std::uint8_t* r, std::size_t size, std::uint32_t function) {
    switch (function) {
        case 0x0324:  // POLYGON
        case 0x0325:  // POLYLINE
            return size >= 8 && ElementsFit(8, Little16(r + 6), 4, size);
        case kPolyPolygon: {
            if (size < 8) return false;
            const std::uint32_t polygons = Little16(r + 6);
            if (!ElementsFit(8, polygons, 2, size)) return false;
            std::uint64_t points = 0;
            for (std::uint32_t i = 0; i < polygons; ++i) points += Little16(r + 8 + 2 * i);
            return ElementsFit(8 + std::uint64_t{2} * polygons, points, 4, size);
        }
        case kTextOut:
            return size >= 8 && ElementsFit(8, (Little16(r + 6) + 1) / 2 * 2 + 4, 1, size);
        case kExtTextOut: {
            if (size < 14) return false;
            constexpr std::uint32_t kWithRectangle = 0x0002 | 0x0004;  // ETO_OPAQUE, ETO_CLIPPED
            const std::uint64_t at = Little16(r + 12) & kWithRectangle ? 22 : 14;
            return ElementsFit(at, Little16(r + 10), 1, size);
        }
        case 0x00F7:  // CREATEPALETTE
        case 0x0037:  // SETPALENTRIES
        case 0x0436:  // ANIMATEPALETTE
            return size >= 10 && ElementsFit(10, Little16(r + 8), 4, size);
        default:
            return true;
    }
}

// Records naming an object of the metafile's table by its index, which the
// player takes unchecked: SELECTOBJECT, DELETEOBJECT, SELECTPALETTE.
bool HandleFits(const std::uint8_t* r, std::size_t size, std::uint32_t function,
                std::uint32_t objects) {
    if (function != 0x012D && function != 0x01F0 && function != 0x0234) return true;
    return size >= 8 && Little16(r + 6) < objects;
}

}  // namespace

std::optional<Verdict> WeighWmfRecords(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t work = 0;
    const std::uint32_t objects = size >= kRecordsStart ? Little16(bytes + 22 + 10) : 0;
    for (std::size_t at = kRecordsStart; at < size;) {
        if (size - at < 6) return kDamaged;
        const std::uint8_t* r = bytes + at;
        const std::uint64_t recordSize = std::uint64_t{Little32(r)} * 2;
        const std::uint32_t function = Little16(r + 4);
        if (recordSize < 6 || recordSize > size - at) return kDamaged;
        const std::size_t length = static_cast<std::size_t>(recordSize);
        work += kConversionWork + MetafileRecordWork(EmfTypeOf(function), length - 6);
        if (work > kMaxMetafileWork || !ArraysFit(r, length, function) ||
            !HandleFits(r, length, function, objects)) {
            return kDamaged;
        }
        if (std::optional<Verdict> refused = WeighBitmaps(r, length, function)) return refused;
        if (function == kEndOfFile) break;
        at += length;
    }
    return std::nullopt;
}
