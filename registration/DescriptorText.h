#pragma once
// The plug-in descriptor that tells the printer host how to run us.

#include <string>
#include <string_view>

// The whole file: six lines, each ending in CR LF, the executable's path
// after "Path=" exactly as given (no quotes, even around spaces).
std::string BuildDescriptorText(std::string_view executablePath);
