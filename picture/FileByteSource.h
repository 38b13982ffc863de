#pragma once
// An open file as a byte source for the fast decoders (see
// codecs/ByteSource.h): reads at an offset, without moving a file pointer.

#include <windows.h>

#include "picture/codecs/ByteSource.h"

class FileByteSource : public ByteSource {
public:
    // file stays the caller's; size is its length in bytes.
    FileByteSource(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
    std::uint64_t Size() const noexcept override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override;

private:
    HANDLE file_;
    std::uint64_t size_;
};
