/*
 * Reads a byte range at a given file offset, in pieces because ReadFile counts in 32 bits, and
 * returns how many bytes arrived.
 */
#include "windows/ReadAt.h"

#include <algorithm>

std::uint64_t ReadAt(HANDLE file, std::uint64_t offset, void* into, std::uint64_t count) {
    constexpr std::uint64_t kPiece = 1u << 30;
    auto* bytes = static_cast<BYTE*>(into);
    std::uint64_t total = 0;
    while (total < count) {
        const DWORD wanted = static_cast<DWORD>(std::min(count - total, kPiece));
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset + total);
        at.OffsetHigh = static_cast<DWORD>((offset + total) >> 32);
        DWORD read = 0;
        if (!ReadFile(file, bytes + total, wanted, &read, &at)) break;
        total += read;
        // A short piece means the end of the data, so the total may be below count.
        if (read != wanted) break;
    }
    return total;
}
