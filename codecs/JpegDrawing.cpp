// JPEG through libjpeg-turbo: the rows between those that show are skipped
// (jpeg_skip_scanlines leaves out their inverse DCT and color conversion),
// and decoding stops after the last row that shows. Pixels are decoded at
// full size: scaling in the DCT domain would change which pixels show.

#include <climits>
#include <memory>
#include <vector>

#include "picture/DecodeBudget.h"
#include "codecs/FastPath.h"
#include "codecs/JpegErrors.h"

#include <jerror.h>

namespace {

constexpr std::size_t kInputChunk = 64 * 1024;

struct StreamSource {
    jpeg_source_mgr manager;
    SequentialReader* reader;
    JOCTET buffer[kInputChunk];
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    std::size_t n = source->reader->Read(source->buffer, kInputChunk);
    if (n == 0) {
        // Cut short: say so (a warning) and end the picture there.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = n;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInput(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

void TermSource(j_decompress_ptr) {}

using DrawRowFn = void (*)(void* context, int y, const std::uint8_t* row);

// The setjmp frames: plain data only, so that an error's longjmp passes no
// destructor. Each returns false after an error.
bool ReadHeader(j_decompress_ptr info, JpegErrors* errors) {
    if (setjmp(errors->jump) != 0) return false;
    jpeg_read_header(info, TRUE);
    return true;
}

bool DecodeRows(j_decompress_ptr info, JpegErrors* errors, const int* rows, std::size_t count,
                std::uint8_t* row, DrawRowFn draw, void* context) {
    if (setjmp(errors->jump) != 0) return false;
    jpeg_start_decompress(info);
    for (std::size_t i = 0; i < count; ++i) {
        const JDIMENSION y = static_cast<JDIMENSION>(rows[i]);
        if (y > info->output_scanline) jpeg_skip_scanlines(info, y - info->output_scanline);
        JSAMPROW rowPointer = row;
        // Damaged data end the picture here rather than after a long run
        // through what the decoder makes up for them.
        if (jpeg_read_scanlines(info, &rowPointer, 1) != 1 || errors->warnings > 0) return false;
        draw(context, rows[i], row);
    }
    return true;
}

struct RowTarget {
    SampledCanvas* drawing;
    PixelLayout format;
    const std::vector<std::uint32_t>* table;
};

void DrawDecodedRow(void* context, int y, const std::uint8_t* row) {
    const auto* target = static_cast<RowTarget*>(context);
    target->drawing->DrawRow(y, row, target->format, *target->table);
}

struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    StreamSource source{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool CreateDecompressor(Decompressor* d) {
    d->info.err = UseJpegErrors(d->errors);
    if (setjmp(d->errors.jump) != 0) return false;
    jpeg_create_decompress(&d->info);
    d->created = true;
    return true;
}

}  // namespace

FastPathResult DrawJpeg(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    SequentialReader reader(source);
    const auto decompressor = std::make_unique<Decompressor>();
    Decompressor* d = decompressor.get();
    if (!CreateDecompressor(d)) return FastPathResult::Failed;
    d->source.reader = &reader;
    d->source.manager.init_source = InitSource;
    d->source.manager.fill_input_buffer = FillInput;
    d->source.manager.skip_input_data = SkipInput;
    d->source.manager.resync_to_restart = jpeg_resync_to_restart;
    d->source.manager.term_source = TermSource;
    d->info.src = &d->source.manager;
    if (!ReadHeader(&d->info, &d->errors) || d->errors.warnings > 0) return FastPathResult::Failed;

    // Baseline and extended Huffman-coded pictures in grey, YCbCr or RGB, at
    // 8 bits a sample; progressive, arithmetic-coded and CMYK pictures are
    // left to the platform.
    jpeg_decompress_struct& info = d->info;
    if (info.progressive_mode || info.arith_code || info.data_precision != 8) {
        return FastPathResult::Declined;
    }
    PixelLayout format = PixelLayout::Rgb24;
    if (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = PixelLayout::Grey8;
    } else if ((info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) &&
               info.num_components == 3) {
        info.out_color_space = JCS_RGB;
    } else {
        return FastPathResult::Declined;
    }
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > INT_MAX ||
        info.image_height > INT_MAX) {
        return FastPathResult::Declined;
    }
    info.scale_num = 1;
    info.scale_denom = 1;

    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (drawing.Empty()) return FastPathResult::Drawn;
    // Skipped rows are still entropy-decoded, block by block.
    if (!WithinDecodeBudget(info.image_width, static_cast<std::uint64_t>(drawing.LastRow()) + 1)) {
        return FastPathResult::Refused;
    }

    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * BitsPerPixel(format) / 8);
    const std::vector<std::uint32_t> noTable;
    RowTarget target{&drawing, format, &noTable};
    const bool decoded = DecodeRows(&info, &d->errors, drawing.Rows().data(), drawing.Rows().size(),
                                    row.data(), DrawDecodedRow, &target);
    return decoded && d->errors.warnings == 0 ? FastPathResult::Drawn : FastPathResult::Failed;
}
