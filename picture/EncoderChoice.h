#pragma once
// Which encoder a file name's extension asks for. Each encoder names its
// files by patterns separated by ";" ("*.JPG;*.JPEG;*.JPE;*.JFIF"); a
// pattern matches when its text from its last "." on equals the extension,
// ignoring case. The platform's patterns are ASCII, so a character outside
// ASCII in the extension never matches.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// extension: "." and what follows it, as PathFindExtensionA gives it; the
// empty text matches nothing. The first encoder in the list order wins.
std::optional<std::size_t> FindEncoderForExtension(std::string_view extension,
                                                   const std::vector<std::string>& patternLists);
