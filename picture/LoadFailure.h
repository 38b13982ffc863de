#pragma once
// Why a page cannot be loaded, the one failure of the picture path. The run
// then ends at once with 0x80000000 OR cause (see LoadFailureExitCode).

#include <cstdint>

struct LoadFailure {
    // The code the failing system call left (the file system's own reason
    // when the file cannot be opened, 8 when a decoder ran out of memory);
    // 0 for a file that opened but is no picture the decoders read, or one
    // that claims far more than its data can hold.
    std::uint32_t cause = 0;
};

// The cause of a page that needs more memory than its decoder may have
// (ERROR_NOT_ENOUGH_MEMORY).
constexpr std::uint32_t kOutOfMemoryCause = 8;
