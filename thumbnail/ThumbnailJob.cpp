#include "thumbnail/ThumbnailJob.h"

#include <windows.h>

#include <new>

#include "codecs/JpegEncoder.h"
#include "settings/ThumbnailSettings.h"
#include "thumbnail/FileIdentity.h"
#include "thumbnail/PageDrawing.h"
#include "thumbnail/ThumbnailRules.h"
#include "thumbnail/ThumbnailWriter.h"
#include "windows/Watchdog.h"
#include "windows/Win32CodePage.h"

// One run's path: admission (one open, one look at the headers, every
// refusal) -> the row source it chose -> the canvas -> the JPEG encoder ->
// the writer.
//
// Seen from outside, the effects come in this order: the source is read, the
// settings key is created if missing, the thumbnail folder is created, the
// thumbnail is written. The settings are read once, before the page is
// drawn (the canvas needs the size), by a look that creates nothing: a
// source that cannot be loaded leaves no trace. Every failure after the
// source has loaded is silent and ends the run normally; so does a draw that
// fails, which writes no thumbnail rather than a white or half-drawn one.
namespace {

#if THUMBRIX_DOCUMENTS
constexpr bool kDrawsDocuments = true;
#else
constexpr bool kDrawsDocuments = false;
#endif

Verdict MakeThumbnail(const std::string& outputFolder, const std::string& firstOutputFile) {
    const CodePage& cp = SystemCodePage();
    const std::string sourcePath = SourcePath(cp, outputFolder, firstOutputFile);
    std::variant<AdmittedPicture, Verdict> admitted = AdmitPictureFile(sourcePath, kDrawsDocuments);
    if (const Verdict* refused = std::get_if<Verdict>(&admitted)) return *refused;

    const ThumbnailSettings settings = ReadThumbnailSettings();
    const std::optional<ThumbnailSize> size =
        settings.size ? ParseThumbnailSize(*settings.size) : std::nullopt;
    // The page takes its file along: once drawn, it is read no further.
    const DrawnPage page = DrawPage(std::get<AdmittedPicture>(std::move(admitted)), size);
    if (!page.verdict.Loads()) return page.verdict;

    if (!CreateThumbnailSettingsKey() || !settings.folder) return Outcome::Drawn;
    const std::string folder = ThumbnailFolder(cp, *settings.folder);
    // An empty setting would put thumbnails into the root of the current drive.
    if (folder.empty()) return Outcome::Drawn;
    CreateDirectoryA(folder.c_str(), nullptr);  // it may exist; a failure shows at the write

    const std::optional<std::string> targetPath = ThumbnailPath(cp, folder, firstOutputFile);
    if (!page.canvas || !targetPath) return Outcome::Drawn;
    // With the thumbnail folder as the output folder and a JPEG as output,
    // the thumbnail would replace the printed file itself.
    if (CompareFiles(sourcePath, *targetPath) != SameFileAnswer::Different) {
        return Outcome::Drawn;
    }
    std::vector<std::uint8_t> jpeg;
    if (!EncodeJpeg(*page.canvas, jpeg)) return Outcome::Drawn;
    // The write through its temporary file is not cut off halfway.
    HoldOffWatchdog();
    WriteThumbnail(folder, *targetPath, jpeg);
    return Outcome::Drawn;
}

}  // namespace

// The run's memory is bounded (a job object's limit where the system keeps
// it): whatever needed more than it can have, the page is out of memory.
Verdict RunThumbnailJob(const std::string& outputFolder, const std::string& firstOutputFile) {
    try {
        return MakeThumbnail(outputFolder, firstOutputFile);
    } catch (const std::bad_alloc&) {
        return Outcome::OutOfMemory;
    }
}
