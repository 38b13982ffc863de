#include "documents/DocumentPage.h"

#include "documents/DocumentDrawing.h"
#include "picture/CanvasFit.h"

thumbrix_document_format DocumentFormatOf(FileKind kind) {
    switch (kind) {
        case FileKind::Pdf:
            return THUMBRIX_DOCUMENT_PDF;
        case FileKind::Xps:
            return THUMBRIX_DOCUMENT_XPS;
        case FileKind::Svg:
            return THUMBRIX_DOCUMENT_SVG;
        default:
            return THUMBRIX_NOT_A_DOCUMENT;
    }
}

namespace {

extern "C" std::size_t ReadSource(void* opaque, std::uint64_t offset, unsigned char* buffer,
                                  std::size_t count) {
    return static_cast<ByteSource*>(opaque)->ReadAt(offset, buffer, count);
}

extern "C" void ReleaseSource(void* opaque) { delete static_cast<ByteSource*>(opaque); }

// The page goes where a picture of its size in points would.
extern "C" thumbrix_document_area PlacePage(int width, int height, int canvasWidth,
                                            int canvasHeight) {
    const CanvasArea fit = FitPictureOnCanvas(width, height, canvasWidth, canvasHeight);
    return thumbrix_document_area{fit.left, fit.top, fit.right, fit.bottom};
}

}  // namespace

Verdict DrawDocumentPage(FileKind kind, std::unique_ptr<ByteSource> source, Canvas& canvas,
                         const DocumentLimits& limits) noexcept {
    thumbrix_document_source from{};
    from.size = source->Size();
    from.read_at = ReadSource;
    from.release = ReleaseSource;
    from.opaque = source.release();
    const thumbrix_document_limits bounds{limits.memoryBytes, limits.timeMilliseconds,
                                          limits.graceMilliseconds, limits.stackBytes};
    // The drawing's C code speaks its own result; it becomes the page's
    // verdict here, once.
    switch (thumbrix_draw_document(DocumentFormatOf(kind), from, PlacePage, canvas.bgr.data(),
                                   canvas.width, canvas.height, &bounds)) {
        case THUMBRIX_DOCUMENT_DRAWN:
            return Outcome::Drawn;
        case THUMBRIX_DOCUMENT_OUT_OF_MEMORY:
            return Outcome::OutOfMemory;
        // Stopped at the abort, or given up while its thread still runs:
        // either way the run ends at once.
        case THUMBRIX_DOCUMENT_TIMED_OUT:
        case THUMBRIX_DOCUMENT_GIVEN_UP:
            return Outcome::OverTime;
        default:
            return Outcome::Damaged;
    }
}
