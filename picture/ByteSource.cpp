/*
 * Serves byte ranges from memory, through a refillable window over another source, or front to
 * back from a kept position. The window and the position change with each read that uses them, so
 * such a reader belongs to one user at a time.
 */
#include "picture/ByteSource.h"

#include <cstring>

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t count) noexcept {
    // Checked first, so that the subtraction below cannot wrap and the offset fits size_t.
    if (offset >= size_) return 0;
    const std::size_t available = size_ - static_cast<std::size_t>(offset);
    const std::size_t n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, data_ + offset, n);
    return n;
}

BufferedByteSource::BufferedByteSource(ByteSource& inner, std::size_t window)
    : inner_(inner), window_(window) {}

std::size_t BufferedByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                       std::size_t count) noexcept {
    // A read at least as large as the window goes around it and leaves its contents in place for
    // later small reads.
    if (count >= window_.size()) return inner_.ReadAt(offset, buffer, count);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        // A miss refills the window from the very byte wanted. With 64 KiB buffered from 0, 10
        // bytes at 65530 take 6 from the window, then 4 from a new one starting at 65536.
        if (at < windowStart_ || at >= windowStart_ + windowFill_) {
            windowStart_ = at;
            windowFill_ = inner_.ReadAt(at, window_.data(), window_.size());
            if (windowFill_ == 0) break;
        }
        const std::size_t inWindow = static_cast<std::size_t>(windowStart_ + windowFill_ - at);
        const std::size_t n = count - done < inWindow ? count - done : inWindow;
        std::memcpy(buffer + done, window_.data() + (at - windowStart_), n);
        done += n;
    }
    return done;
}

std::size_t SequentialReader::Read(std::uint8_t* buffer, std::size_t count) noexcept {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = source_.ReadAt(position_, buffer + done, count - done);
        if (n == 0) break;
        position_ += n;
        done += n;
    }
    return done;
}

// On false the position has still moved past the bytes that were read.
bool SequentialReader::ReadExactly(std::uint8_t* buffer, std::size_t count) noexcept {
    return Read(buffer, count) == count;
}
