// JPEG through libjpeg-turbo: the rows between those that show are skipped
// (jpeg_skip_scanlines leaves out their inverse DCT and color conversion),
// and decoding stops after the last row that shows. Pixels are decoded at
// full size: scaling in the DCT domain would change which pixels show.
// The colors are libjpeg-turbo's own, with its default (fancy) chroma
// upsampling, exactly as a whole decode by it gives them: decoders rebuild
// subsampled chroma each their own way, so no choice equals every platform.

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
    // CMYK rows to RGB; stored inverted, as Adobe's programs write CMYK
    // (an Adobe marker says so): 0 is full ink.
    bool cmyk;
    bool inverted;
    int width;
};

// CMYK as the platform's decoder turns it into RGB: each of red, green and
// blue is what its ink and black leave of 255, truncated. In place.
void CmykToRgb(std::uint8_t* row, int width, bool inverted) {
    const unsigned flip = inverted ? 0 : 255;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 4 * x;
        const unsigned k = p[3] ^ flip;
        const unsigned r = (p[0] ^ flip) * k / 255;
        const unsigned g = (p[1] ^ flip) * k / 255;
        const unsigned b = (p[2] ^ flip) * k / 255;
        std::uint8_t* out = row + 3 * x;
        out[0] = static_cast<std::uint8_t>(r);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b);
    }
}

void DrawDecodedRow(void* context, int y, const std::uint8_t* row) {
    const auto* target = static_cast<RowTarget*>(context);
    if (target->cmyk) CmykToRgb(const_cast<std::uint8_t*>(row), target->width, target->inverted);
    target->drawing->DrawRow(y, row, target->format, *target->table);
}

// What libjpeg holds of a progressive picture until its last scan: every
// block of every component, 128 bytes each, in whole MCUs.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
    std::uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto RoundUp = [](std::uint64_t n, std::uint64_t to) {
            return (n + to - 1) / to * to;
        };
        bytes += RoundUp(component.width_in_blocks, component.h_samp_factor) *
                 RoundUp(component.height_in_blocks, component.v_samp_factor) * 128;
    }
    return bytes;
}

// The work of a picture that libjpeg reads whole before its first row (a
// progressive one, or one whose components come in scans of their own):
// every scan decodes the blocks of its components again. Counted as each
// scan begins; a picture that goes over the budget ends there.
struct ScanWork {
    jpeg_progress_mgr manager;
    int scan = 0;  // the last scan counted
    std::uint64_t blocks = 0;
    bool over = false;
};

void CountScan(j_common_ptr common) {
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = reinterpret_cast<ScanWork*>(info->progress);
    if (info->input_scan_number == work->scan) return;
    work->scan = info->input_scan_number;
    for (int c = 0; c < info->comps_in_scan; ++c) {
        const jpeg_component_info* component = info->cur_comp_info[c];
        work->blocks += std::uint64_t{component->width_in_blocks} * component->height_in_blocks;
    }
    if (!WithinWorkBudget(kJpegBlockWork, work->blocks)) {
        work->over = true;
        ERREXIT(info, JERR_IMAGE_TOO_BIG);
    }
}

struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    StreamSource source{};
    ScanWork work{};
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

Verdict DrawJpeg(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    SequentialReader reader(source);
    const auto decompressor = std::make_unique<Decompressor>();
    Decompressor* d = decompressor.get();
    if (!CreateDecompressor(d)) return Outcome::LeftToPlatform;
    d->source.reader = &reader;
    d->source.manager.init_source = InitSource;
    d->source.manager.fill_input_buffer = FillInput;
    d->source.manager.skip_input_data = SkipInput;
    d->source.manager.resync_to_restart = jpeg_resync_to_restart;
    d->source.manager.term_source = TermSource;
    d->info.src = &d->source.manager;
    if (!ReadHeader(&d->info, &d->errors) || d->errors.warnings > 0) return Outcome::LeftToPlatform;

    // Baseline, extended, progressive and arithmetic-coded pictures in grey,
    // YCbCr, RGB, CMYK or YCCK at 8 bits a sample; others are left to the
    // platform.
    jpeg_decompress_struct& info = d->info;
    if (info.data_precision != 8) return Outcome::LeftToPlatform;
    PixelLayout format = PixelLayout::Rgb24;
    const bool cmyk = (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) &&
                      info.num_components == 4;
    if (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = PixelLayout::Grey8;
    } else if ((info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) &&
               info.num_components == 3) {
        info.out_color_space = JCS_RGB;
    } else if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        return Outcome::LeftToPlatform;
    }
    // A picture read whole keeps every coefficient until its last scan:
    // beyond what a run may hold, it is too large for any decoder here (the
    // platform's holds the coefficients and a bitmap of the whole picture).
    const bool readWhole = info.progressive_mode || info.comps_in_scan < info.num_components;
    if (readWhole && CoefficientBytes(info) > kMaxBufferedBytes) return Outcome::OutOfMemory;
    if (readWhole) {
        d->work.manager.progress_monitor = CountScan;
        info.progress = &d->work.manager;
    }
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > INT_MAX ||
        info.image_height > INT_MAX) {
        return Outcome::LeftToPlatform;
    }
    info.scale_num = 1;
    info.scale_denom = 1;

    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (drawing.Empty()) return Outcome::Drawn;
    // Skipped rows are still entropy-decoded, block by block.
    if (!WithinDecodeBudget(info.image_width, static_cast<std::uint64_t>(drawing.LastRow()) + 1)) {
        return Outcome::Damaged;
    }

    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) *
                                  (cmyk ? 4 : BitsPerPixel(format) / 8));
    const std::vector<std::uint32_t> noTable;
    RowTarget target{&drawing, format, &noTable, cmyk, info.saw_Adobe_marker != FALSE, width};
    const bool decoded = DecodeRows(&info, &d->errors, drawing.Rows().data(), drawing.Rows().size(),
                                    row.data(), DrawDecodedRow, &target);
    if (d->work.over) return Outcome::Damaged;
    return decoded && d->errors.warnings == 0 ? Outcome::Drawn : Outcome::LeftToPlatform;
}
