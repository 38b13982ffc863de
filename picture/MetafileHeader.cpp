/*
 * Recognises a metafile by its first bytes and turns its header into a frame: two sides and a byte
 * count. ReadMetafileFrame takes the kind from RecogniseMetafile, checks that enough of the head
 * is there, then calls EmfFrame or PlaceableWmfFrame, which read at fixed offsets with no length
 * check of their own. MetafileFitsInMemory is a separate test on the finished frame, and
 * DrawMetafile makes it before it allocates frame.bytes.
 */
#include "picture/MetafileHeader.h"

#include "picture/ByteOrder.h"

namespace {

constexpr std::uint32_t kEmfHeaderRecord = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kEmfHeaderSize = 88;  // up to the reference device's size in mm
constexpr std::size_t kWmfHeaderSize = 18;

// The 64-bit result lets the callers subtract two extreme 32-bit coordinates without overflow.
std::int64_t Signed32(const std::uint8_t* p) { return static_cast<std::int32_t>(Little32(p)); }
std::int64_t Signed16(const std::uint8_t* p) { return static_cast<std::int16_t>(Little16(p)); }

// A Windows metafile's own header: in memory (type 1) or on disk (type 2),
// nine words long, of the first or third version.
bool IsWmfHeader(const std::uint8_t* p) {
    const std::uint32_t type = Little16(p);
    const std::uint32_t version = Little16(p + 4);
    return (type == 1 || type == 2) && Little16(p + 2) == kWmfHeaderSize / 2 &&
           (version == 0x0100 || version == 0x0300);
}

// extent (0.01 mm) at pixels per millimetres, to the nearest pixel.
std::uint64_t FramePixels(std::int64_t extent, std::int64_t pixels, std::int64_t millimetres) {
    // For a frame 21000 wide (210 mm) on a device of 1920 pixels over 508 mm, scaled is 40,320,000
    // and divisor 50,800. Adding half the divisor turns 793.7 into 794, where plain division would
    // give 793.
    const std::uint64_t scaled =
        static_cast<std::uint64_t>(extent) * static_cast<std::uint64_t>(pixels);  // below 2^63
    const std::uint64_t divisor = static_cast<std::uint64_t>(millimetres) * 100;
    return (scaled + divisor / 2) / divisor;
}

bool SideFits(std::uint64_t side) { return side >= 1 && side <= kMaxMetafileSide; }

std::optional<MetafileFrame> EmfFrame(const std::uint8_t* head, std::uint64_t fileSize) {
    const std::int64_t frameWidth = Signed32(head + 32) - Signed32(head + 24);
    const std::int64_t frameHeight = Signed32(head + 36) - Signed32(head + 28);
    const std::uint32_t headerSize = Little32(head + 4);
    const std::uint32_t bytes = Little32(head + 48);
    const std::int64_t deviceWidth = Signed32(head + 72);
    const std::int64_t deviceHeight = Signed32(head + 76);
    const std::int64_t millimetresWide = Signed32(head + 80);
    const std::int64_t millimetresHigh = Signed32(head + 84);
    // These tests must precede FramePixels, which divides by the millimetres and casts to
    // unsigned: a zero would be a division by zero, a negative a huge number. The chain
    // headerSize, bytes, fileSize keeps the header inside the metafile and the metafile inside the
    // file; further bytes behind the metafile are accepted.
    if (headerSize < kEmfHeaderSize || headerSize % 4 != 0 || headerSize > bytes ||
        bytes > fileSize || frameWidth <= 0 || frameHeight <= 0 || deviceWidth <= 0 ||
        deviceHeight <= 0 || millimetresWide <= 0 || millimetresHigh <= 0) {
        return std::nullopt;
    }
    MetafileFrame frame;
    frame.kind = MetafileKind::Emf;
    const std::uint64_t width = FramePixels(frameWidth, deviceWidth, millimetresWide);
    const std::uint64_t height = FramePixels(frameHeight, deviceHeight, millimetresHigh);
    // Tested before the cast to 32 bits, which could wrap an enormous side into a plausible one. A
    // tiny frame can also round to 0 pixels and is refused here.
    if (!SideFits(width) || !SideFits(height)) return std::nullopt;
    frame.width = static_cast<std::uint32_t>(width);
    frame.height = static_cast<std::uint32_t>(height);
    frame.bytes = bytes;
    return frame;
}

std::optional<MetafileFrame> PlaceableWmfFrame(const std::uint8_t* head, std::uint64_t fileSize) {
    // The bounding box may run either way.
    const std::int64_t width = Signed16(head + 10) - Signed16(head + 6);
    const std::int64_t height = Signed16(head + 12) - Signed16(head + 8);
    const std::uint32_t unitsPerInch = Little16(head + 14);
    // The size the metafile header gives is not relied on: writers count
    // the placeable header in it or not. The records are walked to the
    // file's end.
    if (!IsWmfHeader(head + kPlaceableSize) || unitsPerInch == 0) return std::nullopt;
    MetafileFrame frame;
    frame.kind = MetafileKind::PlaceableWmf;
    const std::uint64_t w = static_cast<std::uint64_t>(width < 0 ? -width : width);
    const std::uint64_t h = static_cast<std::uint64_t>(height < 0 ? -height : height);
    // Two 16-bit coordinates lie at most 65535 apart, so what fails here is a box with no width or
    // no height.
    if (!SideFits(w) || !SideFits(h)) return std::nullopt;
    frame.width = static_cast<std::uint32_t>(w);
    frame.height = static_cast<std::uint32_t>(h);
    frame.bytes = fileSize;
    return frame;
}

}  // namespace

bool MetafileFitsInMemory(const MetafileFrame& frame) {
    return frame.bytes <=
           (frame.kind == MetafileKind::PlaceableWmf ? kMaxWmfBytes : kMaxMetafileBytes);
}

MetafileKind RecogniseMetafile(const std::uint8_t* head, std::size_t count) {
    // The signature ends at byte 44, hence the count. The placeable test below needs just 4 bytes,
    // so a kind may be named for a head too short to read; ReadMetafileFrame checks the length
    // after that.
    if (count >= 44 && Little32(head) == kEmfHeaderRecord && Little32(head + 40) == kEmfSignature) {
        return MetafileKind::Emf;
    }
    if (count >= 4 && Little32(head) == kPlaceableKey) return MetafileKind::PlaceableWmf;
    if (count >= kWmfHeaderSize && IsWmfHeader(head)) return MetafileKind::PlainWmf;
    return MetafileKind::None;
}

std::optional<MetafileFrame> ReadMetafileFrame(const std::uint8_t* head, std::size_t count,
                                               std::uint64_t fileSize) {
    switch (RecogniseMetafile(head, count)) {
        case MetafileKind::Emf:
            if (count < kEmfHeaderSize) return std::nullopt;
            return EmfFrame(head, fileSize);
        case MetafileKind::PlaceableWmf:
            // 22 + 18 = 40 bytes, since IsWmfHeader is applied behind the placeable header.
            if (count < kPlaceableSize + kWmfHeaderSize) return std::nullopt;
            return PlaceableWmfFrame(head, fileSize);
        default:
            return std::nullopt;
    }
}
