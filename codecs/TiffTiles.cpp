#include "codecs/TiffPage.h"

#include <algorithm>

// Tiles, one at a time: each tile that holds a row and a column that show,
// decoded down to the last of its rows that shows (in each plane). A page is
// refused once its tiles come to more pixels than a page needs.
Verdict DrawTiles(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) || tileWidth == 0 || tileHeight == 0 ||
        tileWidth % 16 != 0 || tileHeight % 16 != 0) {
        return Outcome::LeftToPlatform;
    }
    const tmsize_t rowSize = TIFFTileRowSize(tiff);
    const tmsize_t tileSize = TIFFTileSize(tiff);
    if (rowSize <= 0 || tileSize <= 0) return Outcome::LeftToPlatform;
    if (!WithinBlockCap(static_cast<std::uint64_t>(tileSize))) return Outcome::Damaged;
    const TiffSamples& s = layout.samples;
    const int planeCount = s.Planes();
    std::vector<std::vector<std::uint8_t>> tiles(
        static_cast<std::size_t>(planeCount),
        std::vector<std::uint8_t>(static_cast<std::size_t>(tileSize)));
    std::vector<const std::uint8_t*> rowsOfPlanes(tiles.size());
    std::vector<std::uint8_t> converted;

    const std::vector<int>& rows = drawing.Rows();
    const std::vector<int>& columns = drawing.Columns();
    // Each band of tiles is decoded down to its last row that shows in every
    // column of tiles that holds a column that shows, in each plane.
    std::uint64_t tilesAcross = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c == 0 || columns[c] / tileWidth != columns[c - 1] / tileWidth) ++tilesAcross;
    }
    if (!WithinWorkBudget(static_cast<std::uint64_t>(rowSize) * planeCount,
                          RowsDecoded(rows, tileHeight, true) * tilesAcross)) {
        return Outcome::Damaged;
    }
    std::uint64_t decodedPixels = 0;
    std::size_t bandFirst = 0;
    while (bandFirst < rows.size()) {
        const std::uint32_t top = rows[bandFirst] / tileHeight * tileHeight;
        std::size_t bandEnd = bandFirst;
        while (bandEnd < rows.size() &&
               static_cast<std::uint32_t>(rows[bandEnd]) < top + tileHeight) {
            ++bandEnd;
        }
        const tmsize_t needed = (rows[bandEnd - 1] - top + 1) * rowSize;
        std::size_t c = 0;
        while (c < columns.size()) {
            const std::uint32_t left = columns[c] / tileWidth * tileWidth;
            decodedPixels += std::uint64_t{tileWidth} * static_cast<std::uint64_t>(planeCount) *
                             static_cast<std::uint64_t>(needed / rowSize);
            if (decodedPixels > kMaxDecodedPixels) return Outcome::Damaged;
            for (int p = 0; p < planeCount; ++p) {
                const ttile_t index =
                    TIFFComputeTile(tiff, left, top, 0, static_cast<std::uint16_t>(p));
                if (TIFFReadEncodedTile(tiff, index, tiles[static_cast<std::size_t>(p)].data(),
                                        needed) != needed) {
                    return Outcome::LeftToPlatform;
                }
            }
            const int right = static_cast<int>(std::min<std::uint64_t>(
                std::uint64_t{left} + tileWidth, static_cast<std::uint64_t>(layout.width)));
            for (std::size_t r = bandFirst; r < bandEnd; ++r) {
                for (std::size_t p = 0; p < tiles.size(); ++p) {
                    rowsOfPlanes[p] = tiles[p].data() + (rows[r] - top) * rowSize;
                }
                const std::uint8_t* pixels =
                    CanvasPixels(s, rowsOfPlanes, right - static_cast<int>(left), converted);
                drawing.DrawRow(rows[r], pixels, s.drawn, s.table, static_cast<int>(left), right);
            }
            while (c < columns.size() && columns[c] < right) ++c;
        }
        bandFirst = bandEnd;
    }
    return Outcome::Drawn;
}
