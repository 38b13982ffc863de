#pragma once
#include <string>

// The host's run after a print job: a thumbnail of the first output file.
void RunThumbnailJob(const std::string& outputFolder, const std::string& firstOutputFile);
