/*
 * Clips a read to the length given at construction before the file handle is used.
 */
#include "picture/FileByteSource.h"

#include "windows/ReadAt.h"

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                   std::size_t count) noexcept {
    if (offset >= size_) return 0;
    // offset is below size_ here, so the subtraction cannot wrap.
    if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
    return static_cast<std::size_t>(::ReadAt(file_, offset, buffer, count));
}
