#pragma once
// Writing the thumbnail so that it is never seen half-written: the encoded
// bytes go to a new temporary file in the thumbnail folder, which then
// replaces the target in one move (see ReplaceFile.h). A failure leaves no
// file of ours behind and an older thumbnail as it was; so does an older
// thumbnail that is read-only, a folder, or held open by another program.

#include <cstdint>
#include <string>
#include <vector>

// A failure is silent, as every failure after the page has loaded.
void WriteThumbnail(const std::string& thumbnailFolder, const std::string& targetPath,
                    const std::vector<std::uint8_t>& bytes);
