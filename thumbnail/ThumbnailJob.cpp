#include "thumbnail/ThumbnailJob.h"

#include <windows.h>

#include "picture/Image.h"
#include "picture/codecs/JpegEncoder.h"
#include "windows/Win32CodePage.h"
#include "windows/Watchdog.h"
#include "windows/Win32Handles.h"
#include "settings/ThumbnailSettings.h"
#include "thumbnail/FileIdentity.h"
#include "thumbnail/ThumbnailCanvas.h"
#include "thumbnail/ThumbnailRules.h"
#include "thumbnail/ThumbnailWriter.h"

namespace {

bool SameSize(const Canvas& canvas, const ThumbnailSize& size) {
    return canvas.width == size.width && canvas.height == size.height;
}

// Drawn straight from the file into canvas; why the source counts as not
// loaded when the fast decoders refuse it as damaged (its header claims more
// than its data hold, or more work than a page needs): no other decoder
// tries it then.
std::optional<std::uint32_t> DrawFast(HANDLE file, const ThumbnailSize& size,
                                      std::optional<Canvas>& canvas) {
    FastPathOutcome outcome;
    canvas = DrawStraightFromFile(file, size, &outcome);
    if (outcome.result == FastPathResult::Refused) return ERROR_SUCCESS;
    return std::nullopt;
}

// Why the source cannot be loaded into the picture object, which takes the
// open file over; nothing when it loads.
std::optional<std::uint32_t> LoadSource(CImage& source, const std::string& sourcePath,
                                        UniqueFile& file) {
    DWORD cause = ERROR_SUCCESS;
    if (FAILED(source.Load(sourcePath, std::move(file), &cause))) return cause;
    return std::nullopt;
}

}  // namespace

// Seen from outside, the effects come in this order: the source is read, the
// settings key is created if missing, the thumbnail folder is created, the
// thumbnail is written. Every failure after the source has loaded is silent
// and ends the run normally; so does a draw that fails, which writes no
// thumbnail rather than a white or half-drawn one.
//
// The canvas is drawn straight from the file where the fast decoders take
// it, before the settings are loaded (which creates their key): the size
// comes from a look at the settings that creates nothing. Whatever they
// leave goes through the picture object, whose failure decides the exit
// code; nothing else may happen then: no settings read, no folder, no file.
// Both read the file through one open, whose failure is the job's too.
std::optional<std::uint32_t> RunThumbnailJob(const std::string& outputFolder,
                                             const std::string& firstOutputFile) {
    const CodePage& cp = SystemCodePage();
    const std::string sourcePath = SourcePath(cp, outputFolder, firstOutputFile);
    UniqueFile file = OpenPictureFile(sourcePath);
    if (!file) return GetLastError();

    std::optional<Canvas> canvas;
    const ThumbnailSettings seen = PeekThumbnailSettings();
    if (seen.size) {
        if (const std::optional<ThumbnailSize> size = ParseThumbnailSize(*seen.size)) {
            if (const std::optional<std::uint32_t> cause = DrawFast(file.Get(), *size, canvas)) {
                return cause;
            }
        }
    }
    CImage source;
    if (!canvas) {
        if (const std::optional<std::uint32_t> cause = LoadSource(source, sourcePath, file)) {
            return cause;
        }
    }

    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (!settings.folder) return std::nullopt;
    const std::string folder = ThumbnailFolder(cp, *settings.folder);
    // An empty setting would put thumbnails into the root of the current drive.
    if (folder.empty()) return std::nullopt;
    const std::optional<ThumbnailSize> size =
        settings.size ? ParseThumbnailSize(*settings.size) : std::nullopt;
    if (canvas && size && !SameSize(*canvas, *size)) {
        // The size changed since the look: draw again, before the folder.
        if (const std::optional<std::uint32_t> cause = DrawFast(file.Get(), *size, canvas)) {
            return cause;
        }
        if (!canvas) {
            if (const std::optional<std::uint32_t> cause = LoadSource(source, sourcePath, file)) {
                return cause;
            }
        }
    }
    // Drawn, or held by the picture object: the file is read no further.
    file.Reset();
    CreateDirectoryA(folder.c_str(), nullptr);  // it may exist; a failure shows at the write

    const std::optional<std::string> targetPath = ThumbnailPath(cp, folder, firstOutputFile);
    if (!size || !targetPath) return std::nullopt;
    // With the thumbnail folder as the output folder and a JPEG as output,
    // the thumbnail would replace the printed file itself.
    if (CompareFiles(sourcePath, *targetPath) != SameFileAnswer::Different) {
        return std::nullopt;
    }

    if (!canvas) {
        canvas = DrawThroughPicture(source, *size);
        // The stretch-copy was the last read of the source.
        source.Destroy();
        if (!canvas) return std::nullopt;
    }
    std::vector<std::uint8_t> jpeg;
    if (!EncodeJpeg(*canvas, jpeg)) return std::nullopt;
    // The write through its temporary file is not cut off halfway.
    HoldOffWatchdog();
    WriteThumbnail(folder, *targetPath, jpeg);
    return std::nullopt;
}
