// TIFF through libtiff: the first page, only the strips or tiles that hold
// rows (and columns) that show, each decoded down to its last row that shows.

#include <tiffio.h>

#include <climits>
#include <cstdarg>
#include <memory>
#include <vector>

#include "picture/DecodeBudget.h"
#include "codecs/FastPath.h"

namespace {

// The longest block libtiff may set aside at once, the same as our own.
constexpr tmsize_t kMaxTiffAllocation = static_cast<tmsize_t>(kMaxBlockBytes);

struct TiffClient {
    ByteSource* source;
    std::uint64_t position = 0;
    bool failed = false;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* client = static_cast<TiffClient*>(handle);
    if (size <= 0) return 0;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(size)) {
        const std::size_t n = client->source->ReadAt(client->position + done,
                                                     static_cast<std::uint8_t*>(buffer) + done,
                                                     static_cast<std::size_t>(size) - done);
        if (n == 0) break;
        done += n;
    }
    client->position += done;
    return static_cast<tmsize_t>(done);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* client = static_cast<TiffClient*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = client->position;
    if (whence == SEEK_END) base = client->source->Size();
    client->position = base + offset;
    return client->position;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<TiffClient*>(handle)->source->Size(); }

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Errors make the page a failure; warnings pass. Neither is printed.
int OnError(TIFF*, void* user, const char*, const char*, va_list) {
    static_cast<TiffClient*>(user)->failed = true;
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct PageLayout {
    int width = 0;
    int height = 0;
    PixelLayout format = PixelLayout::Rgb24;
    std::vector<std::uint32_t> table;
    bool compressed = true;
};

// Our own row and tile buffers are capped as libtiff caps its blocks.
// Admission has weighed the page's tags already; this holds where libtiff
// reads them otherwise.
bool WithinBlockCap(tmsize_t bytes) {
    return static_cast<std::uint64_t>(bytes) <= kMaxBlockBytes;
}

// The pages the platform shows as their samples say: bilevel in either
// photometric sense, 8-bit grey, 8-bit RGB in one plane; upright, with no
// extra samples, coded as none, PackBits, LZW or CCITT G3/G4.
bool ReadLayout(TIFF* tiff, PageLayout& layout) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = 0, photometric = 0, bits = 1, samples = 1, planar = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT;
    std::uint16_t predictor = PREDICTOR_NONE;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    // Only the codings with a predictor know the tag.
    if (compression == COMPRESSION_LZW) TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);

    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return false;
    switch (compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_PACKBITS:
        case COMPRESSION_LZW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            break;
        default:
            return false;
    }
    if (sampleFormat != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT) return false;
    if (predictor != PREDICTOR_NONE && !(predictor == PREDICTOR_HORIZONTAL && bits == 8)) {
        return false;
    }
    if (samples == 1 && bits == 1 &&
        (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        layout.format = PixelLayout::Indexed1;
        layout.table = photometric == PHOTOMETRIC_MINISWHITE
                           ? std::vector<std::uint32_t>{0xFFFFFF, 0x000000}
                           : std::vector<std::uint32_t>{0x000000, 0xFFFFFF};
    } else if (samples == 1 && bits == 8 && photometric == PHOTOMETRIC_MINISBLACK) {
        layout.format = PixelLayout::Grey8;
    } else if (samples == 3 && bits == 8 && photometric == PHOTOMETRIC_RGB &&
               planar == PLANARCONFIG_CONTIG) {
        layout.format = PixelLayout::Rgb24;
    } else {
        return false;
    }
    // The fax codings carry bilevel pages only.
    if ((compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4) &&
        layout.format != PixelLayout::Indexed1) {
        return false;
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.compressed = compression != COMPRESSION_NONE;
    return true;
}

// Strips, row by row: a coded strip can only be read from its start, so each
// strip that holds a row that shows is decoded from its first row down to
// the last that shows; an uncompressed one is read at the rows themselves.
FastPathResult DrawStrips(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing) {
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0) return FastPathResult::Failed;
    const tmsize_t rowSize = TIFFScanlineSize(tiff);
    if (rowSize <= 0) return FastPathResult::Failed;
    if (!WithinBlockCap(rowSize)) return FastPathResult::Refused;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowSize));
    std::int64_t next = -1;  // the row the decoder gives next; -1 before the first
    for (const int y : drawing.Rows()) {
        const std::int64_t stripStart = y / rowsPerStrip * std::int64_t{rowsPerStrip};
        if (!layout.compressed || next < stripStart || next > y) next = stripStart;
        if (!layout.compressed) next = y;
        for (; next <= y; ++next) {
            if (TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(next), 0) < 0) {
                return FastPathResult::Failed;
            }
        }
        drawing.DrawRow(y, row.data(), layout.format, layout.table);
    }
    return FastPathResult::Drawn;
}

// Tiles, one at a time: each tile that holds a row and a column that show,
// decoded down to the last of its rows that shows. A page is refused once
// its tiles come to more pixels than a page needs.
FastPathResult DrawTiles(TIFF* tiff, const PageLayout& layout, SampledCanvas& drawing) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) || tileWidth == 0 || tileHeight == 0 ||
        tileWidth % 16 != 0 || tileHeight % 16 != 0) {
        return FastPathResult::Failed;
    }
    const tmsize_t rowSize = TIFFTileRowSize(tiff);
    const tmsize_t tileSize = TIFFTileSize(tiff);
    if (rowSize <= 0 || tileSize <= 0) return FastPathResult::Failed;
    if (!WithinBlockCap(tileSize)) return FastPathResult::Refused;
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));

    const std::vector<int>& rows = drawing.Rows();
    const std::vector<int>& columns = drawing.Columns();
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
            decodedPixels +=
                std::uint64_t{tileWidth} * static_cast<std::uint64_t>(needed / rowSize);
            if (decodedPixels > kMaxDecodedPixels) return FastPathResult::Refused;
            const ttile_t index = TIFFComputeTile(tiff, left, top, 0, 0);
            if (TIFFReadEncodedTile(tiff, index, tile.data(), needed) != needed) {
                return FastPathResult::Failed;
            }
            const int right = static_cast<int>(std::min<std::uint64_t>(
                std::uint64_t{left} + tileWidth, static_cast<std::uint64_t>(layout.width)));
            for (std::size_t r = bandFirst; r < bandEnd; ++r) {
                drawing.DrawRow(rows[r], tile.data() + (rows[r] - top) * rowSize, layout.format,
                                layout.table, static_cast<int>(left), right);
            }
            while (c < columns.size() && columns[c] < right) ++c;
        }
        bandFirst = bandEnd;
    }
    return FastPathResult::Drawn;
}

}  // namespace

FastPathResult DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    // Errors that libtiff meets before it has a page to tell go to the
    // process-wide handlers; nothing of them is printed.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);

    TiffClient client{&source};
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return FastPathResult::Failed;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &client);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &client);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    // "m": read through the source, never map the file.
    const std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "rm", &client, ReadProc, WriteProc, SeekProc, CloseProc,
                          SizeProc, MapProc, UnmapProc, options.get()));
    if (!tiff || client.failed) return FastPathResult::Failed;

    PageLayout layout;
    if (!ReadLayout(tiff.get(), layout)) return FastPathResult::Declined;
    const bool tiled = TIFFIsTiled(tiff.get()) != 0;
    SampledCanvas drawing(canvas, layout.width, layout.height, place(layout.width, layout.height));
    if (drawing.Empty()) return FastPathResult::Drawn;
    const FastPathResult drawn =
        tiled ? DrawTiles(tiff.get(), layout, drawing) : DrawStrips(tiff.get(), layout, drawing);
    return drawn == FastPathResult::Drawn && client.failed ? FastPathResult::Failed : drawn;
}
