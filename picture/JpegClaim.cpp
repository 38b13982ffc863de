#include "picture/JpegClaim.h"

namespace {

bool IsFrameHeader(std::uint8_t marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool StandsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);  // TEM, RSTn
}

// Segments before the frame header are few in any real file.
constexpr int kMaxSegments = 4096;

}  // namespace

std::optional<JpegFrameSize> ReadJpegFrameSize(const ReadAtFn& readAt) {
    std::uint8_t start[2];
    if (readAt(0, start, 2) != 2 || start[0] != 0xFF || start[1] != 0xD8) return std::nullopt;
    std::uint64_t offset = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        std::uint8_t marker[2];
        if (readAt(offset, marker, 2) != 2 || marker[0] != 0xFF) return std::nullopt;
        if (marker[1] == 0xFF) {  // fill byte
            offset += 1;
            continue;
        }
        if (StandsAlone(marker[1])) {
            offset += 2;
            continue;
        }
        if (marker[1] == 0xDA || marker[1] == 0xD9 || marker[1] == 0xD8) return std::nullopt;
        std::uint8_t header[7];
        const std::size_t got = readAt(offset + 2, header, IsFrameHeader(marker[1]) ? 7 : 2);
        if (got < 2) return std::nullopt;
        const unsigned length = static_cast<unsigned>(header[0] << 8 | header[1]);
        if (length < 2) return std::nullopt;
        if (IsFrameHeader(marker[1])) {
            if (got < 7) return std::nullopt;
            return JpegFrameSize{static_cast<std::uint32_t>(header[5] << 8 | header[6]),
                                 static_cast<std::uint32_t>(header[3] << 8 | header[4])};
        }
        offset += 2 + length;
    }
    return std::nullopt;
}

bool JpegCanHoldFrame(std::uint64_t fileSize, const JpegFrameSize& frame) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(frame.width) * frame.height;
    return pixels / 1024 <= fileSize;
}
