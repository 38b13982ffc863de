#include "picture/EmfRecords.h"

#include <iterator>

#include "picture/ByteOrder.h"
#include "picture/MetafileBitmaps.h"
#include "picture/MetafileRecords.h"

namespace {

constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kEndOfFile = 14;
constexpr std::uint32_t kComment = 70;
constexpr std::uint32_t kCreatePalette = 49;
constexpr std::uint32_t kSetDiBitsToDevice = 80;
constexpr std::uint32_t kTextA = 83;
constexpr std::uint32_t kTextW = 84;
constexpr std::uint32_t kPolyTextA = 96;
constexpr std::uint32_t kPolyTextW = 97;
constexpr std::uint32_t kGradientFill = 118;
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+"
constexpr std::uint32_t kEmfPlusObject = 0x4008;
constexpr std::uint32_t kObjectTypeImage = 5;
constexpr std::uint32_t kImageTypeBitmap = 1;
constexpr std::uint32_t kBitmapCompressed = 1;

const std::optional<Verdict> kDamaged = Verdict(Outcome::Damaged);

// Records with arrays: the count at countAt, the elements from dataAt.
struct ArrayRecord {
    std::uint32_t type, countAt, dataAt, elementSize;
};
constexpr ArrayRecord kArrays[] = {
    {2, 24, 28, 8},  {3, 24, 28, 8},  {4, 24, 28, 8},  {5, 24, 28, 8},
    {6, 24, 28, 8},  {85, 24, 28, 4}, {86, 24, 28, 4}, {87, 24, 28, 4},
    {88, 24, 28, 4}, {89, 24, 28, 4}, {56, 24, 28, 9},  // POLYDRAW: points and their types
    {92, 24, 28, 5},                                    // POLYDRAW16
    {50, 16, 20, 4},                                    // SETPALETTEENTRIES
    {95, 48, 52, 4},                                    // EXTCREATEPEN: its style entries
};

// Records of several polygons: their count at 24, the points' at 28, each
// polygon's count from 32, then the points.
struct PolyPolyRecord {
    std::uint32_t type, pointSize;
};
constexpr PolyPolyRecord kPolyPolys[] = {{7, 8}, {8, 8}, {90, 4}, {91, 4}};

// Records with a bitmap: its header's offset and size, then its bits'.
struct BitmapRecord {
    std::uint32_t type, fieldsAt;
};
constexpr BitmapRecord kBitmaps[] = {
    {76, 84}, {77, 84}, {78, 84}, {78, 112}, {79, 96},  {79, 124}, {80, 48},
    {81, 48}, {93, 16}, {94, 16}, {95, 12},  {114, 84}, {116, 84},
};

// Records with a region: its size's offset, its data's.
struct RegionRecord {
    std::uint32_t type, sizeAt, dataAt;
};
constexpr RegionRecord kRegions[] = {
    {71, 24, 32}, {72, 24, 40}, {73, 24, 28}, {74, 24, 28}, {75, 8, 16}};

// Records naming an object of the metafile's handle table: where the index
// stands. The player writes and reads the table at that index unchecked.
struct HandleRecord {
    std::uint32_t type, at;
};
constexpr HandleRecord kHandles[] = {
    {37, 8},  {38, 8}, {39, 8}, {40, 8}, {48, 8}, {49, 8}, {50, 8},  {51, 8},  {71, 28},
    {72, 28}, {82, 8}, {93, 8}, {94, 8}, {95, 8}, {99, 8}, {100, 8}, {101, 8}, {122, 8},
};
// The platform's own objects, without a table entry, may be selected; a
// record that makes or deletes an object names an entry.
constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint32_t kSelectObject = 37;
constexpr std::uint32_t kSelectPalette = 48;

bool HandleFits(const std::uint8_t* r, std::size_t size, std::uint32_t type,
                std::uint32_t handles) {
    for (const HandleRecord& h : kHandles) {
        if (h.type != type) continue;
        if (size < h.at + 4) return false;
        const std::uint32_t index = Little32(r + h.at);
        const bool stock =
            (index & kStockObject) && (type == kSelectObject || type == kSelectPalette);
        if (!stock && index >= handles) return false;
    }
    return true;
}

std::optional<Verdict> WeighBitmap(const std::uint8_t* r, std::size_t size, std::uint32_t type,
                                   std::uint32_t at) {
    if (size < at + 16) return kDamaged;
    const std::uint32_t infoAt = Little32(r + at);
    const std::uint32_t infoSize = Little32(r + at + 4);
    const std::uint32_t bitsAt = Little32(r + at + 8);
    const std::uint32_t bitsSize = Little32(r + at + 12);
    if (infoSize == 0) return std::nullopt;  // a blit without a source bitmap
    if (!ElementsFit(infoAt, infoSize, 1, size) || !ElementsFit(bitsAt, bitsSize, 1, size))
        return kDamaged;
    std::int64_t rows = -1;
    if (type == kSetDiBitsToDevice) {
        if (size < 76) return kDamaged;
        rows = Little32(r + 72);
    }
    return WeighDib(r + infoAt, infoSize, bitsSize, rows);
}

// One text of a text record, its fields from `at`: the character count,
// the string's offset, the options, the rectangle, the offset of the
// advances.
bool TextFits(const std::uint8_t* r, std::size_t size, std::uint32_t at, bool wide) {
    if (size < at + 40) return false;
    const std::uint32_t count = Little32(r + at + 8);
    const std::uint32_t stringAt = Little32(r + at + 12);
    const std::uint32_t options = Little32(r + at + 16);
    const std::uint32_t advancesAt = Little32(r + at + 36);
    constexpr std::uint32_t kVerticalAdvances = 0x2000;  // ETO_PDY: two numbers a character
    if (count == 0) return true;
    return ElementsFit(stringAt, count, wide ? 2 : 1, size) &&
           (advancesAt == 0 ||
            ElementsFit(advancesAt, count, options & kVerticalAdvances ? 8 : 4, size));
}

std::optional<Verdict> CheckText(const std::uint8_t* r, std::size_t size, std::uint32_t type) {
    if (type == kTextA || type == kTextW) {
        if (!TextFits(r, size, 36, type == kTextW)) return kDamaged;
        return std::nullopt;
    }
    if (size < 40) return kDamaged;
    const std::uint32_t count = Little32(r + 36);
    if (!ElementsFit(40, count, 40, size)) return kDamaged;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!TextFits(r, size, 40 + 40 * i, type == kPolyTextW)) return kDamaged;
    }
    return std::nullopt;
}

bool PolyPolyFits(const std::uint8_t* r, std::size_t size, std::uint32_t pointSize) {
    if (size < 32) return false;
    const std::uint32_t polygons = Little32(r + 24);
    const std::uint32_t points = Little32(r + 28);
    if (!ElementsFit(32, polygons, 4, size)) return false;
    std::uint64_t counted = 0;
    for (std::uint32_t i = 0; i < polygons; ++i) counted += Little32(r + 32 + 4 * i);
    return counted <= points &&
           ElementsFit(32 + std::uint64_t{4} * polygons, points, pointSize, size);
}

bool RegionFits(const std::uint8_t* r, std::size_t size, std::uint32_t sizeAt,
                std::uint32_t dataAt) {
    if (size < dataAt) return false;
    const std::uint32_t regionSize = Little32(r + sizeAt);
    if (!ElementsFit(dataAt, regionSize, 1, size)) return false;
    if (regionSize == 0) return true;  // no region: the clip is reset
    // The region's header (its own size, the rectangles' count), then the
    // rectangles.
    if (regionSize < 32) return false;
    const std::uint32_t headerSize = Little32(r + dataAt);
    const std::uint32_t rectangles = Little32(r + dataAt + 8);
    return ElementsFit(headerSize, rectangles, 16, regionSize);
}

bool GradientFits(const std::uint8_t* r, std::size_t size) {
    if (size < 36) return false;
    const std::uint32_t vertices = Little32(r + 24);
    const std::uint32_t shapes = Little32(r + 28);
    const std::uint32_t mode = Little32(r + 32);
    constexpr std::uint32_t kTriangles = 2;  // GRADIENT_FILL_TRIANGLE
    if (!ElementsFit(36, vertices, 16, size)) return false;
    return ElementsFit(36 + std::uint64_t{16} * vertices, shapes, mode == kTriangles ? 12 : 8,
                       size);
}

std::optional<Verdict> CheckRecord(const std::uint8_t* r, std::size_t size, std::uint32_t type,
                                   std::uint32_t handles) {
    if (!HandleFits(r, size, type, handles)) return kDamaged;
    for (const ArrayRecord& a : kArrays) {
        if (a.type == type &&
            (size < a.countAt + 4 ||
             !ElementsFit(a.dataAt, Little32(r + a.countAt), a.elementSize, size))) {
            return kDamaged;
        }
    }
    for (const PolyPolyRecord& p : kPolyPolys) {
        if (p.type == type && !PolyPolyFits(r, size, p.pointSize)) return kDamaged;
    }
    for (const RegionRecord& g : kRegions) {
        if (g.type == type && !RegionFits(r, size, g.sizeAt, g.dataAt)) return kDamaged;
    }
    for (const BitmapRecord& b : kBitmaps) {
        if (b.type != type) continue;
        if (std::optional<Verdict> refused = WeighBitmap(r, size, type, b.fieldsAt)) return refused;
    }
    if (type == kTextA || type == kTextW || type == kPolyTextA || type == kPolyTextW) {
        return CheckText(r, size, type);
    }
    if (type == kCreatePalette && (size < 16 || !ElementsFit(16, Little16(r + 14), 4, size))) {
        return kDamaged;
    }
    if (type == kGradientFill && !GradientFits(r, size)) return kDamaged;
    return std::nullopt;
}

// Where the EMF+ records stand across the comments that carry them: an
// object too large for one record goes on in the next ones.
struct EmfPlusWalk {
    std::uint64_t work = 0;
    std::size_t metafileSize = 0;
    bool continuing = false;
    std::uint32_t objectId = 0;
};

// An image object's first part: a bitmap of a claimed size, its pixels or
// a picture file.
std::optional<Verdict> WeighImageObject(const std::uint8_t* d, std::size_t size) {
    if (size < 8) return kDamaged;
    if (Little32(d + 4) != kImageTypeBitmap) return std::nullopt;  // a metafile
    if (size < 28) return kDamaged;
    // A picture file's own header gives its size; the fields before it may
    // be left at zero.
    if (Little32(d + 24) == kBitmapCompressed) return WeighEmbeddedPicture(d + 28, size - 28);
    const std::int64_t width = static_cast<std::int32_t>(Little32(d + 8));
    const std::int64_t height = static_cast<std::int32_t>(Little32(d + 12));
    if (width <= 0 || height <= 0) return kDamaged;
    if (static_cast<std::uint64_t>(width * height) > kMaxMetafileBitmapPixels) {
        return Verdict(Outcome::OutOfMemory);
    }
    return std::nullopt;
}

std::optional<Verdict> WeighObject(const std::uint8_t* d, std::size_t size, std::uint32_t flags,
                                   EmfPlusWalk& walk) {
    const bool continued = (flags & 0x8000) != 0;
    const std::uint32_t id = flags & 0xFF;
    const bool first = !(walk.continuing && walk.objectId == id);
    walk.continuing = continued;
    walk.objectId = id;
    if (!first) return std::nullopt;
    if (continued) {  // the whole object's size comes first
        if (size < 4 || Little32(d) > walk.metafileSize) return kDamaged;
        d += 4;
        size -= 4;
    }
    if (((flags >> 8) & 0x7F) != kObjectTypeImage) return std::nullopt;
    return WeighImageObject(d, size);
}

std::optional<Verdict> WeighComment(const std::uint8_t* r, std::size_t size, EmfPlusWalk& walk) {
    if (size < 12) return kDamaged;
    const std::uint32_t dataSize = Little32(r + 8);
    if (!ElementsFit(12, dataSize, 1, size)) return kDamaged;
    if (dataSize < 4 || Little32(r + 12) != kEmfPlusSignature) return std::nullopt;
    const std::uint8_t* records = r + 16;
    const std::size_t length = dataSize - 4;
    for (std::size_t at = 0; length - at >= 12;) {
        const std::uint8_t* e = records + at;
        const std::uint32_t type = Little16(e);
        const std::uint32_t flags = Little16(e + 2);
        const std::uint32_t recordSize = Little32(e + 4);
        const std::uint32_t recordDataSize = Little32(e + 8);
        if (recordSize < 12 || recordSize > length - at || recordDataSize > recordSize - 12) {
            return kDamaged;
        }
        walk.work += MetafileRecordWork(type, recordDataSize);
        if (type == kEmfPlusObject) {
            if (std::optional<Verdict> refused = WeighObject(e + 12, recordDataSize, flags, walk)) {
                return refused;
            }
        } else {
            walk.continuing = false;
        }
        at += recordSize;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Verdict> WeighEmfRecords(const std::uint8_t* bytes, std::size_t size) {
    EmfPlusWalk walk;
    walk.metafileSize = size;
    const std::uint32_t handles = size >= 58 ? Little16(bytes + 56) : 0;
    for (std::size_t at = 0; at < size;) {
        if (size - at < 8) return kDamaged;
        const std::uint8_t* r = bytes + at;
        const std::uint32_t type = Little32(r);
        const std::uint32_t recordSize = Little32(r + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - at) return kDamaged;
        if ((at == 0) != (type == kHeader)) return kDamaged;
        walk.work += MetafileRecordWork(type, recordSize - 8);
        const std::optional<Verdict> refused = type == kComment
                                                   ? WeighComment(r, recordSize, walk)
                                                   : CheckRecord(r, recordSize, type, handles);
        if (refused) return refused;
        if (walk.work > kMaxMetafileWork) return kDamaged;
        if (type == kEndOfFile) break;
        at += recordSize;
    }
    return std::nullopt;
}
