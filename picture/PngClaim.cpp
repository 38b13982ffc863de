/*
 * Walks a PNG's chunks from the signature to the first image data, reading just the eight bytes
 * that head each chunk. PngChunksFit checks the signature first and lets other files pass. Since
 * the walk starts at offset 8, 0 is free to mean that no image data were found.
 */
#include "picture/PngClaim.h"

#include <cstring>

#include "picture/ByteOrder.h"

namespace {

constexpr std::uint64_t kSignatureSize = 8;
constexpr std::uint32_t kHeaderLength = 13;

bool IsPng(ByteSource& file) {
    std::uint8_t signature[kSignatureSize];
    return file.ReadAt(0, signature, kSignatureSize) == kSignatureSize &&
           std::memcmp(signature, "\x89PNG\r\n\x1A\n", kSignatureSize) == 0;
}

}  // namespace

std::uint64_t FirstPngImageData(ByteSource& file) {
    const std::uint64_t size = file.Size();
    std::uint64_t position = kSignatureSize;
    for (bool first = true;; first = false) {
        std::uint8_t head[8];  // length, type
        if (file.ReadAt(position, head, sizeof head) != sizeof head) return 0;
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || Big32(head) != kHeaderLength)) return 0;
        // The image data begin with their first byte.
        if (std::memcmp(type, "IDAT", 4) == 0) return size - position > sizeof head ? position : 0;
        if (std::memcmp(type, "IEND", 4) == 0) return 0;
        // In 64 bits, as a length near 4 GiB plus 12 would wrap in 32. An IHDR of 13 bytes takes
        // 25, so the second chunk begins at 8 + 25 = 33.
        const std::uint64_t whole = std::uint64_t{Big32(head)} + 12;  // with length, type, CRC
        // The eight bytes just read show that position is within the file, so the subtraction
        // cannot wrap.
        if (whole > size - position) return 0;
        position += whole;
    }
}

bool PngChunksFit(ByteSource& file) { return !IsPng(file) || FirstPngImageData(file) != 0; }
