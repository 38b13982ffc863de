#pragma once
// Where a printer keeps the descriptor of one plug-in.

#include <optional>
#include <string>
#include <string_view>

#include "windows/CodePage.h"

// printerFolder without its trailing backslashes, then "\Plugins\",
// pluginName and ".ini"; nothing when the folder is empty after the trim.
std::optional<std::string> BuildDescriptorPath(const CodePage& codePage,
                                               std::string_view printerFolder,
                                               std::string_view pluginName);
