#include "thumbnail/ThumbnailJob.h"

void RunThumbnailJob(const std::string& /*outputFolder*/, const std::string& /*firstOutputFile*/) {
    // TODO(thumbnail): load the source, fit it on the canvas, save the JPEG.
}
