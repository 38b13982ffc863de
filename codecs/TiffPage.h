#pragma once
// The rows of a TIFF page that show, drawn onto the sampled canvas in each
// way its rows come: strips, tiles, or bands through libtiff's conversion to
// RGB.

#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/TiffFile.h"
#include "codecs/TiffLayout.h"
#include "picture/SampledCanvas.h"
#include "picture/Verdict.h"

// The rows decoded to reach the rows that show (ascending, each once):
// coded rows come in bands (strips, rows of tiles) of bandHeight rows, each
// decoded from its first row down to the last of its rows that shows; rows
// stored as they are are read alone. The work of a page is weighed by them
// before any is decoded (see picture/DecodeBudget.h).
std::uint64_t RowsDecoded(const std::vector<int>& rows, std::uint32_t bandHeight, bool coded);

// Strips, row by row. Samples in planes are read through a reader of their
// own for each plane (kept in more), so that each plane's strips are decoded
// once, in order.
Verdict DrawStrips(ByteSource& source, TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing,
                   std::vector<std::unique_ptr<OpenedTiff>>& more);

// Tiles, one at a time: each tile that holds a row and a column that show,
// decoded down to the last of its rows that shows (in each plane).
Verdict DrawTiles(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing);

// Bands of whole rows through libtiff's conversion to RGB.
Verdict DrawConvertedBands(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing);
