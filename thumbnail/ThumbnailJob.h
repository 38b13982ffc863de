#pragma once
#include <string>

#include "picture/Verdict.h"

// The host's run after a print job: a thumbnail of the first output file.
// Gives back the verdict on the source page: Drawn when the job went its
// normal way, thumbnail or not; otherwise why the page could not be loaded,
// and the job has then done nothing else.
Verdict RunThumbnailJob(const std::string& outputFolder, const std::string& firstOutputFile);
