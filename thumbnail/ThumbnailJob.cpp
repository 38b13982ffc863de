#include "thumbnail/ThumbnailJob.h"

#include <windows.h>

#include "picture/Image.h"
#include "windows/Win32CodePage.h"
#include "settings/ThumbnailSettings.h"
#include "thumbnail/FileIdentity.h"
#include "thumbnail/ThumbnailRules.h"
#include "thumbnail/ThumbnailWriter.h"

// Seen from outside, the effects come in this order: the source is read, the
// settings key is created if missing, the thumbnail folder is created, the
// thumbnail is written. Every failure after the source has loaded is silent
// and ends the run normally; so does a draw that fails, which writes no
// thumbnail rather than a white or half-drawn one. The source file stays
// open from its load to the stretch-copy, the only step that reads it (the
// decoder, or the BMP reader, reads the rows it samples from the file then),
// and is closed before the thumbnail is encoded and written.
std::optional<std::uint32_t> RunThumbnailJob(const std::string& outputFolder,
                                             const std::string& firstOutputFile) {
    const CodePage& cp = SystemCodePage();
    const std::string sourcePath = SourcePath(cp, outputFolder, firstOutputFile);

    CImage source;
    DWORD cause = ERROR_SUCCESS;
    // Nothing else may happen then: no settings read, no folder, no file.
    if (FAILED(source.Load(sourcePath, &cause))) return cause;

    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (!settings.folder) return std::nullopt;
    const std::string folder = ThumbnailFolder(cp, *settings.folder);
    // An empty setting would put thumbnails into the root of the current drive.
    if (folder.empty()) return std::nullopt;
    CreateDirectoryA(folder.c_str(), nullptr);  // it may exist; a failure shows at the save

    const std::optional<std::string> targetPath = ThumbnailPath(cp, folder, firstOutputFile);
    if (!settings.size || !targetPath) return std::nullopt;
    const std::optional<ThumbnailSize> size = ParseThumbnailSize(*settings.size);
    if (!size) return std::nullopt;
    // With the thumbnail folder as the output folder and a JPEG as output,
    // the thumbnail would replace the printed file itself.
    if (CompareFiles(sourcePath, *targetPath) != SameFileAnswer::Different) {
        return std::nullopt;
    }

    CImage canvas;
    if (!canvas.Create(size->width, size->height, 24)) return std::nullopt;
    HDC dc = canvas.GetDC();
    if (dc == nullptr) return std::nullopt;
    const RECT whole = {0, 0, size->width, size->height};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const CanvasRect fit =
        FitPictureOnCanvas(source.GetWidth(), source.GetHeight(), size->width, size->height);
    SetStretchBltMode(dc, COLORONCOLOR);
    const bool drawn =
        source.StretchBlt(dc, RECT{fit.left, fit.top, fit.right, fit.bottom},
                          RECT{0, 0, source.GetWidth(), source.GetHeight()}, SRCCOPY);
    // The stretch-copy was the last read of the source: let its file go
    // before the thumbnail is encoded and written.
    source.Destroy();
    canvas.ReleaseDC();
    if (!drawn) return std::nullopt;

    // The encoder is chosen by the target's extension, as a save to it would.
    std::vector<std::uint8_t> jpeg;
    if (FAILED(canvas.Encode(*targetPath, jpeg))) return std::nullopt;
    WriteThumbnail(folder, *targetPath, jpeg);
    return std::nullopt;
}
