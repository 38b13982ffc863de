#include "thumbnail/ThumbnailJob.h"

#include <windows.h>

#include "picture/Image.h"
#include "windows/Win32CodePage.h"
#include "settings/ThumbnailSettings.h"
#include "thumbnail/FileIdentity.h"
#include "thumbnail/FitRectangle.h"
#include "thumbnail/LoadFailureExitCode.h"
#include "thumbnail/ThumbnailPaths.h"
#include "thumbnail/ThumbnailSize.h"
#include "thumbnail/ThumbnailWriter.h"

// Seen from outside, the effects come in this order: the source is read, the
// settings key is created if missing, the thumbnail folder is created, the
// thumbnail is written. Every failure after the source has loaded is silent
// and ends the run normally.
void RunThumbnailJob(const std::string& outputFolder, const std::string& firstOutputFile) {
    const CodePage& cp = SystemCodePage();
    const std::string sourcePath = SourcePath(cp, outputFolder, firstOutputFile);

    CImage source;
    if (FAILED(source.Load(sourcePath))) {
        // Nothing else may happen: no settings read, no folder, no file, and
        // none of the normal end steps.
        ExitProcess(LoadFailureExitCode(GetLastError()));
    }

    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (!settings.folder) return;
    const std::string folder = ThumbnailFolder(cp, *settings.folder);
    // An empty setting would put thumbnails into the root of the current drive.
    if (folder.empty()) return;
    CreateDirectoryA(folder.c_str(), nullptr);  // it may exist; a failure shows at the save

    const std::optional<std::string> targetPath = ThumbnailPath(cp, folder, firstOutputFile);
    if (!settings.size || !targetPath) return;
    const std::optional<ThumbnailSize> size = ParseThumbnailSize(*settings.size);
    if (!size) return;
    // With the thumbnail folder as the output folder and a JPEG as output,
    // the thumbnail would replace the printed file itself.
    if (CompareFiles(sourcePath, *targetPath) != SameFileAnswer::Different) return;

    CImage canvas;
    if (!canvas.Create(size->width, size->height, 24)) return;
    HDC dc = canvas.GetDC();
    if (dc == nullptr) return;
    const RECT whole = {0, 0, size->width, size->height};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const CanvasRect fit =
        FitPictureOnCanvas(source.GetWidth(), source.GetHeight(), size->width, size->height);
    SetStretchBltMode(dc, COLORONCOLOR);
    source.StretchBlt(dc, RECT{fit.left, fit.top, fit.right, fit.bottom},
                      RECT{0, 0, source.GetWidth(), source.GetHeight()}, SRCCOPY);
    canvas.ReleaseDC();

    WriteThumbnail(canvas, folder, *targetPath);
}
