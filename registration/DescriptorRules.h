#pragma once
// The plug-in descriptor's pure rules: which plug-in names may become its
// file name, where a printer keeps it, and what it says.

#include <optional>
#include <string>
#include <string_view>

#include "windows/CodePage.h"

// True when pluginName names a file inside the folder it is put in: no path
// separator, drive colon, wildcard, quote, redirection sign or control
// character, and not "." or "..". Remove mode deletes that file, so a name
// that reaches outside the Plugins folder must never get that far. A
// double-byte character is never taken for one of these signs.
bool IsPlainFileName(const CodePage& codePage, std::string_view pluginName);

// Where a printer keeps the descriptor of one plug-in: printerFolder without
// its trailing backslashes, then "\Plugins\", pluginName and ".ini";
// nothing when the folder is empty after the trim or ends in a lone lead
// byte (which would take the "\" behind it as its own).
std::optional<std::string> BuildDescriptorPath(const CodePage& codePage,
                                               std::string_view printerFolder,
                                               std::string_view pluginName);

// The descriptor that tells the printer host how to run us, the whole file:
// six lines, each ending in CR LF, the executable's path after "Path="
// exactly as given (no quotes, even around spaces).
std::string BuildDescriptorText(std::string_view executablePath);
