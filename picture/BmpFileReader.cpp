/*
 * Opens a BMP by reading its headers and then its color table, and afterwards serves pixel rows
 * from the file it has taken over. The layout found at opening fixes the offset and length of
 * later reads, so callers size their buffers by its stride. A read that comes up short counts as
 * failure throughout.
 */
#include "picture/BmpFileReader.h"

#include <algorithm>

#include "windows/ReadAt.h"

namespace {

bool ReadWhole(HANDLE file, std::uint64_t offset, BYTE* into, std::uint64_t count) {
    return ReadAt(file, offset, into, count) == count;
}

}  // namespace

std::unique_ptr<BmpFileReader> BmpFileReader::Open(UniqueFile& file) {
    LARGE_INTEGER size;
    BYTE headers[kBmpHeadersSize];
    if (!GetFileSizeEx(file.Get(), &size) || !ReadWhole(file.Get(), 0, headers, sizeof headers)) {
        return nullptr;
    }
    const std::optional<BmpRows> rows =
        PlainBmpRows(headers, sizeof headers, static_cast<std::uint64_t>(size.QuadPart));
    if (!rows) return nullptr;
    std::vector<BYTE> entries(4 * std::size_t{rows->colorCount});
    if (!ReadWhole(file.Get(), rows->colorTableOffset, entries.data(), entries.size())) {
        return nullptr;
    }
    // The reader starts with an empty handle and gets the file only after the color table is
    // built, the last step that can throw, so a failed call leaves the caller's file untouched.
    std::unique_ptr<BmpFileReader> reader(new BmpFileReader(UniqueFile(), *rows));
    reader->table_ = BmpColorTable(entries.data(), rows->colorCount);
    reader->file_ = std::move(file);
    return reader;
}

bool BmpFileReader::ReadRow(int y, BYTE* into) const {
    return ReadWhole(file_.Get(), rows_.RowOffset(y), into, rows_.stride);
}

bool BmpFileReader::ReadAll(BYTE* into) const {
    const std::uint64_t stride = rows_.stride;
    const std::uint64_t height = static_cast<std::uint64_t>(rows_.height);
    if (!ReadWhole(file_.Get(), rows_.pixelOffset, into, stride * height)) return false;
    if (rows_.bottomUp) {
        // Rows stored bottom-up are mirrored in place, without a second buffer: with 5 rows, 0
        // swaps with 4 and 1 with 3, while row 2 stays.
        for (std::uint64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(into + top * stride, into + (top + 1) * stride,
                             into + bottom * stride);
        }
    }
    return true;
}
