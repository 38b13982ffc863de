#include "codecs/TiffPage.h"

#include <algorithm>

namespace {

struct RgbaImageEnder {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// The first rows of the bands of bandHeight rows that hold a row that shows.
std::vector<int> WholeBands(const std::vector<int>& rows, std::uint32_t bandHeight) {
    std::vector<int> tops;
    for (const int y : rows) {
        const int top = static_cast<int>(static_cast<std::uint32_t>(y) / bandHeight * bandHeight);
        if (tops.empty() || tops.back() != top) tops.push_back(top);
    }
    return tops;
}

}  // namespace

// Bands of whole rows through libtiff's conversion to RGB (YCbCr by the
// coefficients and reference levels its tags give, subsampled chroma
// repeated over its block), as a strip or a row of tiles is stored: each
// band that holds a row that shows, from its first row down to the last
// that shows. libtiff gives each pixel as red, green, blue and alpha bytes.
Verdict DrawConvertedBands(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message)) return Outcome::LeftToPlatform;
    std::uint32_t bandHeight = 0;
    const bool tiled = TIFFIsTiled(tiff) != 0;
    if (tiled ? !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &bandHeight)
              : !TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &bandHeight)) {
        return Outcome::LeftToPlatform;
    }
    if (bandHeight == 0) return Outcome::LeftToPlatform;
    const std::uint64_t tallest =
        std::min<std::uint64_t>(bandHeight, static_cast<std::uint64_t>(layout.height));
    // A band as large as a block may be, or the page is left to the platform.
    if (!WithinBlockCap(4 * tallest * static_cast<std::uint64_t>(layout.width))) {
        return Outcome::LeftToPlatform;
    }
    // A strip's samples are decoded down to its last row that shows, a row
    // of tiles whole.
    const tmsize_t rowSize = TIFFScanlineSize(tiff);
    if (rowSize <= 0) return Outcome::LeftToPlatform;
    std::uint64_t decoded = 0;
    if (tiled) {
        for (const int y : WholeBands(drawing.Rows(), bandHeight)) {
            decoded += std::min<std::uint64_t>(bandHeight, layout.height - y);
        }
    } else {
        decoded = RowsDecoded(drawing.Rows(), bandHeight, true);
    }
    if (!WithinWorkBudget(static_cast<std::uint64_t>(rowSize), decoded)) return Outcome::Damaged;
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tiff, 0, message)) return Outcome::LeftToPlatform;
    const std::unique_ptr<TIFFRGBAImage, RgbaImageEnder> ender(&image);
    // The stored first row on top, as everywhere else.
    image.orientation = ORIENTATION_TOPLEFT;
    image.req_orientation = ORIENTATION_TOPLEFT;

    const auto width = static_cast<std::size_t>(layout.width);
    std::vector<std::uint32_t> band;
    const std::vector<int>& rows = drawing.Rows();
    std::size_t first = 0;
    while (first < rows.size()) {
        const std::uint32_t top = rows[first] / bandHeight * bandHeight;
        std::size_t end = first;
        while (end < rows.size() && static_cast<std::uint32_t>(rows[end]) < top + bandHeight) ++end;
        const std::uint32_t count = static_cast<std::uint32_t>(rows[end - 1]) - top + 1;
        band.assign(width * count, 0);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.data(), image.width, count)) {
            return Outcome::LeftToPlatform;
        }
        for (std::size_t r = first; r < end; ++r) {
            const auto* pixels =
                reinterpret_cast<const std::uint8_t*>(band.data() + (rows[r] - top) * width);
            drawing.DrawRow(rows[r], pixels, PixelLayout::Rgba32, {});
        }
        first = end;
    }
    return Outcome::Drawn;
}
