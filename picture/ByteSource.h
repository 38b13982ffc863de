#pragma once
// Where a decoder reads a picture file's bytes: an open file on Windows, a
// memory buffer in the tests. Reads never throw, so they may be called from
// inside the codec libraries' C code.

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const noexcept = 0;
    // Up to count bytes at offset into buffer; how many were read (0 at the
    // end or on an error).
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                               std::size_t count) noexcept = 0;
};

class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit MemoryByteSource(const std::vector<std::uint8_t>& bytes)
        : MemoryByteSource(bytes.data(), bytes.size()) {}
    std::uint64_t Size() const noexcept override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Reads through a window of another source, so that the many small reads of
// a stream decoder become few large ones; large reads pass straight through.
class BufferedByteSource : public ByteSource {
public:
    // Throws std::bad_alloc.
    explicit BufferedByteSource(ByteSource& inner, std::size_t window = 64 * 1024);
    std::uint64_t Size() const noexcept override { return inner_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override;

private:
    ByteSource& inner_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowFill_ = 0;
};

// Reads a source front to back, for the libraries that read a stream.
class SequentialReader {
public:
    explicit SequentialReader(ByteSource& source) : source_(source) {}
    // count bytes at the current position, fewer only at the end or on an
    // error; how many were read.
    std::size_t Read(std::uint8_t* buffer, std::size_t count) noexcept;
    // Exactly count bytes, or false.
    bool ReadExactly(std::uint8_t* buffer, std::size_t count) noexcept;

private:
    ByteSource& source_;
    std::uint64_t position_ = 0;
};
