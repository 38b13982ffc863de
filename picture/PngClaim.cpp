#include "picture/PngClaim.h"

#include <cstring>

#include "picture/ByteOrder.h"

bool PngChunksFit(ByteSource& file) {
    constexpr std::uint64_t kSignatureSize = 8;
    std::uint8_t signature[kSignatureSize];
    if (file.ReadAt(0, signature, kSignatureSize) != kSignatureSize ||
        std::memcmp(signature, "\x89PNG\r\n\x1A\n", kSignatureSize) != 0) {
        return true;
    }
    const std::uint64_t size = file.Size();
    std::uint64_t position = kSignatureSize;
    for (;;) {
        std::uint8_t head[8];  // length, type
        if (file.ReadAt(position, head, sizeof head) != sizeof head) return true;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) return true;
        const std::uint64_t whole = std::uint64_t{Big32(head)} + 12;  // with length, type, CRC
        if (whole > size - position) return false;
        position += whole;
    }
}
