/*
 * Joins a printer's folder and a plug-in name into the descriptor's path: folder "C:\P\" and name
 * "Foo" give "C:\P\Plugins\Foo.ini".
 */
#include "registration/DescriptorPath.h"

#include "windows/AnsiText.h"

std::optional<std::string> BuildDescriptorPath(const CodePage& codePage,
                                               std::string_view printerFolder,
                                               std::string_view pluginName) {
    std::string path = ansi::TrimTrailing(codePage, printerFolder, '\\');
    if (path.empty()) return std::nullopt;
    path += "\\Plugins\\";
    path += pluginName;
    path += ".ini";
    return path;
}
