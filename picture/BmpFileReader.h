#pragma once
// An uncompressed BMP file held open and read row by row (see BmpFile.h):
// only the rows asked for are ever read, each straight from its place in
// the file.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/BmpFile.h"
#include "windows/Win32Handles.h"

class BmpFileReader {
public:
    // Takes file over when it holds an uncompressed BMP with every row and
    // its color table present; otherwise nullptr, file left as it was.
    // Throws std::bad_alloc.
    static std::unique_ptr<BmpFileReader> Open(UniqueFile& file);

    const BmpRows& Rows() const { return rows_; }
    // Colors as 0x00RRGGBB; empty for direct color.
    const std::vector<std::uint32_t>& ColorTable() const { return table_; }

    // Row y (from the top), Rows().stride bytes.
    bool ReadRow(int y, BYTE* into) const;
    // Every row, top-down, Rows().stride bytes apart.
    bool ReadAll(BYTE* into) const;

private:
    BmpFileReader(UniqueFile file, const BmpRows& rows) : file_(std::move(file)), rows_(rows) {}

    UniqueFile file_;
    BmpRows rows_;
    std::vector<std::uint32_t> table_;
};
