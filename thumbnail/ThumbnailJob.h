#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The host's run after a print job: a thumbnail of the first output file.
// Gives back why the source picture could not be loaded (CImage::Load's
// cause); nothing when the job went its normal way, thumbnail or not.
std::optional<std::uint32_t> RunThumbnailJob(const std::string& outputFolder,
                                             const std::string& firstOutputFile);
