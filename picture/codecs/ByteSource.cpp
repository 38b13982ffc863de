/*
 * Reads from a block of memory by offset, and reads a source front to back. A count lower than
 * asked, possibly 0, is the sign that the bytes ran out.
 */
#include "picture/codecs/ByteSource.h"

#include <cstring>

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t count) noexcept {
    // Tested first, so the subtraction below cannot wrap.
    if (offset >= size_) return 0;
    const std::size_t available = size_ - static_cast<std::size_t>(offset);
    const std::size_t n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, data_ + offset, n);
    return n;
}

std::size_t SequentialReader::Read(std::uint8_t* buffer, std::size_t count) noexcept {
    const std::size_t n = source_.ReadAt(position_, buffer, count);
    position_ += n;
    return n;
}

bool SequentialReader::ReadExactly(std::uint8_t* buffer, std::size_t count) noexcept {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = Read(buffer + done, count - done);
        // Without this a source at its end would loop forever.
        if (n == 0) return false;
        done += n;
    }
    return true;
}
