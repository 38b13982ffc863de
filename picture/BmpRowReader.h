#pragma once
// A BMP of plain rows (uncompressed or in bit fields) read row by row (see
// BmpFile.h): only the rows asked for are ever read, each straight from its
// place in the file; rows in bit fields are converted to RGB.

#include <optional>
#include <vector>

#include "picture/BmpFile.h"
#include "picture/ByteSource.h"
#include "picture/SampledCanvas.h"

class BmpRowReader final : public RowReader {
public:
    // The reader of rows that admission found in file, which must outlive
    // it; nothing when the color table cannot be read. Throws std::bad_alloc.
    static std::optional<BmpRowReader> Open(ByteSource& file, const BmpRows& rows);

    int Width() const override { return rows_.width; }
    int Height() const override { return rows_.height; }
    PixelLayout Layout() const override { return rows_.layout; }
    const std::vector<std::uint32_t>& ColorTable() const override { return table_; }
    const std::uint8_t* Row(int y) override;

private:
    BmpRowReader(ByteSource& file, const BmpRows& rows) : file_(&file), rows_(rows) {}

    ByteSource* file_;
    BmpRows rows_;
    std::vector<std::uint32_t> table_;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> converted_;
};

// The color table of a BMP whose rows admission found in file; nothing when
// it cannot be read. Throws std::bad_alloc.
std::optional<std::vector<std::uint32_t>> ReadBmpColorTable(ByteSource& file, const BmpRows& rows);
