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

// The next marker at or behind offset, found as libjpeg finds it: other
// bytes before it are passed over as junk, and so are 0xFF fill bytes and a
// stuffed 0xFF 0x00. offset is left behind the marker's code; false at the
// end of the file.
bool NextMarker(ByteSource& file, std::uint64_t& offset, std::uint8_t& marker) {
    std::uint8_t byte = 0;
    for (;;) {
        do {
            if (!At(file, offset++, byte)) return false;
        } while (byte != 0xFF);
        do {
            if (!At(file, offset++, byte)) return false;
        } while (byte == 0xFF);
        if (byte != 0x00) {
            marker = byte;
            return true;
        }
    }
}

}  // namespace

JpegFrameSearch FindJpegFrame(ByteSource& file, JpegFrameSize& frame) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!At(file, 0, first) || !At(file, 1, second) || first != 0xFF || second != kStartOfImage) {
        return JpegFrameSearch::NotFound;
    }
    std::uint64_t offset = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        std::uint8_t marker = 0;
        if (!NextMarker(file, offset, marker)) return JpegFrameSearch::NotFound;
        if (StandsAlone(marker)) continue;
        if (marker == kStartOfScan || marker == kEndOfImage || marker == kStartOfImage) {
            return JpegFrameSearch::NotFound;
        }
        const unsigned length = SegmentLength(file, offset);
        if (length == 0) return JpegFrameSearch::NotFound;
        if (IsFrameHeader(marker)) {
            // Length, precision, then height and width.
            std::uint8_t size[4];
            for (int i = 0; i < 4; ++i) {
                if (!At(file, offset + 3 + i, size[i])) return JpegFrameSearch::NotFound;
            }
            frame = JpegFrameSize{static_cast<std::uint32_t>(size[2] << 8 | size[3]),
                                  static_cast<std::uint32_t>(size[0] << 8 | size[1])};
            return JpegFrameSearch::Found;
        }
        offset += length;
    }
    return JpegFrameSearch::TooManySegments;
}

std::uint64_t CountJpegScanBytes(ByteSource& file, std::uint64_t enough) {
    std::uint64_t counted = 0;
    std::uint64_t offset = 2;  // behind SOI
    // The segments before the frame, then as many again of tables and scans.
    for (int segment = 0; segment < 2 * kMaxSegments && counted < enough; ++segment) {
        std::uint8_t marker = 0;
        if (!NextMarker(file, offset, marker)) break;
        if (StandsAlone(marker)) continue;
        if (marker == kEndOfImage || marker == kStartOfImage) break;
        const unsigned length = SegmentLength(file, offset);
        if (length == 0) break;
        offset += length;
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

JpegClaim WeighJpegClaim(ByteSource& file) {
    JpegFrameSize frame;
    switch (FindJpegFrame(file, frame)) {
        case JpegFrameSearch::NotFound:
            return {};
        case JpegFrameSearch::TooManySegments:
            return {std::nullopt, false};
        case JpegFrameSearch::Found:
            break;
    }
    const std::uint64_t needed =
        static_cast<std::uint64_t>(frame.width) * frame.height / kJpegPixelsPerByte;
    return {frame, JpegCanHoldFrame(CountJpegScanBytes(file, needed), frame)};
}
