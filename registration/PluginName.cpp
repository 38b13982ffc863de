/*
 * Accepts or refuses a plug-in name character by character, comparing only single-byte characters
 * with the forbidden signs.
 */
#include "registration/PluginName.h"

#include "windows/AnsiText.h"

bool IsPlainFileName(const CodePage& codePage, std::string_view pluginName) {
    if (pluginName == "." || pluginName == "..") return false;
    constexpr std::string_view kNotInFileNames = "\\/:*?\"<>|";
    for (std::size_t pos = 0; pos < pluginName.size();) {
        const std::size_t length = ansi::CharLength(codePage, pluginName, pos);
        if (length == 1) {
            // Compared as unsigned, since a negative char would fall below 0x20 and be refused as
            // a control character.
            const unsigned char byte = static_cast<unsigned char>(pluginName[pos]);
            if (byte < 0x20 || kNotInFileNames.find(pluginName[pos]) != std::string_view::npos) {
                return false;
            }
        }
        pos += length;
    }
    return true;
}
