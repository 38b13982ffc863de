/*
 * Judges plug-in names and composes the descriptor's path and text from strings alone, touching no
 * file. BuildDescriptorPath appends the name unchecked, so a caller has to pass it through
 * IsPlainFileName first.
 */
#include "registration/DescriptorRules.h"

#include "windows/AnsiText.h"

// An empty name passes, because the loop never runs; callers test for that themselves.
bool IsPlainFileName(const CodePage& codePage, std::string_view pluginName) {
    if (pluginName == "." || pluginName == "..") return false;
    constexpr std::string_view kNotInFileNames = "\\/:*?\"<>|";
    for (std::size_t pos = 0; pos < pluginName.size();) {
        const std::size_t length = ansi::CharLength(codePage, pluginName, pos);
        if (length == 1) {
            const unsigned char byte = static_cast<unsigned char>(pluginName[pos]);
            // The unsigned copy matters where char is signed: a single byte of 0x80 or more would
            // otherwise be negative and count as a control character.
            if (byte < 0x20 || kNotInFileNames.find(pluginName[pos]) != std::string_view::npos) {
                return false;
            }
        }
        // Steps over a double-byte character whole, so its second byte is not examined.
        pos += length;
    }
    return true;
}

std::optional<std::string> BuildDescriptorPath(const CodePage& codePage,
                                               std::string_view printerFolder,
                                               std::string_view pluginName) {
    std::string path = ansi::TrimTrailing(codePage, printerFolder, '\\');
    if (path.empty() || ansi::EndsInLoneLeadByte(codePage, path)) return std::nullopt;
    path += "\\Plugins\\";
    path += pluginName;
    path += ".ini";
    return path;
}

std::string BuildDescriptorText(std::string_view executablePath) {
    std::string text =
        "[Params]\r\n"
        "Description=Korvalis Plugin SDK Sample EXE\r\n"
        "Type=exe\r\n"
        "Path=";
    text += executablePath;
    text +=
        "\r\n"
        "Extensions=*\r\n"
        "HasUI=yes\r\n";
    return text;
}
