#pragma once
// A picture's width and height in pixels, as a header claims them.

#include <cstdint>

struct PixelSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
