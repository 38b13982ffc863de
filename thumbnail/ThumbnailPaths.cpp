/*
 * Builds the source, thumbnail and temporary paths by text work alone, without asking the file
 * system. The last two put their own "\" behind the folder, so they expect it as ThumbnailFolder
 * returns it, already trimmed.
 */
#include "thumbnail/ThumbnailPaths.h"

#include "windows/AnsiText.h"

std::string SourcePath(const CodePage& cp, const std::string& outputFolder,
                       const std::string& firstOutputFile) {
    return ansi::CollapseDoubled(cp, outputFolder + "\\" + firstOutputFile, '\\');
}

std::string ThumbnailFolder(const CodePage& cp, const std::string& folderSetting) {
    return ansi::TrimTrailing(cp, folderSetting, '\\');
}

std::optional<std::string> ThumbnailPath(const CodePage& cp, const std::string& thumbnailFolder,
                                         const std::string& firstOutputFile) {
    std::size_t nameStart = 0;
    // The later of the two separators wins: "a\b/c.tif" moves nameStart to 2, then to 4, leaving
    // "c.tif".
    for (const char separator : {'\\', '/'}) {
        const std::size_t found = ansi::FindLastChar(cp, firstOutputFile, separator);
        if (found != ansi::npos && found + 1 > nameStart) nameStart = found + 1;
    }
    std::string name = firstOutputFile.substr(nameStart);
    if (name.empty()) return std::nullopt;

    const std::size_t dot = ansi::FindLastChar(cp, name, '.');
    // "page.tif" is cut to "page." and becomes "page.jpg"; ".tif" has its dot at 0 and becomes
    // ".tif.jpg".
    if (dot != ansi::npos && dot > 0) {
        name.resize(dot + 1);
        name += "jpg";
    } else {
        name += ".jpg";
    }
    return thumbnailFolder + "\\" + name;
}

std::string TemporaryThumbnailPath(const std::string& thumbnailFolder, unsigned long processId) {
    return thumbnailFolder + "\\~thumbrix-" + std::to_string(processId) + ".tmp.jpg";
}
