#pragma once
// Where the thumbnail job reads and writes. Texts are ANSI paths; every
// search steps whole characters of the code page, so the second byte of a
// double-byte character is never taken for "\", "/" or ".".

#include <optional>
#include <string>

#include "windows/CodePage.h"

// The output folder and the first output file joined by "\", every doubled
// "\" then made single (pairs taken from the left: "\\\" becomes "\\").
std::string SourcePath(const CodePage& cp, const std::string& outputFolder,
                       const std::string& firstOutputFile);

// The folder setting without its trailing "\" (all of them). Empty means
// there is no thumbnail folder: the job then makes nothing.
std::string ThumbnailFolder(const CodePage& cp, const std::string& folderSetting);

// The thumbnail's path in the thumbnail folder: the last component of the
// first output file name (behind its last "\" or "/"), its extension
// replaced by "jpg", or ".jpg" added when it has none. Only the name itself
// is searched for the extension, and a "." at its start does not count, so
// the thumbnail never lands outside its folder. Nothing when the name is
// empty (the output file name ends in a separator).
std::optional<std::string> ThumbnailPath(const CodePage& cp, const std::string& thumbnailFolder,
                                         const std::string& firstOutputFile);

// A name in the thumbnail folder for encoding the thumbnail before it
// replaces the old one; unique per process. It ends in ".jpg" like every
// thumbnail path, because the encoder is chosen by the extension.
std::string TemporaryThumbnailPath(const std::string& thumbnailFolder, unsigned long processId);
