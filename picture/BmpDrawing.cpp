/*
 * Draws a BMP by the way its rows are coded: plain rows through a row reader, run-length codes
 * through a buffered source once the color table is read.
 */
#include "picture/BmpDrawing.h"

#include "picture/BmpRowReader.h"
#include "picture/BmpRunLength.h"

bool DrawBmp(ByteSource& file, const BmpRows& rows, Canvas& canvas, const CanvasArea& area) {
    if (rows.coding == BmpCoding::Plain) {
        std::optional<BmpRowReader> reader = BmpRowReader::Open(file, rows);
        return reader && DrawRows(*reader, canvas, area);
    }
    const std::optional<std::vector<std::uint32_t>> table = ReadBmpColorTable(file, rows);
    if (!table) return false;
    BufferedByteSource buffered(file);
    return DrawRunLengthBmp(buffered, rows, *table, canvas, area);
}
