#include "picture/JpegClaim.h"

namespace {

bool IsFrameHeader(std::uint8_t marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || IsRestart(marker); }  // TEM, RSTn

constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// Segments before the frame header are few in any real file; a whole file
// has a few more (a progressive one some tables and scans each).
constexpr int kMaxSegments = 4096;

// One byte at offset; false past the end of the file. The scans are walked
// byte by byte, so the file comes through a buffered source.
bool At(ByteSource& file, std::uint64_t offset, std::uint8_t& byte) {
    return file.ReadAt(offset, &byte, 1) == 1;
}

// The segment's length field (which counts itself), or 0 where there is none.
unsigned SegmentLength(ByteSource& file, std::uint64_t offset) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!At(file, offset, high) || !At(file, offset + 1, low)) return 0;
    const unsigned length = static_cast<unsigned>(high << 8 | low);
    return length < 2 ? 0 : length;
}

}  // namespace

std::optional<JpegFrameSize> ReadJpegFrameSize(ByteSource& file) {
    std::uint8_t start[2];
    if (file.ReadAt(0, start, 2) != 2 || start[0] != 0xFF || start[1] != kStartOfImage) {
        return std::nullopt;
    }
    std::uint64_t offset = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        std::uint8_t marker[2];
        if (file.ReadAt(offset, marker, 2) != 2 || marker[0] != 0xFF) return std::nullopt;
        if (marker[1] == 0xFF) {  // fill byte
            offset += 1;
            continue;
        }
        if (StandsAlone(marker[1])) {
            offset += 2;
            continue;
        }
        if (marker[1] == kStartOfScan || marker[1] == kEndOfImage || marker[1] == kStartOfImage) {
            return std::nullopt;
        }
        std::uint8_t header[7];
        const std::size_t got = file.ReadAt(offset + 2, header, IsFrameHeader(marker[1]) ? 7 : 2);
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

std::uint64_t CountJpegScanBytes(ByteSource& file, std::uint64_t enough) {
    std::uint64_t counted = 0;
    std::uint64_t offset = 2;  // behind SOI
    for (int segment = 0; segment < kMaxSegments && counted < enough; ++segment) {
        std::uint8_t ff = 0;
        std::uint8_t marker = 0;
        if (!At(file, offset, ff) || ff != 0xFF || !At(file, offset + 1, marker)) break;
        if (marker == 0xFF) {
            offset += 1;
            continue;
        }
        if (StandsAlone(marker)) {
            offset += 2;
            continue;
        }
        if (marker == kEndOfImage || marker == kStartOfImage) break;
        const unsigned length = SegmentLength(file, offset + 2);
        if (length == 0) break;
        offset += 2 + length;
        if (marker != kStartOfScan) continue;

        // Entropy-coded data up to the next marker that is no restart.
        std::uint8_t byte = 0;
        while (counted < enough && At(file, offset, byte)) {
            if (byte != 0xFF) {
                ++counted;
                ++offset;
                continue;
            }
            std::uint8_t next = 0;
            if (!At(file, offset + 1, next)) return counted;
            if (next == 0x00) {
                ++counted;
                offset += 2;
            } else if (IsRestart(next)) {
                offset += 2;
            } else {
                break;  // a marker (or a fill byte before one)
            }
        }
    }
    return counted;
}

bool JpegCanHoldFrame(std::uint64_t scanBytes, const JpegFrameSize& frame) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(frame.width) * frame.height;
    return pixels / kJpegPixelsPerByte <= scanBytes;
}

bool JpegHoldsItsClaim(ByteSource& file) {
    const std::optional<JpegFrameSize> frame = ReadJpegFrameSize(file);
    if (!frame) return true;
    const std::uint64_t needed =
        static_cast<std::uint64_t>(frame->width) * frame->height / kJpegPixelsPerByte;
    return JpegCanHoldFrame(CountJpegScanBytes(file, needed), *frame);
}
