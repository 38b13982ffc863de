#pragma once
// The plug-in name becomes the descriptor's file name, and remove mode
// deletes that file: a name that reaches outside the Plugins folder must
// never get that far.

#include <string_view>

#include "windows/CodePage.h"

// True when pluginName names a file inside the folder it is put in: no path
// separator, drive colon, wildcard, quote, redirection sign or control
// character, and not "." or "..". A double-byte character is never taken
// for one of these signs.
bool IsPlainFileName(const CodePage& codePage, std::string_view pluginName);
