/*
 * Prices single records and sends a whole metafile to the walker for its kind. DrawMetafile first
 * has the records weighed, then lets CarriesEmfPlus choose between GDI+ and GDI. While the records
 * play, PlayingBudget adds up what MetafileRecordWork returns for them.
 */
#include "picture/MetafileRecords.h"

#include "picture/ByteOrder.h"
#include "picture/EmfRecords.h"
#include "picture/WmfRecords.h"

namespace {

// EMF record types by their cost to the player.
bool IsEmfText(std::uint32_t type) {
    // The same five types as IsText in the GDI player.
    return type == 83 || type == 84 || type == 96 || type == 97 || type == 108;
}
bool IsEmfCurveOrPath(std::uint32_t type) {
    return (type >= 41 && type <= 47 && type != 43) || type == 55 || (type >= 62 && type <= 67);
}
bool IsEmfDrawing(std::uint32_t type) {
    return (type >= 2 && type <= 8) || type == 15 || type == 43 || type == 54 || type == 56 ||
           (type >= 71 && type <= 81) || (type >= 85 && type <= 92) || type == 114 || type == 116 ||
           type == 118;
}

constexpr std::uint32_t kEmfPlusBase = 0x4000;
constexpr std::uint32_t kEmfPlusObject = 0x4008;
constexpr std::uint32_t kEmfPlusFirstDrawing = 0x400A;  // Clear
constexpr std::uint32_t kEmfPlusLastDrawing = 0x401B;   // DrawImagePoints
constexpr std::uint32_t kEmfPlusDrawString = 0x401C;
constexpr std::uint32_t kEmfPlusDrawDriverString = 0x4036;

}  // namespace

// The result is at least 1 even for empty data, and PlayingBudget relies on that: work of 0 marks
// its first record and starts the clock. A plain text record with 200 bytes of data costs 48 + 100
// = 148.
std::uint64_t MetafileRecordWork(std::uint32_t type, std::size_t dataSize) {
    if (type >= kEmfPlusBase) {
        if (type == kEmfPlusDrawString || type == kEmfPlusDrawDriverString) {
            return 64 + dataSize / 2;
        }
        if (type >= kEmfPlusFirstDrawing && type <= kEmfPlusLastDrawing) return 32 + dataSize / 4;
        if (type == kEmfPlusObject) return 1 + dataSize / 16;
        return 1 + dataSize / 64;
    }
    if (IsEmfText(type)) return 48 + dataSize / 2;
    if (IsEmfCurveOrPath(type)) return 32 + dataSize / 8;
    if (IsEmfDrawing(type)) return 10 + dataSize / 8;
    return 1 + dataSize / 64;
}

bool CarriesEmfPlus(const std::uint8_t* bytes, std::size_t size) {
    if (size < 8) return false;
    const std::uint64_t at = Little32(bytes + 4);  // behind the header record
    constexpr std::uint32_t kComment = 70;
    constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+"
    // The offset comes from the file, so at <= size is tested first; otherwise size - at could
    // wrap and let the reads run outside.
    return at <= size && size - at >= 20 && Little32(bytes + at) == kComment &&
           Little32(bytes + at + 12) == kEmfPlusSignature;
}

std::optional<Verdict> WeighMetafileRecords(const std::uint8_t* bytes, std::size_t size,
                                            MetafileKind kind) {
    switch (kind) {
        case MetafileKind::Emf:
            return WeighEmfRecords(bytes, size);
        case MetafileKind::PlaceableWmf:
            return WeighWmfRecords(bytes, size);
        default:
            return Verdict(Outcome::Damaged);
    }
}
