#pragma once
// The image platform's encoders, in its own order.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct ImageEncoder {
    CLSID clsid;
    GUID format;
    // File-name patterns such as "*.JPG;*.JPEG", in ASCII.
    std::string filenamePatterns;
};

// Nothing when the platform cannot give the list. Throws std::bad_alloc when
// memory for it cannot be had. The platform must be running.
std::optional<std::vector<ImageEncoder>> ListImageEncoders();
