#pragma once
#include <optional>
#include <string>

#include "picture/LoadFailure.h"

// The host's run after a print job: a thumbnail of the first output file.
// Gives back why the source picture could not be loaded; nothing when the
// job went its normal way, thumbnail or not.
std::optional<LoadFailure> RunThumbnailJob(const std::string& outputFolder,
                                           const std::string& firstOutputFile);
