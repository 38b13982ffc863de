#pragma once
// Pictures made in memory with the codec libraries themselves, in every
// variant the fast paths take or leave, and the canvas a nearest-pixel
// stretch of known colors must give.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "picture/SampledCanvas.h"

// One byte a sample, rows top-down; samples of fewer than 8 bits hold their
// value (0..2^bits-1) in the low bits, 16-bit samples take two bytes (for
// PNG in the file's order, the high byte first); for TIFF, samples of 10, 12
// and 14 bits take two bytes and those of 32 four, in the machine's order.
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 1;
    int bits = 8;
    std::vector<std::uint8_t> samples;

    std::uint8_t At(int x, int y, int channel = 0) const {
        return samples[(static_cast<std::size_t>(y) * width + x) * channels + channel];
    }
};

// Gradients, as in photographs: what JPEG is for, and where decoders differ
// least (a pattern of single-pixel detail makes their chroma upsampling
// differ by tens).
Raster SmoothRaster(int width, int height, int channels);

// Sixteen bits a sample, the bytes of the 8-bit pattern twice as wide.
Raster SixteenBitRaster(int width, int height, int channels);

// Samples of 10, 12, 14 or 32 bits over their whole range, black and white
// among them, neighbours apart.
Raster DeepRaster(int width, int height, int channels, int bits);
// Sample c of pixel (x, y) of such a raster (or of a 16-bit one).
std::uint32_t DeepSample(const Raster& raster, int x, int y, int c);

// A pattern in which neighbouring rows and columns differ, so that a wrong
// row or column shows. seed varies it (another page, another frame).
Raster PatternRaster(int width, int height, int channels, int bits, int seed = 0);

// A table of count colors that differ from one another.
std::vector<std::uint32_t> PatternTable(int count);

struct TiffOptions {
    int compression = 1;  // COMPRESSION_*
    int photometric = 2;  // PHOTOMETRIC_*
    int rowsPerStrip = 7;
    int tileSize = 0;  // square tiles of this size instead of strips
    int predictor = 1;
    int orientation = 1;
    bool separatePlanes = false;
    bool extraSample = false;            // a fourth, alpha sample (channels 4)
    bool premultiplied = false;          // that alpha premultiplied the colors
    bool signedSamples = false;          // SampleFormat 2
    bool secondPage = false;             // a second page of another pattern follows
    std::vector<std::uint32_t> palette;  // PHOTOMETRIC_PALETTE
    bool paletteOf8Bits = false;         // its entries written as 0..255, not 0..65535
    int extraKind = 2;                   // EXTRASAMPLE_* of the extra sample: unassociated alpha
    bool bigTiff = false;                // offsets and counts of 8 bytes
    bool bigEndian = false;              // "MM" rather than "II"
};
std::vector<std::uint8_t> MakeTiff(const Raster& raster, const TiffOptions& options);

// The TIFF pages the fast path takes: each coding (none, PackBits, LZW with
// and without predictor, CCITT G3 and G4) at each tile size given (0: in
// strips), with each kind of samples the coding carries (8-bit RGB, 8-bit
// grey, bilevel in both photometric senses).
struct TiffVariant {
    std::string name;
    int channels;
    int bits;
    TiffOptions options;
};
std::vector<TiffVariant> TakenTiffVariants(const std::vector<int>& tileSizes);

// Where each tile's data lie in a tiled TIFF file: offset and size.
std::vector<std::pair<std::size_t, std::size_t>> TiffTiles(const std::vector<std::uint8_t>& tiff);

struct PngOptions {
    int colorType = 2;  // SPNG_COLOR_TYPE_*
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette picture
    bool colorKey = false;                   // tRNS of a grey or RGB picture
    std::uint32_t gamma = 0;                 // gAMA when not 0
    bool iccProfile = false;
    bool srgb = false;
    bool interlaced = false;
};
std::vector<std::uint8_t> MakePng(const Raster& raster, const PngOptions& options);
// The default options with one flag set: PngWith(&PngOptions::interlaced).
inline PngOptions PngWith(bool PngOptions::*flag) {
    PngOptions options;
    options.*flag = true;
    return options;
}

struct JpegOptions {
    bool progressive = false;
    bool arithmetic = false;
    bool rgbColorSpace = false;  // stored as RGB rather than YCbCr
    bool cmyk = false;           // raster of 4 channels stored as CMYK
    bool ycck = false;           // the CMYK raster stored as YCCK
    bool adobeMarker = true;     // CMYK and YCCK: with an Adobe marker
    bool fullChroma = false;     // 4:4:4 rather than 4:2:0
    int quality = 90;
};
std::vector<std::uint8_t> MakeJpeg(const Raster& raster, const JpegOptions& options);
inline JpegOptions JpegWith(bool JpegOptions::*flag) {
    JpegOptions options;
    options.*flag = true;
    return options;
}

// An old-style JPEG TIFF (compression 6), as written before JPEG in TIFF was
// revised: its one strip the whole JPEG stream, also named by
// JPEGInterchangeFormat. libtiff writes no such file; it is put together
// here around a JPEG of YCbCr 4:2:0.
std::vector<std::uint8_t> MakeOldJpegTiff(const std::vector<std::uint8_t>& jpeg, int width,
                                          int height);

// Whether libtiff's conversion to RGBA (TIFFRGBAImage) takes the TIFF's
// first page: it refuses samples of depths other than 1, 2, 4, 8 and 16, and
// contiguous samples of fewer than 8 bits with extra samples.
bool LibtiffConverts(const std::vector<std::uint8_t>& tiff);

// Every pixel of a TIFF's first page as libtiff converts it to RGB, decoded
// whole, stored first row on top: 0x00RRGGBB.
std::vector<std::uint32_t> DecodeTiffWhole(const std::vector<std::uint8_t>& tiff, int& width,
                                           int& height);

// Every pixel of a JPEG, decoded whole by libjpeg-turbo: 0x00RRGGBB, rows
// top-down. CMYK is turned into RGB as the platform does: each of red, green
// and blue the product of what its ink and black leave, truncated (inks stored
// inverted where an Adobe marker says so).
std::vector<std::uint32_t> DecodeJpegWhole(const std::vector<std::uint8_t>& jpeg, int& width,
                                           int& height);

struct GifOptions {
    std::vector<std::uint32_t> palette;
    bool interlaced = false;
    bool localTable = false;  // the image's own table instead of the global one
    int left = 0;             // the image's place on the logical screen,
    int top = 0;              // which is as large as the image plus these
    int extraWidth = 0;
    int transparentIndex = -1;
    bool secondFrame = false;
    bool noTable = false;  // no color table at all, neither global nor local
};
std::vector<std::uint8_t> MakeGif(const Raster& raster, const GifOptions& options);

struct BmpOptions {
    int headerSize = 40;                 // 12: OS/2 1.x, with three-byte table entries
    int compression = 0;                 // BI_*: 0, 1 (RLE8), 2 (RLE4), 3 or 6 (bit fields)
    std::vector<std::uint32_t> masks;    // red, green, blue (and alpha) for bit fields
    std::vector<std::uint32_t> palette;  // for 1 to 8 bits
    bool colorsUsedCounted = true;       // biClrUsed given, rather than 0
    bool topDown = false;
};
// A BMP of the raster's samples: indices (1 channel of 1 to 8 bits), 24-bit
// BGR from 3 channels, or 16- and 32-bit pixels from 2 or 4 channels (the
// little-endian bytes of each pixel); run-length coded as runs of equal
// pixels (RLE4: pairs), each row ended.
std::vector<std::uint8_t> MakeBmp(const Raster& raster, const BmpOptions& options);

// The canvas that a stretch of the picture of sw x sh pixels, shown in
// color(x, y), onto area gives: white, with each canvas pixel in the area
// showing the source pixel under its centre.
Canvas ExpectedCanvas(int canvasWidth, int canvasHeight, const CanvasArea& area, int sw, int sh,
                      const std::function<std::uint32_t(int x, int y)>& color);

// The first canvas pixel where two canvases differ by more than tolerance in
// a channel, as text; empty when none does.
std::string FirstDifference(const Canvas& actual, const Canvas& expected, int tolerance = 0);
