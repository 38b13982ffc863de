#include "thumbnail/PageDrawing.h"

#include "picture/BmpDrawing.h"
#include "picture/BmpRowReader.h"
#include "picture/PlatformPicture.h"
#include "codecs/FastPath.h"

namespace {

CanvasArea FitArea(int sourceWidth, int sourceHeight, const ThumbnailSize& size) {
    const CanvasRect fit = FitPictureOnCanvas(sourceWidth, sourceHeight, size.width, size.height);
    return CanvasArea{fit.left, fit.top, fit.right, fit.bottom};
}

std::optional<Canvas> DrawWithRows(RowReader& rows, const ThumbnailSize& size) {
    Canvas canvas(size.width, size.height);
    if (!DrawRows(rows, canvas, FitArea(rows.Width(), rows.Height(), size))) return std::nullopt;
    return canvas;
}

// A BMP by our own code alone: what it cannot read makes the page a damaged
// one, as the platform's decoder would find it.
PageOutcome DrawBmpPage(ByteSource& file, const BmpRows& rows,
                        const std::optional<ThumbnailSize>& size) {
    const PageOutcome damaged{LoadFailure{0}, std::nullopt};
    if (!size) return ReadBmpColorTable(file, rows) ? PageOutcome{} : damaged;
    Canvas canvas(size->width, size->height);
    if (!DrawBmp(file, rows, canvas, FitArea(rows.width, rows.height, *size))) return damaged;
    return PageOutcome{std::nullopt, std::move(canvas)};
}

}  // namespace

std::optional<PageOutcome> DrawWithFastDecoder(PictureFormat format, ByteSource& file,
                                               const ThumbnailSize& size) {
    BufferedByteSource buffered(file);
    Canvas canvas(size.width, size.height);
    const FastPathResult drawn =
        DrawThroughFastPath(format, buffered, canvas, [&size](int width, int height) {
            return FitArea(width, height, size);
        });
    switch (drawn) {
        case FastPathResult::Drawn:
            return PageOutcome{std::nullopt, std::move(canvas)};
        case FastPathResult::Refused:
            return PageOutcome{LoadFailure{0}, std::nullopt};
        case FastPathResult::Declined:
        case FastPathResult::Failed:
            break;
    }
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
            if (size) {
                if (std::optional<PageOutcome> outcome =
                        DrawWithFastDecoder(page.admission.format, page.file, *size)) {
                    return std::move(*outcome);
                }
            }
            break;
        case RowSourceKind::BmpRows:
            return DrawBmpPage(page.file, *page.admission.bmp, size);
        case RowSourceKind::Platform:
            break;
    }
    if (page.admission.platformRefusal) return PageOutcome{page.admission.platformRefusal, {}};
    // The platform opens the file by its name.
    page.file.Close();
    return DrawWithPlatform(page.path, size);
}
