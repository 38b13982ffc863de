// PNG through libspng, row by row: the decoder keeps only the row before the
// one it decodes, and stops after the last row that shows.

#include <spng.h>

#include <climits>
#include <memory>
#include <vector>

#include "codecs/FastPath.h"

namespace {

// gAMA 1/2.2, the one gamma that every decoder leaves the samples alone for.
constexpr std::uint32_t kPlainGamma = 45455;
constexpr std::size_t kMaxChunkBytes = 64 << 20;

struct ContextFreer {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

int ReadStream(spng_ctx*, void* user, void* into, std::size_t length) {
    return static_cast<SequentialReader*>(user)->ReadExactly(static_cast<std::uint8_t*>(into),
                                                             length)
               ? 0
               : SPNG_IO_EOF;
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
    SequentialReader reader(source);
    // zlib's Adler-32 of the whole image data is compared only at its end,
    // which a thumbnail rarely reads, yet computing it costs a tenth of the
    // decode; each chunk's CRC still guards the bytes read.
    const std::unique_ptr<spng_ctx, ContextFreer> context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) return FastPathResult::Failed;
    spng_ctx* png = context.get();
    if (spng_set_png_stream(png, ReadStream, &reader) != 0 ||
        spng_set_chunk_limits(png, kMaxChunkBytes, kMaxChunkBytes) != 0) {
        return FastPathResult::Failed;
    }
    spng_ihdr header{};
    if (spng_get_ihdr(png, &header) != 0) return FastPathResult::Failed;
    if (!IsPlain(png, header)) return FastPathResult::Declined;

    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (drawing.Empty()) return FastPathResult::Drawn;

    // The rows as stored, which costs no conversion: palette pictures in their
    // table colors, low-depth grey widened through a table, alpha of any
    // kind (an alpha channel or a tRNS chunk) never looked at.
    PixelLayout format = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;
    if (!RowLayoutOf(png, header, format, table)) return FastPathResult::Failed;
    std::size_t rowSize = 0;
    if (spng_decoded_image_size(png, SPNG_FMT_PNG, &rowSize) != 0) return FastPathResult::Failed;
    rowSize /= header.height;
    if (spng_decode_image(png, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE) != 0) {
        return FastPathResult::Failed;
    }
    std::vector<std::uint8_t> row(rowSize);
    const int last = drawing.LastRow();
    for (int y = 0; y <= last; ++y) {
        const int status = spng_decode_row(png, row.data(), row.size());
        if (status != 0 && !(status == SPNG_EOI && y == height - 1)) return FastPathResult::Failed;
        drawing.DrawRow(y, row.data(), format, table);
    }
    return FastPathResult::Drawn;
}
