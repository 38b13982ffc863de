#include "thumbnail/PageDrawing.h"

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

}  // namespace

std::optional<Canvas> DrawWithFastDecoder(PictureFormat format, ByteSource& file,
                                          const ThumbnailSize& size) {
    BufferedByteSource buffered(file);
    Canvas canvas(size.width, size.height);
    const FastPathResult drawn =
        DrawThroughFastPath(format, buffered, canvas, [&size](int width, int height) {
            return FitArea(width, height, size);
        });
    if (drawn != FastPathResult::Drawn) return std::nullopt;
    return canvas;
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
                if (std::optional<Canvas> canvas =
                        DrawWithFastDecoder(page.admission.format, page.file, *size)) {
                    return PageOutcome{std::nullopt, std::move(canvas)};
                }
            }
            break;
        case RowSourceKind::BmpRows:
            if (std::optional<BmpRowReader> rows = BmpRowReader::Open(page.file, *page.admission.bmp)) {
                if (!size) return {};
                return PageOutcome{std::nullopt, DrawWithRows(*rows, *size)};
            }
            break;
        case RowSourceKind::Platform:
            break;
    }
    // The platform opens the file by its name.
    page.file.Close();
    return DrawWithPlatform(page.path, size);
}
