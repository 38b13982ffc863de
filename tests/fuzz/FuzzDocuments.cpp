// FUZZ_RECOGNITION: random bytes as a file's first and last bytes through the
// recognition of documents; it must end and never read outside them.
// Otherwise: random bytes as a document through the drawing, with the
// memory and time limits in force (tighter than the job's, so that a run
// tries many inputs): it must end within them, never read outside the file
// and never draw outside the canvas, whatever MuPDF makes of the bytes.
// The document's kind is the recognised one, or else chosen by the first byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "documents/DocumentDrawing.h"
#include "documents/DocumentFormat.h"
#include "documents/DocumentPage.h"
#include "picture/ByteSource.h"
#include "picture/FileKind.h"

namespace {

// An exact copy of the input, owned by the drawing, so that a read past its
// end shows.
extern "C" std::size_t ReadCopy(void* opaque, std::uint64_t offset, unsigned char* buffer,
                                std::size_t count) {
    return MemoryByteSource(*static_cast<std::vector<std::uint8_t>*>(opaque))
        .ReadAt(offset, buffer, count);
}

extern "C" void ReleaseCopy(void* opaque) {
    delete static_cast<std::vector<std::uint8_t>*>(opaque);
}

// The canvas's middle half, whatever the page's shape.
extern "C" thumbrix_document_area PlaceInMiddle(int, int, int width, int height) {
    return thumbrix_document_area{width / 4, height / 4, width - width / 4, height - height / 4};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_RECOGNITION)
    // Exact copies, so that a read past either end shows.
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    std::vector<std::uint8_t> head(data, data + split), tail(data + split, data + size);
    KindOfFile(head.empty() ? nullptr : head.data(), head.size(),
               tail.empty() ? nullptr : tail.data(), tail.size());
#else
    const std::size_t tail = size < 4096 ? size : 4096;
    const FileKind kind = KindOfFile(size == 0 ? nullptr : data, size < 4096 ? size : 4096,
                                     size == 0 ? nullptr : data + size - tail, tail);
    thumbrix_document_format format = DocumentFormatOf(kind);
    if (format == THUMBRIX_NOT_A_DOCUMENT) {
        if (size == 0) return 0;
        const thumbrix_document_format kinds[] = {THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_XPS,
                                                  THUMBRIX_DOCUMENT_SVG};
        format = kinds[data[0] % 3];
    }
    const thumbrix_document_limits limits{16u << 20, 500, 500, 64u << 20};
    thumbrix_document_source source{};
    auto* copy = new std::vector<std::uint8_t>(data, data + size);
    source.opaque = copy;
    source.size = copy->size();
    source.read_at = ReadCopy;
    source.release = ReleaseCopy;
    std::vector<unsigned char> canvas(37 * 23 * 3, 255);
    thumbrix_draw_document(format, source, PlaceInMiddle, canvas.data(), 37, 23, &limits);
#endif
    return 0;
}
