#include "picture/GifClaim.h"

#include <cstring>

#include "picture/ByteOrder.h"

namespace {

constexpr std::uint64_t kScreenSize = 13;  // signature, screen descriptor
constexpr std::uint64_t kImageDescriptorSize = 10;
// Blocks walked to the first image at most: more cannot be weighed in
// reasonable time, and are left to the decoders, which read them anyway.
constexpr int kMaxBlocks = 1 << 16;

// Bytes of a color table that flags announce.
std::uint64_t TableBytes(std::uint8_t flags) {
    return (flags & 0x80) != 0 ? std::uint64_t{3} << ((flags & 7) + 1) : 0;
}

bool Holds(std::uint64_t pixels, std::uint64_t bytes) {
    return pixels / kGifPixelsPerByte <= bytes;
}

}  // namespace

bool GifHoldsItsClaim(ByteSource& file) {
    std::uint8_t screen[kScreenSize];
    const std::size_t got = file.ReadAt(0, screen, sizeof screen);
    if (got < 10 ||
        (std::memcmp(screen, "GIF87a", 6) != 0 && std::memcmp(screen, "GIF89a", 6) != 0)) {
        return true;
    }
    const std::uint64_t size = file.Size();
    if (!Holds(std::uint64_t{Little16(screen + 6)} * Little16(screen + 8), size)) return false;
    if (got < kScreenSize) return true;
    std::uint64_t at = kScreenSize + TableBytes(screen[10]);
    for (int blocks = 0; blocks < kMaxBlocks; ++blocks) {
        std::uint8_t introducer = 0;
        if (file.ReadAt(at, &introducer, 1) != 1 || introducer == ';') return false;
        if (introducer == ',') {
            std::uint8_t image[kImageDescriptorSize];
            if (file.ReadAt(at, image, sizeof image) != sizeof image) return false;
            const std::uint64_t data = at + sizeof image + TableBytes(image[9]);
            const std::uint64_t pixels = std::uint64_t{Little16(image + 5)} * Little16(image + 7);
            return Holds(pixels, data < size ? size - data : 0);
        }
        if (introducer != '!') return true;  // not a GIF block: the decoders judge
        at += 2;                             // introducer, label
        // The extension's sub-blocks, each its size then its bytes, to an
        // empty one.
        for (;; ++blocks) {
            std::uint8_t length = 0;
            if (blocks >= kMaxBlocks) return true;
            if (file.ReadAt(at, &length, 1) != 1) return false;
            at += 1 + std::uint64_t{length};
            if (length == 0) break;
        }
    }
    return true;
}
