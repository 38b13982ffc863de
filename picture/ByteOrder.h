#pragma once
// Numbers as picture files store them: little-endian (BMP, GIF, Intel TIFF)
// or big-endian (PNG, JPEG, Motorola TIFF).

#include <cstdint>

inline std::uint32_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Little32(const std::uint8_t* p) { return Little16(p) | Little16(p + 2) << 16; }
inline std::uint32_t Big16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t Big32(const std::uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
