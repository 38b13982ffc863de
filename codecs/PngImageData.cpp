/*
 * Reads a PNG's image data as one zlib stream, although it is split over consecutive IDAT chunks,
 * and undoes the filters of its rows. Inflate and InflateSome pull bytes on demand: Refill steps
 * from chunk to chunk and ReadChunkPart loads the input buffer, sharing the file position, the
 * bytes left in the chunk and the running CRC. FinishChunk belongs after the last inflate.
 * Unfilter keeps no state; its caller passes the row above.
 */
#include "codecs/PngImageData.h"

#include <cstring>

#include "picture/ByteOrder.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define THUMBRIX_PAETH_SSE2 1
#endif

namespace {

constexpr std::size_t kInputBytes = 256 * 1024;

// The Paeth predictor of a (left), b (above) and c (above left): whichever
// is nearest to a + b - c, preferring a, then b.
inline int Predict(int a, int b, int c) {
    int pa = b - c;
    int pb = a - c;
    int pc = pa + pb;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    if (pb < pa) {
        pa = pb;
        a = b;
    }
    return pc < pa ? c : a;
}

#ifdef THUMBRIX_PAETH_SSE2
// The Paeth filter undone for pixels of 3 or 4 bytes, the bytes of a pixel
// side by side in 16-bit lanes: the same choice as Predict's.
template <std::size_t kPixelBytes>
void UnpaethPixels(const std::uint8_t* raw, std::uint8_t* out, const std::uint8_t* above,
                   std::size_t count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    // Whole 4-byte loads and stores but at the row's last pixel: for 3-byte
    // pixels the fourth byte is the next pixel's, overwritten after.
    const auto load = [&zero](const std::uint8_t* p, bool whole) {
        std::uint32_t v = 0;
        if (whole) {
            std::memcpy(&v, p, 4);
        } else {
            std::memcpy(&v, p, kPixelBytes);
        }
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero);
    };
    const auto magnitude = [&zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const auto choose = [](__m128i mask, __m128i ifSet, __m128i otherwise) {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
    };
    // Left of the first pixel both neighbours count as zero, which makes its prediction the byte
    // above, as in Unfilter's plain loop.
    __m128i a = zero;
    __m128i c = zero;
    for (std::size_t i = 0; i + kPixelBytes <= count; i += kPixelBytes) {
        // With 3-byte pixels and count 6, the pixel at 0 moves 4 bytes and the one at 3 exactly 3,
        // so nothing past the row is touched.
        const bool whole = i + 4 <= count;
        const __m128i b = load(above + i, whole);
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        __m128i pa = magnitude(bc);
        const __m128i pb = magnitude(ac);
        const __m128i pc = magnitude(_mm_add_epi16(bc, ac));
        __m128i predicted = choose(_mm_cmplt_epi16(pb, pa), b, a);
        pa = _mm_min_epi16(pa, pb);
        predicted = choose(_mm_cmplt_epi16(pc, pa), c, predicted);
        // The mask wraps the sum to a byte, 200 + 100 to 44; without it _mm_packus_epi16 would
        // saturate to 255.
        a = _mm_and_si128(_mm_add_epi16(load(raw + i, whole), predicted), low);
        const auto pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
        if (whole) {
            std::memcpy(out + i, &pixel, 4);
        } else {
            std::memcpy(out + i, &pixel, kPixelBytes);
        }
        c = b;
    }
}
#endif

}  // namespace

ImageDataInflater::ImageDataInflater(ByteSource& source, std::uint64_t firstChunk)
    : source_(source), position_(firstChunk), input_(kInputBytes) {}

ImageDataInflater::~ImageDataInflater() {
    if (ready_) inflateEnd(&stream_);
}

bool ImageDataInflater::Refill() {
    // A loop, since an IDAT chunk may be empty. A chunk's CRC is checked before the next header is
    // read, and a chunk of another type ends the data.
    while (chunkLeft_ == 0) {
        if (started_) {
            std::uint8_t stored[4];
            if (source_.ReadAt(position_, stored, 4) != 4 || Big32(stored) != crc_) return false;
            position_ += 4;
        }
        std::uint8_t head[8];
        if (source_.ReadAt(position_, head, sizeof head) != sizeof head ||
            std::memcmp(head + 4, "IDAT", 4) != 0) {
            return false;
        }
        started_ = true;
        chunkLeft_ = Big32(head);
        // A PNG chunk's CRC covers its type and data but not its length, so it starts with the
        // type.
        crc_ = static_cast<std::uint32_t>(crc32(0, head + 4, 4));
        position_ += sizeof head;
    }
    // A file cut short still gives the rows before its end.
    const std::size_t part = ReadChunkPart();
    if (part == 0) return false;
    stream_.next_in = input_.data();
    stream_.avail_in = static_cast<uInt>(part);
    return true;
}

// Loads at most one buffer of the current chunk: 600 KiB come as 256, 256 and 88. Position, bytes
// left and CRC advance by what was really read.
std::size_t ImageDataInflater::ReadChunkPart() {
    const std::size_t part = source_.ReadAt(
        position_, input_.data(),
        chunkLeft_ < input_.size() ? static_cast<std::size_t>(chunkLeft_) : input_.size());
    crc_ = static_cast<std::uint32_t>(crc32(crc_, input_.data(), static_cast<uInt>(part)));
    position_ += part;
    chunkLeft_ -= part;
    return part;
}

// Reads the rest of the chunk where inflating stopped, to check its CRC. This can overwrite input_
// while stream_ still points into it, so no inflating may follow.
bool ImageDataInflater::FinishChunk() {
    if (!started_) return true;
    // A file cut short inside the chunk still gave the rows read.
    if (chunkLeft_ + 4 > source_.Size() - position_) return true;
    while (chunkLeft_ > 0) {
        if (ReadChunkPart() == 0) return false;
    }
    std::uint8_t stored[4];
    return source_.ReadAt(position_, stored, 4) == 4 && Big32(stored) == crc_;
}

bool ImageDataInflater::Inflate(std::uint8_t* out, std::size_t count) {
    return InflateSome(out, count) == count;
}

// Continues where the last call stopped and returns the bytes written, fewer than count when the
// data end, are damaged or cannot be read.
std::size_t ImageDataInflater::InflateSome(std::uint8_t* out, std::size_t count) {
    if (!ready_) {
        if (inflateInit(&stream_) != Z_OK) return 0;
        ready_ = true;
        // The checksum comes after the last row, which a thumbnail rarely
        // reads; computing it would cost a tenth of the inflate.
        inflateValidate(&stream_, 0);
    }
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(count);
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0 && !Refill()) break;
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status != Z_OK) break;
    }
    return count - stream_.avail_out;
}

// Works left to right, since types 1, 3 and 4 build on bytes of row already restored. above must
// hold count bytes, zeros for the first row of a picture or pass, and pixelBytes must be at least
// 1. Sums wrap to a byte: 250 + 10 gives 4. An unknown type returns false and leaves row
// untouched.
bool Unfilter(unsigned type, const std::uint8_t* raw, std::uint8_t* row, const std::uint8_t* above,
              std::size_t count, std::size_t pixelBytes) {
    const std::size_t first = pixelBytes < count ? pixelBytes : count;
    switch (type) {
        case 0:
            std::memcpy(row, raw, count);
            return true;
        case 1:
            std::memcpy(row, raw, first);
            for (std::size_t i = first; i < count; ++i) {
                row[i] = static_cast<std::uint8_t>(raw[i] + row[i - pixelBytes]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; i < count; ++i)
                row[i] = static_cast<std::uint8_t>(raw[i] + above[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < first; ++i)
                row[i] = static_cast<std::uint8_t>(raw[i] + (above[i] >> 1));
            for (std::size_t i = first; i < count; ++i) {
                // The average is taken in int, so 200 and 100 give 150 rather than a wrapped 22.
                row[i] =
                    static_cast<std::uint8_t>(raw[i] + ((row[i - pixelBytes] + above[i]) >> 1));
            }
            return true;
        case 4:
#ifdef THUMBRIX_PAETH_SSE2
            // UnpaethPixels handles whole pixels; a trailing part would stay unwritten.
            if (count % pixelBytes == 0 && pixelBytes == 3) {
                return UnpaethPixels<3>(raw, row, above, count), true;
            }
            if (count % pixelBytes == 0 && pixelBytes == 4) {
                return UnpaethPixels<4>(raw, row, above, count), true;
            }
#endif
            for (std::size_t i = 0; i < first; ++i)
                row[i] = static_cast<std::uint8_t>(raw[i] + above[i]);
            for (std::size_t i = first; i < count; ++i) {
                row[i] = static_cast<std::uint8_t>(
                    raw[i] + Predict(row[i - pixelBytes], above[i], above[i - pixelBytes]));
            }
            return true;
        default:
            return false;
    }
}
