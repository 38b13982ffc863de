#include "thumbnail/ThumbnailWriter.h"

#include <windows.h>

#include "picture/Image.h"
#include "thumbnail/ThumbnailRules.h"

bool WriteThumbnail(const CImage& canvas, const std::string& thumbnailFolder,
                    const std::string& targetPath) {
    const std::string temporary = TemporaryThumbnailPath(thumbnailFolder, GetCurrentProcessId());
    if (SUCCEEDED(canvas.Save(temporary, GUID_NULL)) &&
        MoveFileExA(temporary.c_str(), targetPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    DeleteFileA(temporary.c_str());
    return false;
}
