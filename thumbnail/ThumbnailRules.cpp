/*
 * Works out the job's paths and reads its size setting from text alone, without touching the file
 * system. Unusable input comes back as an empty folder or an empty optional, which the caller must
 * test before going on.
 */
#include "thumbnail/ThumbnailRules.h"

#include "windows/AnsiText.h"
#include "windows/FormattedInput.h"

std::string SourcePath(const CodePage& cp, const std::string& outputFolder,
                       const std::string& firstOutputFile) {
    return ansi::CollapseDoubled(cp, outputFolder + "\\" + firstOutputFile, '\\');
}

std::string ThumbnailFolder(const CodePage& cp, const std::string& folderSetting) {
    std::string folder = ansi::TrimTrailing(cp, folderSetting, '\\');
    if (ansi::EndsInLoneLeadByte(cp, folder)) folder.clear();
    return folder;
}

std::optional<std::string> ThumbnailPath(const CodePage& cp, const std::string& thumbnailFolder,
                                         const std::string& firstOutputFile) {
    // Stays 0 without a separator, so the whole text is the name. For "out/" it reaches 4, the
    // text's length, where substr still gives an empty string.
    std::size_t nameStart = 0;
    for (const char separator : {'\\', '/'}) {
        const std::size_t found = ansi::FindLastChar(cp, firstOutputFile, separator);
        if (found != ansi::npos && found + 1 > nameStart) nameStart = found + 1;
    }
    std::string name = firstOutputFile.substr(nameStart);
    if (name.empty()) return std::nullopt;

    const std::size_t dot = ansi::FindLastChar(cp, name, '.');
    // Only the last extension goes: "scan.tar.gz" becomes "scan.tar.jpg".
    if (dot != ansi::npos && dot > 0) {
        name.resize(dot + 1);
        name += "jpg";
    } else {
        name += ".jpg";
    }
    return thumbnailFolder + "\\" + name;
}

namespace {

bool InRange(int side) { return side > 0 && side <= kMaxThumbnailSide; }

}  // namespace

std::optional<ThumbnailSize> ParseThumbnailSize(std::string_view text) {
    // ScanDecimal moves text past what it read: "80x60px" leaves "x60px", and the height scan then
    // starts at "60px".
    const std::optional<int> width = ScanDecimal(text);
    if (!width || text.empty() || text.front() != 'x') return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> height = ScanDecimal(text);
    // Both sides are checked before a size is built, so "0x80" and "120x121" give nothing rather
    // than a clamped size.
    if (!height || !InRange(*width) || !InRange(*height)) return std::nullopt;
    return ThumbnailSize{*width, *height};
}
