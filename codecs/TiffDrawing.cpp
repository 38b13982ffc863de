// TIFF through libtiff: the first page, only the strips or tiles that hold
// rows (and columns) that show, each decoded down to its last row that shows,
// its samples shown as TiffSamples.h says.

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <memory>
#include <vector>

#include "picture/DecodeBudget.h"
#include "codecs/FastPath.h"
#include "codecs/TiffSamples.h"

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

// One reader of the file: its own position, its own decoder state.
struct OpenedTiff {
    explicit OpenedTiff(ByteSource& source) : client{&source} {}
    TiffClient client;
    std::unique_ptr<TIFF, TiffCloser> tiff;
};

std::unique_ptr<OpenedTiff> OpenTiff(ByteSource& source) {
    auto opened = std::make_unique<OpenedTiff>(source);
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &opened->client);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &opened->client);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    // "m": read through the source, never map the file.
    opened->tiff.reset(TIFFClientOpenExt("picture", "rm", &opened->client, ReadProc, WriteProc,
                                         SeekProc, CloseProc, SizeProc, MapProc, UnmapProc,
                                         options.get()));
    if (!opened->tiff || opened->client.failed) return nullptr;
    return opened;
}

// How the page's rows come: decoded as stored and converted by us, or, for
// YCbCr that is not new-style JPEG (old-style JPEG above all), through
// libtiff's own conversion to RGB, a strip or a row of tiles at a time.
enum class Route { Samples, ConvertedBands };

struct PageLayout {
    int width = 0;
    int height = 0;
    TiffSamples samples;
    Route route = Route::Samples;
    bool compressed = true;
};

// Our own row and tile buffers are capped as libtiff caps its blocks.
// Admission has weighed the page's tags already; this holds where libtiff
// reads them otherwise.
bool WithinBlockCap(std::uint64_t bytes) { return bytes <= kMaxBlockBytes; }

bool KnownCompression(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_PACKBITS:
        case COMPRESSION_LZW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            return true;
        default:
            return false;
    }
}

// The table of a palette page: the high byte of each 16-bit entry.
bool ReadPalette(TIFF* tiff, int bits, std::vector<std::uint32_t>& table) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    table.resize(std::size_t{1} << bits);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = (std::uint32_t{red[i]} >> 8 << 16) | (std::uint32_t{green[i]} >> 8 << 8) |
                   (std::uint32_t{blue[i]} >> 8);
    }
    return true;
}

// The samples of the pages the platform shows (or, where it fails on a kind,
// the format's own rule gives): bilevel, grey of 2, 4, 8 and 16 bits in
// either photometric sense, palettes of 1 to 8 bits, RGB of 8 and 16 bits,
// 8-bit CMYK, contiguous or in planes, with extra samples passed over (8-bit
// RGB premultiplied by its alpha: undone); 16-bit samples signed or not;
// YCbCr (new-style JPEG converted by the JPEG decoder, any other through
// libtiff's conversion).
bool ReadLayout(TIFF* tiff, PageLayout& layout) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = 0, photometric = 0, bits = 1, samples = 1, planar = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, predictor = PREDICTOR_NONE;
    std::uint16_t inkSet = INKSET_CMYK, extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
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
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (photometric == PHOTOMETRIC_SEPARATED) TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return false;
    // The platform takes signed 16-bit samples by the high byte of their
    // bits, as unsigned ones.
    if (!KnownCompression(compression) ||
        !(sampleFormat == SAMPLEFORMAT_UINT || (sampleFormat == SAMPLEFORMAT_INT && bits == 16))) {
        return false;
    }
    // Only the codings with a predictor know the tag; libtiff undoes the
    // horizontal one on whole bytes.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
        compression == COMPRESSION_DEFLATE) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    }
    if (predictor != PREDICTOR_NONE &&
        !(predictor == PREDICTOR_HORIZONTAL && (bits == 8 || bits == 16))) {
        return false;
    }
    // Premultiplied alpha is undone where it follows 8-bit RGB; other extra
    // samples are passed over.
    const int colorSamples = samples - extraCount;
    TiffSamples& s = layout.samples;
    for (std::uint16_t i = 0; i < extraCount && extraTypes != nullptr; ++i) {
        if (extraTypes[i] != EXTRASAMPLE_ASSOCALPHA) continue;
        if (i != 0 || photometric != PHOTOMETRIC_RGB || bits != 8) return false;
        s.premultiplied = true;
    }
    s.bits = bits;
    s.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    s.perPixel = s.planar ? 1 : samples;
    const bool wholeBytes = bits == 8 || bits == 16;
    const bool fax = compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4 ||
                     compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW;
    const bool jpeg = compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG;
    if (jpeg && bits != 8) return false;

    if (compression == COMPRESSION_OJPEG ||
        (photometric == PHOTOMETRIC_YCBCR && compression != COMPRESSION_JPEG)) {
        if (bits != 8) return false;
        layout.route = Route::ConvertedBands;
    } else if (photometric == PHOTOMETRIC_YCBCR) {
        // The JPEG decoder gives RGB, at full size.
        if (samples != 3 || s.planar ||
            !TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
            return false;
        }
        s.color = TiffColor::Rgb;
        s.drawn = PixelLayout::Rgb24;
    } else if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        if (colorSamples != 1 ||
            !(wholeBytes || (samples == 1 && (bits == 1 || bits == 2 || bits == 4)))) {
            return false;
        }
        s.color = TiffColor::Grey;
        if (bits == 1) {
            s.drawn = PixelLayout::Indexed1;
        } else if (bits == 2) {
            s.drawn = PixelLayout::Indexed2;
        } else if (bits == 4) {
            s.drawn = PixelLayout::Indexed4;
        } else {
            s.drawn = whiteIsZero ? PixelLayout::Indexed8 : PixelLayout::Grey8;
        }
        if (s.drawn != PixelLayout::Grey8) s.table = GreyTable(std::min<int>(bits, 8), whiteIsZero);
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        if (samples != 1 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8) ||
            !ReadPalette(tiff, bits, s.table)) {
            return false;
        }
        s.color = TiffColor::Grey;
        s.drawn = bits == 1   ? PixelLayout::Indexed1
                  : bits == 2 ? PixelLayout::Indexed2
                  : bits == 4 ? PixelLayout::Indexed4
                              : PixelLayout::Indexed8;
    } else if (photometric == PHOTOMETRIC_RGB) {
        if (colorSamples != 3 || !wholeBytes) return false;
        s.color = TiffColor::Rgb;
        s.drawn = PixelLayout::Rgb24;
    } else if (photometric == PHOTOMETRIC_SEPARATED) {
        if (inkSet != INKSET_CMYK || colorSamples != 4 || bits != 8) return false;
        s.color = TiffColor::Cmyk;
        s.drawn = PixelLayout::Rgb24;
    } else {
        return false;
    }
    // The fax codings carry bilevel pages only.
    if (fax && !(bits == 1 && samples == 1)) return false;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.compressed = compression != COMPRESSION_NONE;
    return true;
}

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

struct RgbaImageEnder {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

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

}  // namespace

Verdict DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    // Errors that libtiff meets before it has a page to tell go to the
    // process-wide handlers; nothing of them is printed.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);

    const std::unique_ptr<OpenedTiff> opened = OpenTiff(source);
    if (!opened) return Outcome::LeftToPlatform;
    TIFF* tiff = opened->tiff.get();

    PageLayout layout;
    if (!ReadLayout(tiff, layout)) return Outcome::LeftToPlatform;
    SampledCanvas drawing(canvas, layout.width, layout.height, place(layout.width, layout.height));
    if (drawing.Empty()) return Outcome::Drawn;
    std::vector<std::unique_ptr<OpenedTiff>> planeReaders;
    Verdict drawn = Outcome::LeftToPlatform;
    if (layout.route == Route::ConvertedBands) {
        drawn = DrawConvertedBands(tiff, layout, drawing);
    } else if (TIFFIsTiled(tiff)) {
        drawn = DrawTiles(tiff, layout, drawing);
    } else {
        drawn = DrawStrips(source, tiff, layout, drawing, planeReaders);
    }
    bool failed = opened->client.failed;
    for (const auto& reader : planeReaders) failed = failed || reader->client.failed;
    return drawn == Outcome::Drawn && failed ? Outcome::LeftToPlatform : drawn;
}
