#include "picture/BmpFileReader.h"

#include <algorithm>

namespace {

// Reads count bytes at offset, whatever the file pointer; in pieces, as one
// ReadFile takes at most a DWORD's worth.
bool ReadAt(HANDLE file, std::uint64_t offset, BYTE* into, std::uint64_t count) {
    constexpr std::uint64_t kPiece = 1u << 30;
    while (count > 0) {
        const DWORD wanted = static_cast<DWORD>(std::min(count, kPiece));
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        if (!ReadFile(file, into, wanted, &read, &at) || read != wanted) return false;
        offset += wanted;
        into += wanted;
        count -= wanted;
    }
    return true;
}

}  // namespace

std::unique_ptr<BmpFileReader> BmpFileReader::Open(UniqueFile& file) {
    LARGE_INTEGER size;
    BYTE headers[kBmpHeadersSize];
    if (!GetFileSizeEx(file.Get(), &size) || !ReadAt(file.Get(), 0, headers, sizeof headers)) {
        return nullptr;
    }
    const std::optional<BmpRows> rows =
        PlainBmpRows(headers, sizeof headers, static_cast<std::uint64_t>(size.QuadPart));
    if (!rows) return nullptr;
    std::vector<BYTE> entries(4 * std::size_t{rows->colourCount});
    if (!ReadAt(file.Get(), rows->colourTableOffset, entries.data(), entries.size())) {
        return nullptr;
    }
    std::unique_ptr<BmpFileReader> reader(new BmpFileReader(UniqueFile(), *rows));
    reader->table_ = BmpColourTable(entries.data(), rows->colourCount);
    reader->file_ = std::move(file);
    return reader;
}

bool BmpFileReader::ReadRow(int y, BYTE* into) const {
    return ReadAt(file_.Get(), rows_.RowOffset(y), into, rows_.stride);
}

bool BmpFileReader::ReadAll(BYTE* into) const {
    const std::uint64_t stride = rows_.stride;
    const std::uint64_t height = static_cast<std::uint64_t>(rows_.height);
    if (!ReadAt(file_.Get(), rows_.pixelOffset, into, stride * height)) return false;
    if (rows_.bottomUp) {
        for (std::uint64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(into + top * stride, into + (top + 1) * stride,
                             into + bottom * stride);
        }
    }
    return true;
}
