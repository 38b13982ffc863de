// PNG: libspng reads the header and the chunks before the image data (the
// palette among them); the rows come from our own row engine (PngRows.h),
// which keeps only the row before the one it decodes and stops after the
// last row that shows (for an interlaced picture, after the last pixel that
// shows).

#include <spng.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "codecs/FastPath.h"
#include "codecs/PngRows.h"
#include "picture/ByteOrder.h"
#include "picture/DecodeBudget.h"
#include "picture/PngClaim.h"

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

// Bytes of a whole pixel, 1 for packed pixels: how far back a row's filters
// look.
std::size_t PixelBytes(const spng_ihdr& header) {
    return static_cast<std::size_t>(std::max(1, Channels(header) * header.bit_depth / 8));
}

// Whether the rows the plan reads are work a page needs and data the file
// can hold: the file's whole size, inflated as far as deflate goes, must
// cover them with their filter bytes.
bool WeighRows(const spng_ihdr& header, const PngRowPlan& plan, std::uint64_t fileSize) {
    if (RowBytes(header, header.width) > kMaxBlockBytes) return false;
    std::uint64_t bytes = 0;
    std::uint64_t pixelRows = 0;
    std::uint64_t left = plan.rowsNeeded;
    for (const PngRowPlan::Part& part : plan.parts) {
        if (part.rowBytes == 0) continue;
        const std::uint64_t rows = std::min<std::uint64_t>(left, part.rows);
        bytes += rows * (part.rowBytes + 1);
        pixelRows += rows;
        left -= rows;
    }
    // Every row read is a row of at most the picture's width.
    return WithinDecodeBudget(header.width, pixelRows) && WithinWorkBudget(bytes, 1) &&
           bytes / kMaxInflation <= fileSize;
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
            format = packed ? IndexedLayout(header.bit_depth) : PixelLayout::Grey8;
            if (!packed) return true;
            const unsigned top = (1u << header.bit_depth) - 1;
            for (unsigned v = 0; v <= top; ++v) table.push_back(v * 255 / top * 0x010101u);
            return true;
        }
        default: {
            format = IndexedLayout(header.bit_depth);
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

bool TwoThreads(PngThreads threads) {
    return threads == PngThreads::Two ||
           (threads == PngThreads::ByMachine && std::thread::hardware_concurrency() >= 2);
}

// Rows stored one by one, down to the last that shows.
PngRowPlan PlanRows(const spng_ihdr& header, const SampledCanvas& drawing) {
    PngRowPlan plan;
    plan.pixelBytes = PixelBytes(header);
    plan.parts.push_back({static_cast<std::size_t>(RowBytes(header, header.width)), header.height});
    plan.rowsNeeded = static_cast<std::size_t>(drawing.LastRow()) + 1;
    return plan;
}

// Each row that shows drawn as it comes.
Verdict DrawRows(ByteSource& source, std::uint64_t firstChunk, const spng_ihdr& header,
                 const PngRowPlan& plan, bool twoThreads, SampledCanvas& drawing,
                 PixelLayout format, const std::vector<std::uint32_t>& table) {
    const auto columns = static_cast<std::size_t>(drawing.Columns().back()) + 1;
    const auto usedBytes = static_cast<std::size_t>(RowBytes(header, columns));
    std::vector<std::uint8_t> shown(usedBytes);
    auto next = drawing.Rows().begin();
    const bool read = ReadPngRows(source, firstChunk, plan, twoThreads,
                                  [&](std::size_t, std::size_t row, const std::uint8_t* bytes) {
                                      const int y = static_cast<int>(row);
                                      if (y != *next) return;
                                      ++next;
                                      // The row stays as it is: the next one
                                      // is unfiltered against it.
                                      std::memcpy(shown.data(), bytes, usedBytes);
                                      Narrow(header, shown.data(), columns);
                                      drawing.DrawRow(y, shown.data(), format, table);
                                  });
    return read ? Outcome::Drawn : Outcome::LeftToPlatform;
}

// Adam7: seven passes, each a sub-picture of every dx-th column from x0 and
// every dy-th row from y0. Every pixel comes in exactly one pass.
constexpr int kPassX0[] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassDx[] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPassY0[] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassDy[] = {8, 8, 8, 4, 4, 2, 2};

// Interlaced rows: the pixels that show (shown rows by shown columns, no
// more than the canvas) are gathered from the passes as they come, down to
// the pass's row that brings the last of them; then each row is drawn.
class Passes {
public:
    Passes(const spng_ihdr& header, const SampledCanvas& drawing) : header_(header) {
        const std::vector<int>& columns = drawing.Columns();
        for (std::size_t j = 0; j < columns.size(); ++j) {
            for (int pass = 0; pass < 7; ++pass) {
                const int x = columns[j] - kPassX0[pass];
                if (x >= 0 && x % kPassDx[pass] == 0) {
                    inPass_[pass].push_back(x / kPassDx[pass]);
                    columnIndex_[pass].push_back(static_cast<int>(j));
                }
            }
        }
        cells_.resize(drawing.Rows().size() * columns.size());
        colors_.resize(columns.size());
    }

    PngRowPlan Plan(const SampledCanvas& drawing) const {
        PngRowPlan plan;
        plan.pixelBytes = PixelBytes(header_);
        std::size_t before = 0;  // rows of the passes before
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint64_t width = Side(header_.width, kPassX0[pass], kPassDx[pass]);
            const std::uint64_t rows = Side(header_.height, kPassY0[pass], kPassDy[pass]);
            const auto rowBytes =
                static_cast<std::size_t>(width > 0 ? RowBytes(header_, width) : 0);
            plan.parts.push_back({rowBytes, static_cast<std::size_t>(rowBytes > 0 ? rows : 0)});
            if (rowBytes == 0) continue;
            if (!inPass_[pass].empty()) {
                for (auto y = drawing.Rows().rbegin(); y != drawing.Rows().rend(); ++y) {
                    if (*y < kPassY0[pass] || (*y - kPassY0[pass]) % kPassDy[pass] != 0) continue;
                    const auto last =
                        static_cast<std::size_t>((*y - kPassY0[pass]) / kPassDy[pass]);
                    plan.rowsNeeded = before + last + 1;
                    break;
                }
            }
            before += static_cast<std::size_t>(rows);
        }
        return plan;
    }

    // One pass's row, its columns that show sampled into the cells.
    void Take(const SampledCanvas& drawing, std::size_t pass, std::size_t passRow,
              const std::uint8_t* bytes, PixelLayout format,
              const std::vector<std::uint32_t>& table) {
        const std::vector<int>& at = inPass_[pass];
        const std::vector<int>& rows = drawing.Rows();
        const int y = kPassY0[pass] + static_cast<int>(passRow) * kPassDy[pass];
        const auto row = std::lower_bound(rows.begin(), rows.end(), y);
        if (at.empty() || row == rows.end() || *row != y) return;
        const auto used = static_cast<std::size_t>(at.back()) + 1;
        scanline_.assign(bytes, bytes + RowBytes(header_, used));
        Narrow(header_, scanline_.data(), used);
        SampleRow(format, scanline_.data(), table, at.data(), at.size(), colors_.data());
        std::uint32_t* cellRow = cells_.data() + (row - rows.begin()) * colors_.size();
        for (std::size_t m = 0; m < at.size(); ++m) cellRow[columnIndex_[pass][m]] = colors_[m];
    }

    void Draw(SampledCanvas& drawing) const {
        const std::vector<int>& rows = drawing.Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            drawing.DrawColors(rows[i], cells_.data() + i * colors_.size());
        }
    }

private:
    // Pixels of a pass along a side of size pixels.
    static std::uint64_t Side(std::uint64_t size, int first, int step) {
        return size > static_cast<std::uint64_t>(first) ? (size - first + step - 1) / step : 0;
    }

    const spng_ihdr& header_;
    // Per pass: where each column that shows lies in the pass's rows, and
    // which of the columns that show it is.
    std::vector<int> inPass_[7], columnIndex_[7];
    std::vector<std::uint32_t> cells_;
    std::vector<std::uint32_t> colors_;
    std::vector<std::uint8_t> scanline_;
};

Verdict DrawPasses(ByteSource& source, std::uint64_t firstChunk, const PngRowPlan& plan,
                   bool twoThreads, Passes& passes, SampledCanvas& drawing, PixelLayout format,
                   const std::vector<std::uint32_t>& table) {
    const bool read =
        ReadPngRows(source, firstChunk, plan, twoThreads,
                    [&](std::size_t pass, std::size_t row, const std::uint8_t* bytes) {
                        passes.Take(drawing, pass, row, bytes, format, table);
                    });
    if (!read) return Outcome::LeftToPlatform;
    passes.Draw(drawing);
    return Outcome::Drawn;
}

}  // namespace

Verdict DrawPng(ByteSource& source, Canvas& canvas, const PlacePicture& place, PngThreads threads) {
    // A PNG whose image data never begin shows nothing on any decoder.
    const std::uint64_t firstChunk = FirstPngImageData(source);
    if (firstChunk == 0) return Outcome::Damaged;
    PngStream stream(source);
    const std::unique_ptr<spng_ctx, ContextFreer> context(spng_ctx_new(0));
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
    // Every chunk before the image data is read here. Damage there (a wrong
    // CRC, a chunk libspng finds invalid) leaves the page to the platform,
    // whose verdict stands, even for a page that shows no pixel.
    if (spng_decode_chunks(png) != 0) return Outcome::LeftToPlatform;
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    PixelLayout format = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;
    if (!RowLayoutOf(png, header, format, table)) return Outcome::LeftToPlatform;
    if (drawing.Empty()) return Outcome::Drawn;
    const bool twoThreads = TwoThreads(threads);
    if (header.interlace_method == SPNG_INTERLACE_NONE) {
        const PngRowPlan plan = PlanRows(header, drawing);
        if (!WeighRows(header, plan, source.Size())) return Outcome::Damaged;
        return DrawRows(source, firstChunk, header, plan, twoThreads, drawing, format, table);
    }
    Passes passes(header, drawing);
    const PngRowPlan plan = passes.Plan(drawing);
    if (!WeighRows(header, plan, source.Size())) return Outcome::Damaged;
    return DrawPasses(source, firstChunk, plan, twoThreads, passes, drawing, format, table);
}
