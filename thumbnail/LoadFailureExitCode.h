#pragma once
// The exit code of a thumbnail run whose source picture cannot be loaded:
// bit 31 set, the low bits the system's last-error code at that moment, 1
// when that code is 0. A missing file gives 0x80000002, a missing folder
// 0x80000003, a folder given as the file 0x80000005, a file that opens but
// is no picture the decoders read 0x80000001.

#include <cstdint>

constexpr std::uint32_t LoadFailureExitCode(std::uint32_t lastError) {
    return 0x80000000u | (lastError != 0 ? lastError : 1u);
}
