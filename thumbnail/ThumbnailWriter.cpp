#include "thumbnail/ThumbnailWriter.h"

#include "windows/ReplaceFile.h"

bool WriteThumbnail(const std::string& thumbnailFolder, const std::string& targetPath,
                    const std::vector<std::uint8_t>& bytes) {
    return ReplaceFileWith(thumbnailFolder, targetPath, bytes.data(), bytes.size()) ==
           ReplaceStep::Done;
}
