/*
 * Turns a canvas into a JPEG held in memory. EncodeJpeg empties the result and refuses a canvas
 * without pixels, then Compress feeds the rows to libjpeg, which writes into a malloc'ed buffer.
 * That buffer is copied into the vector and freed on the way out.
 */
#include "codecs/JpegEncoder.h"

#include <cstdlib>
#include <memory>

#include "codecs/JpegErrors.h"

namespace {

// The setjmp frame: plain data only (see JpegErrors.h).
bool Compress(const Canvas* canvas, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = UseJpegErrors(errors);
    // Set before jpeg_create_compress, so an error there lands here too; info is zeroed, which
    // lets jpeg_destroy_compress run on it even then.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(canvas->width);
    info.image_height = static_cast<JDIMENSION>(canvas->height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // The defaults follow from in_color_space, so it must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(canvas->Row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool EncodeJpeg(const Canvas& canvas, std::vector<std::uint8_t>& jpeg) {
    jpeg.clear();
    if (canvas.width <= 0 || canvas.height <= 0) return false;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool encoded = Compress(&canvas, &out, &size);
    // libjpeg's memory destination leaves its buffer to the caller, also after an error.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(out, &std::free);
    if (!encoded || out == nullptr) return false;
    jpeg.assign(out, out + size);
    return true;
}
