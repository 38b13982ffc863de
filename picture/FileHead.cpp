/*
 * Answers reads from the buffered head as far as it reaches and gets only the rest from the owned
 * source.
 */
#include "picture/FileHead.h"

#include <algorithm>
#include <cstring>

FileHead::FileHead(std::unique_ptr<ByteSource> file)
    : file_(std::move(file)), size_(file_->Size()) {
    head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kBytes)));
    // Drops the part that a short read left unfilled, so head_.size() counts only bytes really
    // read.
    head_.resize(file_->ReadAt(0, head_.data(), head_.size()));
}

std::size_t FileHead::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                             std::size_t count) noexcept {
    std::size_t done = 0;
    if (count == 0 || offset >= size_) return 0;
    if (offset < head_.size()) {
        // For offset 65530 and count 10 in a large file, 6 bytes come from here and 4 from the
        // file at 65536.
        done = std::min(count, head_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, head_.data() + offset, done);
        // A head cut short by a failed read ends every read there too.
        if (done == count || head_.size() < std::min<std::uint64_t>(size_, kBytes) ||
            head_.size() == size_) {
            return done;
        }
    }
    return done + file_->ReadAt(offset + done, buffer + done, count - done);
}
