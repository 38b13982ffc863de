#pragma once
// The source file with its first bytes read once and kept: the probe, the
// claim checks and every decoder that starts at the beginning read the head
// from here, not from the file again. Owns the file for as long as anything
// reads it (a document's drawing may keep it past the job's own return).

#include <memory>
#include <vector>

#include "picture/ByteSource.h"

class FileHead final : public ByteSource {
public:
    // Enough for every header the probe reads, and for the start of a
    // document that its recognition looks at.
    static constexpr std::size_t kBytes = 64 * 1024;

    // Reads the head. Throws std::bad_alloc.
    explicit FileHead(std::unique_ptr<ByteSource> file);

    std::uint64_t Size() const noexcept override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override;

    // The head as read: the file's first Count() bytes (fewer than kBytes
    // only for a shorter file, or where the read broke off).
    const std::uint8_t* Bytes() const { return head_.data(); }
    std::size_t Count() const { return head_.size(); }

private:
    std::unique_ptr<ByteSource> file_;
    std::uint64_t size_;
    std::vector<std::uint8_t> head_;
};
