#include "picture/BmpRowReader.h"

std::optional<BmpRowReader> BmpRowReader::Open(ByteSource& file, const BmpRows& rows) {
    std::vector<std::uint8_t> entries(4 * std::size_t{rows.colorCount});
    if (file.ReadAt(rows.colorTableOffset, entries.data(), entries.size()) != entries.size()) {
        return std::nullopt;
    }
    BmpRowReader reader(file, rows);
    reader.table_ = BmpColorTable(entries.data(), rows.colorCount);
    reader.row_.resize(rows.stride);
    return reader;
}

const std::uint8_t* BmpRowReader::Row(int y) {
    if (file_->ReadAt(rows_.RowOffset(y), row_.data(), row_.size()) != row_.size()) return nullptr;
    return row_.data();
}
