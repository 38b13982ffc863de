#include "thumbnail/PageDrawing.h"

#include "codecs/FastPath.h"
#if THUMBRIX_DOCUMENTS
#include "documents/DocumentPage.h"
#endif
#include "picture/BmpDrawing.h"
#include "picture/MetafilePicture.h"
#include "picture/PlatformPicture.h"

namespace {

CanvasArea FitArea(int sourceWidth, int sourceHeight, const ThumbnailSize& size) {
    return FitPictureOnCanvas(sourceWidth, sourceHeight, size.width, size.height);
}

// Without a size a page is still drawn, at the largest canvas, where the
// drawing is what decides whether it loads.
ThumbnailSize DrawnSize(const std::optional<ThumbnailSize>& size) {
    return size.value_or(ThumbnailSize{kMaxThumbnailSide, kMaxThumbnailSide});
}

// The canvas goes with a page drawn for a thumbnail; one drawn for its
// verdict alone gives none back, nor does a page that did not load.
DrawnPage Finished(Verdict verdict, Canvas canvas, const std::optional<ThumbnailSize>& size) {
    if (verdict != Outcome::Drawn || !size) return DrawnPage{verdict, std::nullopt};
    return DrawnPage{verdict, std::move(canvas)};
}

// A BMP by our own code alone: what it cannot read makes the page a damaged
// one, as the platform's decoder would find it.
DrawnPage DrawBmpPage(ByteSource& file, const BmpRows& rows,
                      const std::optional<ThumbnailSize>& size) {
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    const bool read = DrawBmp(file, rows, canvas, FitArea(rows.width, rows.height, drawn));
    return Finished(read ? Outcome::Drawn : Outcome::Damaged, std::move(canvas), size);
}

// A metafile played at the canvas's size by the platform's player; its
// verdict stands, as no other decoder reads it.
DrawnPage DrawMetafilePage(ByteSource& file, const MetafileFrame& frame,
                           const std::optional<ThumbnailSize>& size) {
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    const CanvasArea area =
        FitArea(static_cast<int>(frame.width), static_cast<int>(frame.height), drawn);
    const Verdict verdict = DrawMetafile(file, frame, canvas, area);
    return Finished(verdict, std::move(canvas), size);
}

#if THUMBRIX_DOCUMENTS
DrawnPage DrawDocument(FileKind kind, std::unique_ptr<FileHead> file,
                       const std::optional<ThumbnailSize>& size) {
    const ThumbnailSize drawn = DrawnSize(size);
    Canvas canvas(drawn.width, drawn.height);
    const Verdict verdict = DrawDocumentPage(kind, std::move(file), canvas);
    return Finished(verdict, std::move(canvas), size);
}
#endif

}  // namespace

DrawnPage DrawWithFastDecoder(const Probe& probe, ByteSource& file, const ThumbnailSize& size) {
    BufferedByteSource buffered(file);
    Canvas canvas(size.width, size.height);
    const Verdict verdict = DrawThroughFastPath(
        probe, buffered, canvas,
        [&size](int width, int height) { return FitArea(width, height, size); });
    return Finished(verdict, std::move(canvas), size);
}

DrawnPage DrawWithPlatform(ByteSource& file, const std::optional<ThumbnailSize>& size) {
    const GdiPlusSession session;
    if (!session.Started()) return DrawnPage{Verdict::System(GetLastError()), std::nullopt};
    PlatformPicture picture;
    const Verdict loaded = picture.Load(file);
    if (loaded != Outcome::Drawn || !size) return DrawnPage{loaded, std::nullopt};
    Canvas canvas(size->width, size->height);
    const bool read = DrawRows(picture, canvas, FitArea(picture.Width(), picture.Height(), *size));
    return Finished(read ? Outcome::Drawn : Outcome::Damaged, std::move(canvas), size);
}

DrawnPage DrawPage(AdmittedPicture page, const std::optional<ThumbnailSize>& size) {
    const Admission& admission = page.admission;
    switch (admission.rows) {
        case RowSourceKind::FastDecoder: {
            DrawnPage drawn = DrawWithFastDecoder(admission.probe, *page.file, DrawnSize(size));
            if (drawn.verdict != Outcome::LeftToPlatform) {
                if (!size) drawn.canvas.reset();
                return drawn;
            }
            break;
        }
        case RowSourceKind::BmpRows:
            return DrawBmpPage(*page.file, *admission.probe.bmp, size);
        case RowSourceKind::Metafile:
            return DrawMetafilePage(*page.file, *admission.probe.metafile, size);
        case RowSourceKind::Platform:
            break;
        case RowSourceKind::Document:
#if THUMBRIX_DOCUMENTS
            return DrawDocument(admission.probe.kind, std::move(page.file), size);
#else
            break;
#endif
    }
    if (admission.platformRefusal) return DrawnPage{*admission.platformRefusal, std::nullopt};
    return DrawWithPlatform(*page.file, size);
}
