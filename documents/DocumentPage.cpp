#include "documents/DocumentPage.h"

#include "documents/DocumentDrawing.h"
#include "thumbnail/ThumbnailRules.h"

namespace {

thumbrix_document_format ToC(DocumentFormat format) {
    switch (format) {
        case DocumentFormat::Pdf:
            return THUMBRIX_DOCUMENT_PDF;
        case DocumentFormat::Xps:
            return THUMBRIX_DOCUMENT_XPS;
        case DocumentFormat::Svg:
            return THUMBRIX_DOCUMENT_SVG;
        default:
            return THUMBRIX_NOT_A_DOCUMENT;
    }
}

extern "C" std::size_t ReadSource(void* opaque, std::uint64_t offset, unsigned char* buffer,
                                  std::size_t count) {
    return static_cast<ByteSource*>(opaque)->ReadAt(offset, buffer, count);
}

extern "C" void ReleaseSource(void* opaque) { delete static_cast<ByteSource*>(opaque); }

// The page goes where a picture of its size in points would.
extern "C" thumbrix_document_area PlacePage(int width, int height, int canvasWidth,
                                            int canvasHeight) {
    const CanvasRect fit = FitPictureOnCanvas(width, height, canvasWidth, canvasHeight);
    return thumbrix_document_area{fit.left, fit.top, fit.right, fit.bottom};
}

}  // namespace

DocumentResult DrawDocumentPage(DocumentFormat format, std::unique_ptr<ByteSource> source,
                                Canvas& canvas, const DocumentLimits& limits) noexcept {
    thumbrix_document_source from{};
    from.size = source->Size();
    from.read_at = ReadSource;
    from.release = ReleaseSource;
    from.opaque = source.release();
    const thumbrix_document_limits bounds{limits.memoryBytes, limits.timeMilliseconds,
                                          limits.graceMilliseconds, limits.stackBytes};
    switch (thumbrix_draw_document(ToC(format), from, PlacePage, canvas.bgr.data(), canvas.width,
                                   canvas.height, &bounds)) {
        case THUMBRIX_DOCUMENT_DRAWN:
            return DocumentResult::Drawn;
        case THUMBRIX_DOCUMENT_OUT_OF_MEMORY:
            return DocumentResult::OutOfMemory;
        case THUMBRIX_DOCUMENT_TIMED_OUT:
            return DocumentResult::TimedOut;
        default:
            return DocumentResult::Failed;
    }
}
