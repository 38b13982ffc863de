#include "thumbnail/PageDrawing.h"

#if THUMBRIX_DOCUMENTS
#include <memory>

#include "documents/DocumentPage.h"
#endif
#include "picture/BmpDrawing.h"
#include "picture/MetafilePicture.h"
#include "picture/PlatformPicture.h"
#include "codecs/FastPath.h"

namespace {

CanvasArea FitArea(int sourceWidth, int sourceHeight, const ThumbnailSize& size) {
    const CanvasRect fit = FitPictureOnCanvas(sourceWidth, sourceHeight, size.width, size.height);
    return CanvasArea{fit.left, fit.top, fit.right, fit.bottom};
}

// Without a size a page is still drawn, at the largest canvas, where the
// drawing is what decides whether it loads: the fast decoders' and a
// document's verdict is their drawing's.
ThumbnailSize DrawnSize(const std::optional<ThumbnailSize>& size) {
    return size.value_or(ThumbnailSize{kMaxThumbnailSide, kMaxThumbnailSide});
}

// A page drawn for its verdict alone gives no canvas back.
PageOutcome Drawn(Canvas canvas, const std::optional<ThumbnailSize>& size) {
    if (!size) return {};
    return PageOutcome{std::nullopt, std::move(canvas)};
}

std::optional<Canvas> DrawWithRows(RowReader& rows, const ThumbnailSize& size) {
    Canvas canvas(size.width, size.height);
    if (!DrawRows(rows, canvas, FitArea(rows.Width(), rows.Height(), size))) return std::nullopt;
    return canvas;
}

#if THUMBRIX_DOCUMENTS
// A document reads through an open of its own, as a drawing given up at its
// time limit runs on while the run ends.
PageOutcome DrawWithDocumentReader(const std::string& path, DocumentFormat format,
                                   const std::optional<ThumbnailSize>& size) {
    std::variant<PictureFile, LoadFailure> opened = PictureFile::Open(path);
    if (const LoadFailure* failure = std::get_if<LoadFailure>(&opened)) return {*failure, {}};
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    switch (DrawDocumentPage(
        format, std::make_unique<PictureFile>(std::move(std::get<PictureFile>(opened))), canvas)) {
        case DocumentResult::Drawn:
            return Drawn(std::move(canvas), size);
        case DocumentResult::OutOfMemory:
            return PageOutcome{LoadFailure{ERROR_NOT_ENOUGH_MEMORY}, std::nullopt};
        default:  // cannot be opened, damaged, no pages, a password, the time limit
            return PageOutcome{LoadFailure{0}, std::nullopt};
    }
}
#endif

// A BMP by our own code alone: what it cannot read makes the page a damaged
// one, as the platform's decoder would find it.
PageOutcome DrawBmpPage(ByteSource& file, const BmpRows& rows,
                        const std::optional<ThumbnailSize>& size) {
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    if (!DrawBmp(file, rows, canvas, FitArea(rows.width, rows.height, drawn))) {
        return PageOutcome{LoadFailure{0}, std::nullopt};
    }
    return Drawn(std::move(canvas), size);
}

// A metafile played at the canvas's size by the platform's player; its
// verdict stands, as no other decoder reads it.
PageOutcome DrawMetafilePage(ByteSource& file, const MetafileFrame& frame,
                             const std::optional<ThumbnailSize>& size) {
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    const Verdict verdict =
        DrawMetafile(file, frame, canvas,
                     FitArea(static_cast<int>(frame.width), static_cast<int>(frame.height), drawn));
    if (verdict != Outcome::Drawn) return PageOutcome{LoadFailure{verdict.SystemCode()}, {}};
    return Drawn(std::move(canvas), size);
}

}  // namespace

std::optional<PageOutcome> DrawWithFastDecoder(PictureFormat format, ByteSource& file,
                                               const ThumbnailSize& size) {
    BufferedByteSource buffered(file);
    Canvas canvas(size.width, size.height);
    const Verdict drawn = DrawThroughFastPath(
        format, buffered, canvas,
        [&size](int width, int height) { return FitArea(width, height, size); });
    if (drawn == Outcome::Drawn) return PageOutcome{std::nullopt, std::move(canvas)};
    if (drawn == Outcome::Damaged) return PageOutcome{LoadFailure{0}, std::nullopt};
    return std::nullopt;
}

PageOutcome DrawWithPlatform(const std::string& path, const std::optional<ThumbnailSize>& size) {
    const GdiPlusSession session;
    if (!session.Started()) return PageOutcome{LoadFailure{GetLastError()}, std::nullopt};
    PlatformPicture picture;
    if (std::optional<LoadFailure> failure = picture.Load(path)) return PageOutcome{failure, {}};
    if (!size) return {};
    return PageOutcome{std::nullopt, DrawWithRows(picture, *size)};
}

PageOutcome DrawPage(AdmittedPicture& page, const std::optional<ThumbnailSize>& size) {
    switch (page.admission.rows) {
        case RowSourceKind::FastDecoder:
            if (std::optional<PageOutcome> outcome =
                    DrawWithFastDecoder(page.admission.format, page.file, DrawnSize(size))) {
                if (!size) outcome->canvas.reset();
                return std::move(*outcome);
            }
            break;
        case RowSourceKind::BmpRows:
            return DrawBmpPage(page.file, *page.admission.bmp, size);
        case RowSourceKind::Platform:
            break;
        case RowSourceKind::Metafile:
            return DrawMetafilePage(page.file, *page.admission.metafile, size);
        case RowSourceKind::Document:
#if THUMBRIX_DOCUMENTS
            page.file.Close();
            return DrawWithDocumentReader(page.path, page.admission.document, size);
#else
            break;
#endif
    }
    if (page.admission.platformRefusal) return PageOutcome{page.admission.platformRefusal, {}};
    // The platform opens the file by its name.
    page.file.Close();
    return DrawWithPlatform(page.path, size);
}
