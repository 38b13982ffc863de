#include "codecs/TiffPage.h"

namespace {

// One plane's rows read in order from one reader: a coded strip can only be
// read from its start, so each strip that holds a row that shows is decoded
// from its first row down to the last that shows; an uncompressed one is
// read at the rows themselves.
struct PlaneRows {
    TIFF* tiff;
    std::uint16_t sample;
    std::vector<std::uint8_t> row;
    std::int64_t next = -1;  // the row the decoder gives next; -1 before the first

    bool ReadRow(int y, std::uint32_t rowsPerStrip, bool compressed) {
        const std::int64_t stripStart = y / rowsPerStrip * std::int64_t{rowsPerStrip};
        if (!compressed || next < stripStart || next > y) next = compressed ? stripStart : y;
        for (; next <= y; ++next) {
            if (TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(next), sample) < 0) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

std::uint64_t RowsDecoded(const std::vector<int>& rows, std::uint32_t bandHeight, bool coded) {
    if (!coded) return rows.size();
    std::uint64_t count = 0;
    std::size_t first = 0;
    while (first < rows.size()) {
        const std::uint64_t top = static_cast<std::uint64_t>(rows[first]) / bandHeight * bandHeight;
        std::size_t end = first;
        while (end < rows.size() && static_cast<std::uint64_t>(rows[end]) < top + bandHeight) {
            ++end;
        }
        count += static_cast<std::uint64_t>(rows[end - 1]) - top + 1;
        first = end;
    }
    return count;
}

// Strips, row by row. Samples in planes are read through a reader of their
// own for each plane, so that each plane's strips are decoded once, in order.
Verdict DrawStrips(ByteSource& source, TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing,
                   std::vector<std::unique_ptr<OpenedTiff>>& more) {
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0) return Outcome::LeftToPlatform;
    const tmsize_t rowSize = TIFFScanlineSize(tiff);
    if (rowSize <= 0) return Outcome::LeftToPlatform;
    if (!WithinBlockCap(static_cast<std::uint64_t>(rowSize))) return Outcome::Damaged;
    const TiffSamples& s = layout.samples;
    const int planeCount = s.Planes();
    // Each plane's rows, inflated, expanded or unpacked down to the last
    // that shows.
    if (!WithinWorkBudget(static_cast<std::uint64_t>(rowSize) * planeCount,
                          RowsDecoded(drawing.Rows(), rowsPerStrip, layout.compressed))) {
        return Outcome::Damaged;
    }
    std::vector<PlaneRows> planes;
    for (int p = 0; p < planeCount; ++p) {
        TIFF* reader = tiff;
        if (p > 0) {
            more.push_back(OpenTiff(source));
            if (!more.back()) return Outcome::LeftToPlatform;
            reader = more.back()->tiff.get();
        }
        planes.push_back({reader, static_cast<std::uint16_t>(p),
                          std::vector<std::uint8_t>(static_cast<std::size_t>(rowSize))});
    }
    std::vector<const std::uint8_t*> rows(planes.size());
    std::vector<std::uint8_t> converted;
    for (const int y : drawing.Rows()) {
        for (std::size_t p = 0; p < planes.size(); ++p) {
            if (!planes[p].ReadRow(y, rowsPerStrip, layout.compressed)) {
                return Outcome::LeftToPlatform;
            }
            rows[p] = planes[p].row.data();
        }
        drawing.DrawRow(y, CanvasPixels(s, rows, layout.width, converted), s.drawn, s.table);
    }
    return Outcome::Drawn;
}
