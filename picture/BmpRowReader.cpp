/*
 * Reads single BMP rows from a byte source into buffers sized once at opening. Plain rows are
 * handed out as stored, while bit-field rows pass through a second buffer that holds three bytes a
 * pixel.
 */
#include "picture/BmpRowReader.h"

#include "picture/ByteOrder.h"

std::optional<std::vector<std::uint32_t>> ReadBmpColorTable(ByteSource& file, const BmpRows& rows) {
    std::vector<std::uint8_t> entries(std::size_t{rows.colorEntryBytes} * rows.colorCount);
    if (file.ReadAt(rows.colorTableOffset, entries.data(), entries.size()) != entries.size()) {
        return std::nullopt;
    }
    return BmpColorTable(entries.data(), rows.colorCount, rows.colorEntryBytes);
}

std::optional<BmpRowReader> BmpRowReader::Open(ByteSource& file, const BmpRows& rows) {
    std::optional<std::vector<std::uint32_t>> table = ReadBmpColorTable(file, rows);
    if (!table) return std::nullopt;
    BmpRowReader reader(file, rows);
    reader.table_ = std::move(*table);
    reader.row_.resize(rows.stride);
    if (rows.bitFields) reader.converted_.resize(3 * static_cast<std::size_t>(rows.width));
    return reader;
}

// The pointer leads into a buffer of the reader, so the next call overwrites the row; nullptr
// means the row could not be read in full.
const std::uint8_t* BmpRowReader::Row(int y) {
    if (file_->ReadAt(rows_.RowOffset(y), row_.data(), row_.size()) != row_.size()) return nullptr;
    if (!rows_.bitFields) return row_.data();
    const bool wide = rows_.bitCount == 32;
    std::uint8_t* out = converted_.data();
    for (int x = 0; x < rows_.width; ++x) {
        const std::uint8_t* p = row_.data() + (wide ? 4 : 2) * static_cast<std::size_t>(x);
        const std::uint32_t pixel = wide ? Little32(p) : Little16(p);
        // The masks stand in the order red, green, blue, which makes the output Rgb24. In a 16-bit
        // row, pixel 2 is read from byte 4 and written to bytes 6 to 8.
        for (const std::uint32_t mask : rows_.masks) *out++ = BitFieldValue(pixel, mask);
    }
    return converted_.data();
}
