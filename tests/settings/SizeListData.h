#pragma once
// The settings dialog's size list as the resource compiler lays it out:
// three records for control 1000 (message 0x0403, 32-bit length, the text
// and its zero), then a 16-bit zero. 46 bytes.

#include <string>

inline const std::string kSizeListData = std::string(
    "\xE8\x03\x03\x04\x06\x00\x00\x00"
    "60x60\0"
    "\xE8\x03\x03\x04\x06\x00\x00\x00"
    "80x80\0"
    "\xE8\x03\x03\x04\x08\x00\x00\x00"
    "120x120\0"
    "\x00\x00",
    46);
