#include "picture/FileByteSource.h"

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                   std::size_t count) noexcept {
    if (offset >= size_) return 0;
    if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD chunk =
            count - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count - done);
        DWORD read = 0;
        if (!ReadFile(file_, buffer + done, chunk, &read, &at) || read == 0) break;
        done += read;
    }
    return done;
}
