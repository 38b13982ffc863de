/*
 * Forwards the vector's bytes as pointer and size; an empty vector passes a size of zero.
 */
#include "thumbnail/ThumbnailWriter.h"

#include "windows/ReplaceFile.h"

void WriteThumbnail(const std::string& thumbnailFolder, const std::string& targetPath,
                    const std::vector<std::uint8_t>& bytes) {
    ReplaceFileWith(thumbnailFolder, targetPath, bytes.data(), bytes.size());
}
