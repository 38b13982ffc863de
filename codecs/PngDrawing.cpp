// PNG through libspng, row by row: the decoder keeps only the row before the
// one it decodes, and stops after the last row that shows.

#include <spng.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/DecodeBudget.h"
#include "codecs/FastPath.h"
#include "picture/ByteOrder.h"

namespace {

// gAMA 1/2.2, the one gamma that every decoder leaves the samples alone for.
constexpr std::uint32_t kPlainGamma = 45455;
constexpr std::size_t kMaxChunkBytes = 64 << 20;

struct ContextFreer {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Deflate codes at most 258 bytes in two bits: no zlib stream inflates to
// more than 1032 times its size.
constexpr std::uint64_t kMaxInflation = 1032;

// The file as libspng reads it, front to back, without its text chunks:
// the thumbnail shows no text, and a zTXt chunk of a few bytes can inflate
// to gigabytes. (Admission has refused a file whose chunks before the image
// data run past its end.)
class PngStream {
public:
    explicit PngStream(ByteSource& source) : source_(source) {}

    bool Read(std::uint8_t* into, std::size_t length) {
        while (length > 0) {
            if (position_ >= kSignatureSize && chunkLeft_ == 0 && !EnterChunk()) return false;
            std::uint64_t part =
                position_ < kSignatureSize ? kSignatureSize - position_ : chunkLeft_;
            if (part > length) part = length;
            const std::size_t n = source_.ReadAt(position_, into, static_cast<std::size_t>(part));
            if (n != part) return false;
            position_ += n;
            if (position_ > kSignatureSize) chunkLeft_ -= n;
            into += n;
            length -= n;
        }
        return true;
    }

private:
    static constexpr std::uint64_t kSignatureSize = 8;

    // At a chunk's start: passes over text chunks to the next other one.
    bool EnterChunk() {
        for (;;) {
            std::uint8_t head[8];
            if (source_.ReadAt(position_, head, sizeof head) != sizeof head) return false;
            const std::uint64_t whole = std::uint64_t{Big32(head)} + 12;  // length, type, CRC
            const char* type = reinterpret_cast<const char*>(head + 4);
            const bool fits = whole <= source_.Size() - position_;
            if (fits && (std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
                         std::memcmp(type, "iTXt", 4) == 0)) {
                position_ += whole;
                continue;
            }
            chunkLeft_ = whole;
            return true;
        }
    }

    ByteSource& source_;
    std::uint64_t position_ = 0;
    std::uint64_t chunkLeft_ = 0;  // bytes of the current chunk not yet read
};

int ReadStream(spng_ctx*, void* user, void* into, std::size_t length) {
    return static_cast<PngStream*>(user)->Read(static_cast<std::uint8_t*>(into), length)
               ? 0
               : SPNG_IO_EOF;
}

int Channels(const spng_ihdr& header) {
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR:
            return 3;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            return 4;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return 2;
        default:
            return 1;
    }
}

std::uint64_t RowBytes(const spng_ihdr& header) {
    return (std::uint64_t{header.width} * Channels(header) * header.bit_depth + 7) / 8;
}

// Whether the rows down to the last that shows are work a page needs and
// data the file can hold: the file's whole size, inflated as far as deflate
// goes, must cover them with their filter bytes.
bool WeighRows(const spng_ihdr& header, int lastRow, std::uint64_t fileSize) {
    const std::uint64_t rowBytes = RowBytes(header);
    const auto rows = static_cast<std::uint64_t>(lastRow) + 1;
    return rowBytes <= kMaxBlockBytes && WithinDecodeBudget(header.width, rows) &&
           (rowBytes + 1) * rows / kMaxInflation <= fileSize;
}

// The pictures whose samples every PNG decoder gives alike: non-interlaced,
// at most 8 bits a sample, no color-space chunks that a decoder may apply,
// and grey with alpha left to the platform.
bool IsPlain(spng_ctx* context, const spng_ihdr& header) {
    if (header.interlace_method != SPNG_INTERLACE_NONE || header.bit_depth > 8) return false;
    if (header.width == 0 || header.height == 0 || header.width > INT_MAX ||
        header.height > INT_MAX) {
        return false;
    }
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_INDEXED:
        case SPNG_COLOR_TYPE_TRUECOLOR:
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            break;
        default:
            return false;
    }
    std::uint32_t gamma = 0;
    if (spng_get_gama_int(context, &gamma) == 0 && gamma != kPlainGamma) return false;
    spng_iccp profile{};
    if (spng_get_iccp(context, &profile) == 0) return false;
    std::uint8_t intent = 0;
    if (spng_get_srgb(context, &intent) == 0) return false;
    return true;
}

PixelLayout PackedLayout(int bits) {
    switch (bits) {
        case 1:
            return PixelLayout::Indexed1;
        case 2:
            return PixelLayout::Indexed2;
        case 4:
            return PixelLayout::Indexed4;
        default:
            return PixelLayout::Indexed8;
    }
}

// How a stored row reads (see IsPlain for the pictures that come here).
bool RowLayoutOf(spng_ctx* context, const spng_ihdr& header, PixelLayout& format,
                 std::vector<std::uint32_t>& table) {
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR:
            format = PixelLayout::Rgb24;
            return true;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            format = PixelLayout::Rgba32;
            return true;
        case SPNG_COLOR_TYPE_GRAYSCALE: {
            format = PackedLayout(header.bit_depth);
            const unsigned top = (1u << header.bit_depth) - 1;
            for (unsigned v = 0; v <= top; ++v) table.push_back(v * 255 / top * 0x010101u);
            return true;
        }
        default: {
            format = PackedLayout(header.bit_depth);
            spng_plte palette{};
            if (spng_get_plte(context, &palette) != 0) return false;
            for (std::uint32_t i = 0; i < palette.n_entries && i < 256; ++i) {
                const spng_plte_entry& e = palette.entries[i];
                table.push_back((std::uint32_t{e.red} << 16) | (std::uint32_t{e.green} << 8) |
                                e.blue);
            }
            return true;
        }
    }
}

}  // namespace

FastPathResult DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    PngStream stream(source);
    // zlib's Adler-32 of the whole image data is compared only at its end,
    // which a thumbnail rarely reads, yet computing it costs a tenth of the
    // decode; each chunk's CRC still guards the bytes read.
    const std::unique_ptr<spng_ctx, ContextFreer> context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) return FastPathResult::Failed;
    spng_ctx* png = context.get();
    if (spng_set_png_stream(png, ReadStream, &stream) != 0 ||
        spng_set_chunk_limits(png, kMaxChunkBytes, kMaxChunkBytes) != 0 ||
        spng_set_image_limits(png, kMaxPictureSide, kMaxPictureSide) != 0) {
        return FastPathResult::Failed;
    }
    spng_ihdr header{};
    const int status = spng_get_ihdr(png, &header);
    if (status == SPNG_EUSER_WIDTH || status == SPNG_EUSER_HEIGHT) return FastPathResult::Refused;
    if (status != 0) return FastPathResult::Failed;
    if (!IsPlain(png, header)) return FastPathResult::Declined;

    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (drawing.Empty()) return FastPathResult::Drawn;
    if (!WeighRows(header, drawing.LastRow(), source.Size())) return FastPathResult::Refused;

    // The rows as stored, which costs no conversion: palette pictures in their
    // table colors, low-depth grey widened through a table, alpha of any
    // kind (an alpha channel or a tRNS chunk) never looked at.
    PixelLayout format = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;
    if (!RowLayoutOf(png, header, format, table)) return FastPathResult::Failed;
    const auto rowSize = static_cast<std::size_t>(RowBytes(header));
    if (spng_decode_image(png, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE) != 0) {
        return FastPathResult::Failed;
    }
    std::vector<std::uint8_t> row(rowSize);
    const int last = drawing.LastRow();
    for (int y = 0; y <= last; ++y) {
        const int decoded = spng_decode_row(png, row.data(), row.size());
        if (decoded != 0 && !(decoded == SPNG_EOI && y == height - 1)) return FastPathResult::Failed;
        drawing.DrawRow(y, row.data(), format, table);
    }
    return FastPathResult::Drawn;
}
