#pragma once
// Writing the thumbnail so that it is never seen half-written: the canvas is
// encoded into a temporary file in the thumbnail folder, which then replaces
// the target in one move. A failure leaves no partial file behind and an
// older thumbnail as it was.

#include <string>

class CImage;

// True when the thumbnail is in place.
bool WriteThumbnail(const CImage& canvas, const std::string& thumbnailFolder,
                    const std::string& targetPath);
