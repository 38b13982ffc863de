// FUZZ_RECOGNITION: random bytes as a file's first and last bytes through the
// recognition of documents; it must end and never read outside them.
// Otherwise: random bytes as a document through the drawing, with the
// memory and time limits in force (tighter than the job's, so that a run
// tries many inputs): it must end within them, never read outside the file
// and never draw outside the canvas, whatever MuPDF makes of the bytes.
// The document's kind is the recognised one, or else chosen by the first byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "documents/DocumentFormat.h"
#include "documents/DocumentPage.h"

namespace {

class OwnedBytes : public ByteSource {
public:
    OwnedBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
    std::uint64_t Size() const noexcept override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        return MemoryByteSource(bytes_).ReadAt(offset, buffer, count);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_RECOGNITION)
    // Exact copies, so that a read past either end shows.
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    std::vector<std::uint8_t> head(data, data + split), tail(data + split, data + size);
    KindOfFile(head.empty() ? nullptr : head.data(), head.size(),
               tail.empty() ? nullptr : tail.data(), tail.size());
#else
    FileKind kind = KindOfFile(data, size, data, size);
    if (!IsDocument(kind)) {
        if (size == 0) return 0;
        const FileKind kinds[] = {FileKind::Pdf, FileKind::Xps, FileKind::Svg};
        kind = kinds[data[0] % 3];
    }
    DocumentLimits limits;
    limits.memoryBytes = 16u * 1024 * 1024;
    limits.timeMilliseconds = 500;
    limits.graceMilliseconds = 500;
    Canvas canvas(37, 23);
    DrawDocumentPage(kind, std::make_unique<OwnedBytes>(data, size), canvas, limits);
#endif
    return 0;
}
