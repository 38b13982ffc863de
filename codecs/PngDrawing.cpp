// PNG through libspng, row by row: the decoder keeps only the row before the
// one it decodes, and stops after the last row that shows (for an interlaced
// picture, after the last pixel that shows).

#include <spng.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "picture/DecodeBudget.h"
#include "codecs/FastPath.h"
#include "codecs/PngImageData.h"
#include "codecs/PngRowPipeline.h"
#include "picture/ByteOrder.h"

namespace {

constexpr std::size_t kMaxChunkBytes = 64 << 20;

struct ContextFreer {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

bool IsPassedOver(const char* type) {
    for (const char* passed : {"tEXt", "zTXt", "iTXt", "iCCP"}) {
        if (std::memcmp(type, passed, 4) == 0) return true;
    }
    return false;
}

// Deflate codes at most 258 bytes in two bits: no zlib stream inflates to
// more than 1032 times its size.
constexpr std::uint64_t kMaxInflation = 1032;

// The file as libspng reads it, front to back, without the chunks that never
// change a pixel the thumbnail shows: text (the thumbnail shows no text, and
// a zTXt chunk of a few bytes can inflate to gigabytes) and the embedded
// color profile, which the platform's decoder does not apply either (nor
// does it check its CRC). (Admission has refused a file whose chunks before
// the image data run past its end.)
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

    // At a chunk's start: passes over those chunks to the next other one.
    bool EnterChunk() {
        for (;;) {
            std::uint8_t head[8];
            if (source_.ReadAt(position_, head, sizeof head) != sizeof head) return false;
            const std::uint64_t whole = std::uint64_t{Big32(head)} + 12;  // length, type, CRC
            const char* type = reinterpret_cast<const char*>(head + 4);
            const bool fits = whole <= source_.Size() - position_;
            if (fits && IsPassedOver(type)) {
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

std::uint64_t RowBytes(const spng_ihdr& header, std::uint64_t width) {
    return (width * Channels(header) * header.bit_depth + 7) / 8;
}

// Whether the rows down to the last that shows are work a page needs and
// data the file can hold: the file's whole size, inflated as far as deflate
// goes, must cover them with their filter bytes. An interlaced picture is
// weighed whole, as its last pass holds every other row.
bool WeighRows(const spng_ihdr& header, int lastRow, std::uint64_t fileSize) {
    const std::uint64_t rowBytes = RowBytes(header, header.width);
    const auto rows = header.interlace_method == SPNG_INTERLACE_NONE
                          ? static_cast<std::uint64_t>(lastRow) + 1
                          : std::uint64_t{header.height};
    return rowBytes <= kMaxBlockBytes && WithinDecodeBudget(header.width, rows) &&
           (rowBytes + 1) * rows / kMaxInflation <= fileSize;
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

// How a row reads once narrowed (see Narrow): colors as stored, since the
// platform's decoder applies none of gAMA, sRGB, cHRM or iCCP; alpha of any
// kind (an alpha channel or a tRNS chunk) never looked at.
bool RowLayoutOf(spng_ctx* context, const spng_ihdr& header, PixelLayout& format,
                 std::vector<std::uint32_t>& table) {
    const bool packed = header.bit_depth < 8;
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR:
            format = PixelLayout::Rgb24;
            return true;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            format = PixelLayout::Rgba32;
            return true;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            format = PixelLayout::Grey8;
            return true;
        case SPNG_COLOR_TYPE_GRAYSCALE: {
            format = packed ? PackedLayout(header.bit_depth) : PixelLayout::Grey8;
            if (!packed) return true;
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

// A stored row of pixels in the 8-bit form its layout reads: of a 16-bit
// sample its high byte, as the platform narrows 48- and 64-bit pixels; of
// grey with alpha the grey. In place; nothing to do for other rows.
void Narrow(const spng_ihdr& header, std::uint8_t* row, std::size_t pixels) {
    const std::size_t sampleBytes = header.bit_depth == 16 ? 2 : 1;
    const std::size_t channels = static_cast<std::size_t>(Channels(header));
    const std::size_t kept = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 1 : channels;
    if (sampleBytes == 1 && kept == channels) return;
    for (std::size_t p = 0; p < pixels; ++p) {
        for (std::size_t c = 0; c < kept; ++c)
            row[p * kept + c] = row[(p * channels + c) * sampleBytes];
    }
}

bool Takes(const spng_ihdr& header) {
    return header.width > 0 && header.height > 0 && header.width <= INT_MAX &&
           header.height <= INT_MAX;
}

// Non-interlaced rows, front to back, each row that shows drawn as it comes.
Verdict DrawRows(spng_ctx* png, const spng_ihdr& header, SampledCanvas& drawing, PixelLayout format,
                 const std::vector<std::uint32_t>& table) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(RowBytes(header, header.width)));
    const std::vector<int>& shown = drawing.Rows();
    auto next = shown.begin();
    for (int y = 0; y <= drawing.LastRow(); ++y) {
        const int decoded = spng_decode_row(png, row.data(), row.size());
        if (decoded != 0 && !(decoded == SPNG_EOI && y == static_cast<int>(header.height) - 1)) {
            return Outcome::LeftToPlatform;
        }
        if (y != *next) continue;
        ++next;
        Narrow(header, row.data(), static_cast<std::size_t>(drawing.Columns().back()) + 1);
        drawing.DrawRow(y, row.data(), format, table);
    }
    return Outcome::Drawn;
}

// The same on two threads (see PngRowPipeline.h); nothing where the second
// thread cannot be started.
std::optional<Verdict> DrawPipelined(ByteSource& source, const spng_ihdr& header,
                                     SampledCanvas& drawing, PixelLayout format,
                                     const std::vector<std::uint32_t>& table) {
    const std::uint64_t firstChunk = FirstImageDataChunk(source);
    if (firstChunk == 0) return Outcome::LeftToPlatform;
    const auto rowBytes = static_cast<std::size_t>(RowBytes(header, header.width));
    const auto pixelBytes =
        static_cast<std::size_t>(std::max(1, Channels(header) * header.bit_depth / 8));
    const auto columns = static_cast<std::size_t>(drawing.Columns().back()) + 1;
    const auto usedBytes = static_cast<std::size_t>(RowBytes(header, columns));
    std::vector<std::uint8_t> shown(usedBytes);
    auto next = drawing.Rows().begin();
    const PipelineResult result =
        PipelineRows(source, firstChunk, rowBytes, pixelBytes, drawing.LastRow(),
                     [&](int y, const std::uint8_t* row) {
                         if (y != *next) return;
                         ++next;
                         // The row stays as it is: the next one is unfiltered against it.
                         std::memcpy(shown.data(), row, usedBytes);
                         Narrow(header, shown.data(), columns);
                         drawing.DrawRow(y, shown.data(), format, table);
                     });
    switch (result) {
        case PipelineResult::Done:
            return Outcome::Drawn;
        case PipelineResult::Failed:
            return Outcome::LeftToPlatform;
        case PipelineResult::NoThread:
            break;
    }
    return std::nullopt;
}

bool TwoThreads(PngThreads threads) {
    return threads == PngThreads::Two ||
           (threads == PngThreads::ByMachine && std::thread::hardware_concurrency() >= 2);
}

// Adam7: seven passes, each a sub-picture of every dx-th column from x0 and
// every dy-th row from y0. Every pixel comes in exactly one pass.
constexpr int kPassX0[] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassDx[] = {8, 8, 4, 4, 2, 2, 1};

// Interlaced rows: the pixels that show (shown rows by shown columns, no
// more than the canvas) are gathered from the passes as they come, and
// decoding stops once the last of them has come; then each row is drawn.
Verdict DrawPasses(spng_ctx* png, const spng_ihdr& header, SampledCanvas& drawing,
                   PixelLayout format, const std::vector<std::uint32_t>& table) {
    const std::vector<int>& rows = drawing.Rows();
    const std::vector<int>& columns = drawing.Columns();
    // Per pass: where each column that shows lies in the pass's scanlines,
    // and which of the columns that show it is.
    std::vector<int> inPass[7], columnIndex[7];
    for (std::size_t j = 0; j < columns.size(); ++j) {
        for (int pass = 0; pass < 7; ++pass) {
            const int x = columns[j] - kPassX0[pass];
            if (x >= 0 && x % kPassDx[pass] == 0) {
                inPass[pass].push_back(x / kPassDx[pass]);
                columnIndex[pass].push_back(static_cast<int>(j));
            }
        }
    }
    std::vector<std::uint32_t> cells(rows.size() * columns.size());
    std::size_t missing = cells.size();
    std::vector<std::uint32_t> colors(columns.size());
    std::vector<std::uint8_t> scanline(static_cast<std::size_t>(RowBytes(header, header.width)));
    while (missing > 0) {
        spng_row_info info{};
        if (spng_get_row_info(png, &info) != 0) return Outcome::LeftToPlatform;
        const int decoded = spng_decode_scanline(png, scanline.data(), scanline.size());
        if (decoded != 0 && decoded != SPNG_EOI) return Outcome::LeftToPlatform;
        const auto row = std::lower_bound(rows.begin(), rows.end(), static_cast<int>(info.row_num));
        const std::vector<int>& at = inPass[info.pass];
        if (row != rows.end() && *row == static_cast<int>(info.row_num) && !at.empty()) {
            Narrow(header, scanline.data(), static_cast<std::size_t>(at.back()) + 1);
            SampleRow(format, scanline.data(), table, at.data(), at.size(), colors.data());
            std::uint32_t* cellRow = cells.data() + (row - rows.begin()) * columns.size();
            for (std::size_t m = 0; m < at.size(); ++m)
                cellRow[columnIndex[info.pass][m]] = colors[m];
            missing -= at.size();
        }
        if (decoded == SPNG_EOI && missing > 0) return Outcome::LeftToPlatform;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        drawing.DrawColors(rows[i], cells.data() + i * columns.size());
    }
    return Outcome::Drawn;
}

}  // namespace

Verdict DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place, PngThreads threads) {
    PngStream stream(source);
    // zlib's Adler-32 of the whole image data is compared only at its end,
    // which a thumbnail rarely reads, yet computing it costs a tenth of the
    // decode; each chunk's CRC still guards the bytes read.
    const std::unique_ptr<spng_ctx, ContextFreer> context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) return Outcome::LeftToPlatform;
    spng_ctx* png = context.get();
    if (spng_set_png_stream(png, ReadStream, &stream) != 0 ||
        spng_set_chunk_limits(png, kMaxChunkBytes, kMaxChunkBytes) != 0 ||
        spng_set_image_limits(png, kMaxPictureSide, kMaxPictureSide) != 0) {
        return Outcome::LeftToPlatform;
    }
    spng_ihdr header{};
    const int status = spng_get_ihdr(png, &header);
    if (status == SPNG_EUSER_WIDTH || status == SPNG_EUSER_HEIGHT) return Outcome::Damaged;
    if (status != 0) return Outcome::LeftToPlatform;
    if (!Takes(header)) return Outcome::LeftToPlatform;
    // Every chunk before the image data is read here, and the image data
    // must begin. Damage there (a wrong CRC, a chunk libspng finds invalid,
    // no image data at all) leaves the page to the platform, whose verdict
    // stands, even for a page that shows no pixel.
    if (spng_decode_chunks(png) != 0) return Outcome::LeftToPlatform;
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (!drawing.Empty() && !WeighRows(header, drawing.LastRow(), source.Size())) {
        return Outcome::Damaged;
    }
    PixelLayout format = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;
    if (!RowLayoutOf(png, header, format, table)) return Outcome::LeftToPlatform;
    if (!drawing.Empty() && header.interlace_method == SPNG_INTERLACE_NONE &&
        RowBytes(header, header.width) <= kMaxPipelinedRowBytes && TwoThreads(threads)) {
        if (const std::optional<Verdict> drawn =
                DrawPipelined(source, header, drawing, format, table)) {
            return *drawn;
        }
    }
    if (spng_decode_image(png, nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE) != 0) {
        return Outcome::LeftToPlatform;
    }
    if (drawing.Empty()) return Outcome::Drawn;
    return header.interlace_method == SPNG_INTERLACE_NONE
               ? DrawRows(png, header, drawing, format, table)
               : DrawPasses(png, header, drawing, format, table);
}
