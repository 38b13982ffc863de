/*
 * Builds test pictures in memory as TIFF, PNG, JPEG, GIF and BMP files, and checks what a decoder
 * painted from them. A generator fills a Raster by formula, a Make function encodes it as its
 * options ask, and ExpectedCanvas and FirstDifference then compare the painted result with the
 * colors wanted. Samples of a Raster are unpacked, so the TIFF, PNG and BMP writers pass their
 * rows through PackedRow to get the stored bit layout. libtiff reads and writes through callbacks
 * over a MemoryFile, and giflib appends to a byte vector through one of its own. DecodeJpegWhole
 * and DecodeTiffWhole give the libraries' own decode as a reference, as 0x00RRGGBB pixels from the
 * top row down.
 */
#include "TestPictures.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <gif_lib.h>
#include <spng.h>
#include <tiffio.h>

namespace {

// Turns a failed step into an exception whose text is mostly the library call's name, so a builder
// stops there instead of returning a half-written picture.
void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// Bytes a sample of the raster takes.
std::size_t SampleBytes(int bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : 4; }

// Packs one row of samples of fewer than 8 bits, or of 10, 12 or 14 (held
// in two bytes), the first in the high bits.
std::vector<std::uint8_t> PackedRow(const Raster& raster, int y) {
    // Counts samples, not pixels: a row of 5 RGB pixels has 15.
    const std::size_t perRow = static_cast<std::size_t>(raster.width) * raster.channels;
    // Depths between 8 and 16 can cross byte borders, so they are packed bit by bit. Two 12-bit
    // samples 0xABC and 0xDEF come out as the three bytes AB CD EF.
    if (raster.bits > 8 && raster.bits < 16) {
        std::vector<std::uint8_t> packed((perRow * raster.bits + 7) / 8, 0);
        for (std::size_t i = 0; i < perRow; ++i) {
            std::uint16_t value;
            // Copied out with memcpy because the samples are a plain byte vector. The value is
            // read in the machine's byte order, the same order in which DeepRaster stores it.
            std::memcpy(&value, raster.samples.data() + 2 * (perRow * y + i), 2);
            for (int b = 0; b < raster.bits; ++b) {
                // Position of this bit in the row, counted from the high bit of the first byte.
                // For sample 1 of 12 bits, b = 0 gives bit 12, which is mask 0x08 of byte 1.
                const std::size_t bit = i * raster.bits + b;
                if (value >> (raster.bits - 1 - b) & 1) {
                    packed[bit / 8] |= static_cast<std::uint8_t>(0x80 >> bit % 8);
                }
            }
        }
        return packed;
    }
    // Whole-byte depths need no packing; the row is cut out as it stands, without any byte swap.
    if (raster.bits % 8 == 0) {
        // 16-bit samples are held as their two bytes, in the order the format wants.
        const std::size_t bytes = perRow * raster.bits / 8;
        const std::uint8_t* row = raster.samples.data() + bytes * y;
        return std::vector<std::uint8_t>(row, row + bytes);
    }
    const std::uint8_t* row = raster.samples.data() + perRow * y;
    // Rounded up to whole bytes, with the spare low bits left 0: ten 1-bit samples take two bytes,
    // the last six bits unused.
    std::vector<std::uint8_t> packed((perRow * raster.bits + 7) / 8, 0);
    for (std::size_t i = 0; i < perRow; ++i) {
        const std::size_t bit = i * raster.bits;
        // Relies on the depth dividing 8, so that no sample crosses a byte, and on samples that
        // fit the depth, since a larger value would spill into its neighbor through the OR. With 4
        // bits, sample 0 is shifted by 4 and sample 1 by 0.
        packed[bit / 8] |= static_cast<std::uint8_t>(row[i] << (8 - raster.bits - bit % 8));
    }
    return packed;
}

// ---- TIFF, written into memory

struct MemoryFile {
    // Grows when TiffWrite goes past its end, and is never shortened by the callbacks.
    std::vector<std::uint8_t> data;
    // Shared by reading, writing and seeking, as in an ordinary file. It may lie behind the end of
    // data after a seek.
    std::uint64_t position = 0;
};

// Gives back fewer bytes than asked for near the end and 0 at or behind it, which is how libtiff
// learns that a file is cut short.
tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(h);
    if (file->position >= file->data.size()) return 0;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(size), file->data.size() - file->position);
    std::memcpy(buffer, file->data.data() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TiffWrite(thandle_t h, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(h);
    const std::size_t end = file->position + static_cast<std::size_t>(size);
    // Grows but never shrinks: libtiff goes back to fill in directory offsets, and such a write
    // must leave the bytes behind it alone. A gap left by a seek past the end is filled with
    // zeros.
    if (end > file->data.size()) file->data.resize(end);
    std::memcpy(file->data.data() + file->position, buffer, static_cast<std::size_t>(size));
    file->position = end;
    return size;
}

toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(h);
    std::uint64_t base = whence == SEEK_CUR   ? file->position
                         : whence == SEEK_END ? file->data.size()
                                              : 0;
    // The offset type is unsigned, so a step backwards arrives as a huge number and comes out
    // right through 64-bit wraparound. The end of the data is no limit here.
    file->position = base + offset;
    return file->position;
}

// The MemoryFile belongs to the caller, which still needs its data after TIFFClose, so there is
// nothing to release.
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<MemoryFile*>(h)->data.size(); }
// Returning 0 says that the file cannot be mapped, and libtiff then fetches its bytes through
// TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

// Writes one complete page: the tags first, because libtiff settles the layout from them when the
// first data arrives, then the samples as tiles or strips, then the directory. After that the same
// handle is ready for another page.
void WriteTiffPage(TIFF* tiff, const Raster& raster, const TiffOptions& options) {
    const int samples = raster.channels;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(raster.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(raster.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(raster.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(options.photometric));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(options.compression));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 static_cast<std::uint16_t>(options.separatePlanes ? PLANARCONFIG_SEPARATE
                                                                   : PLANARCONFIG_CONTIG));
    // 1 is the default, top-left; the tag is left out for it, so that ordinary files carry no
    // orientation at all.
    if (options.orientation != 1) {
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(options.orientation));
    }
    // The predictor tag belongs to the codec and is known to libtiff only once the compression has
    // been set, so this must stay below that call. For 1, no prediction, it is not set, as codecs
    // without a predictor would not know it.
    if (options.predictor != 1) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, static_cast<std::uint16_t>(options.predictor));
    }
    if (options.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
        // RGB in, YCbCr (subsampled 2 x 2) stored.
        if (options.photometric == PHOTOMETRIC_YCBCR) {
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
    if (options.photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    if (options.signedSamples) TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
    // YCbCr stored as such: one luma and two chroma samples a pixel.
    if (options.photometric == PHOTOMETRIC_YCBCR && options.compression != COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    }
    // Declares a single extra channel behind the color channels. The premultiplied option takes
    // precedence over extraKind.
    if (options.extraSample) {
        const auto kind = static_cast<std::uint16_t>(options.premultiplied ? EXTRASAMPLE_ASSOCALPHA
                                                                           : options.extraKind);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (!options.palette.empty()) {
        // The color map must hold 2^bits entries for each channel, whatever the palette's length.
        // Missing ones stay black and surplus ones are ignored.
        std::vector<std::uint16_t> r(1u << raster.bits), g(r.size()), b(r.size());
        // TIFF color maps are 16 bits wide. A factor of 257 repeats the byte, 0x80 becoming 0x8080
        // and 0xFF becoming 0xFFFF; with a factor of 1 the values stay within 0..255, in the low
        // byte.
        const unsigned scale = options.paletteOf8Bits ? 1 : 257;
        for (std::size_t i = 0; i < options.palette.size() && i < r.size(); ++i) {
            r[i] = static_cast<std::uint16_t>(((options.palette[i] >> 16) & 0xFF) * scale);
            g[i] = static_cast<std::uint16_t>(((options.palette[i] >> 8) & 0xFF) * scale);
            b[i] = static_cast<std::uint16_t>((options.palette[i] & 0xFF) * scale);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const bool separate = options.separatePlanes;
    const int planes = separate ? samples : 1;
    const std::size_t sampleBytes = SampleBytes(raster.bits);
    // With separate planes, picks every samples-th sample into a raster of one channel. For plane
    // 1 of 8-bit RGB it takes bytes 1, 4, 7 and so on; at 16 bits it starts at byte 2 and steps by
    // 6. Without them it hands back a copy of the whole raster.
    auto planeRaster = [&](int plane) {
        if (!separate) return raster;
        Raster single = raster;
        single.channels = 1;
        single.samples.clear();
        for (std::size_t i = plane * sampleBytes; i < raster.samples.size();
             i += samples * sampleBytes) {
            single.samples.insert(single.samples.end(), raster.samples.begin() + i,
                                  raster.samples.begin() + i + sampleBytes);
        }
        return single;
    };
    if (options.tileSize > 0) {
        const int t = options.tileSize;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(t));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(t));
        for (int plane = 0; plane < planes; ++plane) {
            const Raster part = planeRaster(plane);
            const int perPixel = part.channels;
            // Bytes of the raster a pixel takes (deeper samples take two or four).
            const int pixelBytes = perPixel * static_cast<int>(sampleBytes);
            // The row length of a full tile, at the right edge too, since TIFF tiles all have one
            // size. A tile 16 wide takes 2 bytes a row at 1 bit and 48 in 8-bit RGB.
            const std::size_t rowBytes =
                (static_cast<std::size_t>(t) * perPixel * raster.bits + 7) / 8;
            std::vector<std::uint8_t> tile(rowBytes * t);
            for (int top = 0; top < raster.height; top += t) {
                for (int left = 0; left < raster.width; left += t) {
                    // The buffer is used again for the next tile. Cleared here, an edge tile has
                    // zeros behind the picture's end and not remains of the tile before.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = top; y < std::min(top + t, raster.height); ++y) {
                        Raster strip = part;
                        // The part of row y in this tile, packed from the tile's left edge.
                        strip.width = std::min(t, raster.width - left);
                        strip.height = 1;
                        strip.samples.assign(
                            part.samples.begin() +
                                (static_cast<std::size_t>(y) * raster.width + left) * pixelBytes,
                            part.samples.begin() +
                                (static_cast<std::size_t>(y) * raster.width + left + strip.width) *
                                    pixelBytes);
                        // The strip holds one row, so its row number is 0 whatever y is.
                        const std::vector<std::uint8_t> packed = PackedRow(strip, 0);
                        std::copy(packed.begin(), packed.end(),
                                  tile.begin() + (y - top) * rowBytes);
                    }
                    // Takes the tile's corner in pixels, not a tile number, and a negative result
                    // means failure.
                    Require(TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left),
                                          static_cast<std::uint32_t>(top), 0,
                                          static_cast<std::uint16_t>(plane)) >= 0,
                            "TIFFWriteTile");
                }
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(options.rowsPerStrip));
        for (int plane = 0; plane < planes; ++plane) {
            const Raster part = planeRaster(plane);
            for (int y = 0; y < raster.height; ++y) {
                // A writable copy for each line: libtiff takes a non-const buffer and may swap its
                // bytes in place, which must not reach the raster.
                std::vector<std::uint8_t> row = PackedRow(part, y);
                // Lines go in from top to bottom, one plane completely before the next, as
                // compressed strips can only be written in sequence. libtiff starts a new strip
                // after each rowsPerStrip lines.
                Require(TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                          static_cast<std::uint16_t>(plane)) >= 0,
                        "TIFFWriteScanline");
            }
        }
    }
    // Ends the page and stores its tags; without this a second page would overwrite the settings
    // of the first.
    Require(TIFFWriteDirectory(tiff) != 0, "TIFFWriteDirectory");
}

// ---- GIF

int GifWrite(GifFileType* gif, const GifByteType* bytes, int length) {
    // UserData is the vector whose address MakeGif gave to EGifOpen.
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    // giflib compares this count with what it asked for and takes a smaller one as a write error.
    return length;
}

// GIF color tables hold a power of two of entries, and giflib refuses other sizes, so the palette
// is filled up with black: 3 colors make a table of 4, and 5 make one of 8. The caller must
// release the result with GifFreeMapObject.
ColorMapObject* GifTable(const std::vector<std::uint32_t>& palette) {
    int size = 2;
    while (size < static_cast<int>(palette.size())) size *= 2;
    std::vector<GifColorType> colors(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colors[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16),
                                 static_cast<GifByteType>(palette[i] >> 8),
                                 static_cast<GifByteType>(palette[i])};
    }
    // giflib copies the colors, so the local vector may go away.
    return GifMakeMapObject(size, colors.data());
}

}  // namespace

// Fills a raster with one byte a sample, for depths of 1 to 8 bits. The values follow from
// position, channel and seed alone, so the same arguments give the same picture on each run.
Raster PatternRaster(int width, int height, int channels, int bits, int seed) {
    Raster raster{width, height, channels, bits, {}};
    raster.samples.resize(static_cast<std::size_t>(width) * height * channels);
    const unsigned mask = (1u << bits) - 1;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = static_cast<unsigned>(x * (7 + 2 * c) + y * (13 + c) +
                                                         (x * y) % (5 + c) + seed * 31 + c * 50);
                // The mask keeps the low bits of the sum. At 1 bit the sum is halved first: row 0
                // of channel 0 with seed 0 then reads 0, 1, 1, 0, 0, 1, where the plain low bit of
                // 7 * x would just alternate.
                raster.samples[i++] = static_cast<std::uint8_t>((bits == 1 ? v >> 1 : v) & mask);
            }
        }
    }
    return raster;
}

// Gentle ramps, which lossy coding changes little: channel 0 rises to the right, channel 1
// downwards, channel 2 along the diagonal.
Raster SmoothRaster(int width, int height, int channels) {
    Raster raster{width, height, channels, 8, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const int v = c % 3 == 0   ? x * 255 / width
                              : c % 3 == 1 ? y * 255 / height
                                           : (x + y) * 255 / (width + height);
                // Channel 3 also has c % 3 == 0, so it is channel 0's ramp turned round: at x = 50
                // of 100, channel 0 is 127 and channel 3 is 128.
                raster.samples.push_back(static_cast<std::uint8_t>(c == 3 ? 255 - v : v));
            }
        }
    }
    return raster;
}

Raster SixteenBitRaster(int width, int height, int channels) {
    // A pattern of twice the width has just the bytes needed: for RGB, the six bytes of two 8-bit
    // pixels become one 16-bit pixel. Changing width and bits afterwards relabels the bytes
    // without moving them, so both bytes of a sample vary.
    Raster raster = PatternRaster(2 * width, height, channels, 8);
    raster.width = width;
    raster.bits = 16;
    return raster;
}

// For depths above 8 bits, up to 32. Samples take two bytes up to 16 bits and four beyond, in the
// machine's order, which is what DeepSample reads back.
Raster DeepRaster(int width, int height, int channels, int bits) {
    Raster raster{width, height, channels, bits, {}};
    const std::size_t bytes = SampleBytes(bits);
    // Shifted as 64 bits, because at a depth of 32 a 32-bit shift would be undefined.
    const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Black and white at the corners, else levels scattered over
                // the range, odd ones among them (where a cut to 8 bits and
                // libtiff's map part).
                const std::uint64_t spread =
                    (std::uint64_t(x) * 2654435761u + std::uint64_t(y) * 40503u + c * 977u) % 9973;
                // Spread runs from 0 to 9972, so this maps it onto the full range, both ends
                // included. At 12 bits, x = 0, y = 1, c = 0 gives a spread of 611 and the level
                // 611 * 4095 / 9972 = 250. The product needs the 64 bits.
                std::uint32_t v = static_cast<std::uint32_t>(spread * top / 9972);
                if (x == 0 && y == 0) v = 0;
                // Comes after the black corner, so a picture of a single pixel is white.
                if (x == width - 1 && y == height - 1) v = static_cast<std::uint32_t>(top);
                std::uint8_t out[4];
                if (bytes == 2) {
                    const auto narrow = static_cast<std::uint16_t>(v);
                    std::memcpy(out, &narrow, 2);
                } else {
                    std::memcpy(out, &v, 4);
                }
                raster.samples.insert(raster.samples.end(), out, out + bytes);
            }
        }
    }
    return raster;
}

// Reads one sample of a raster deeper than 8 bits, the counterpart of DeepRaster's storing.
std::uint32_t DeepSample(const Raster& raster, int x, int y, int c) {
    const std::size_t bytes = SampleBytes(raster.bits);
    // Byte offset of the sample: in 16-bit RGB 10 wide, x = 2, y = 1, c = 1 lies at ((10 + 2) * 3
    // + 1) * 2 = 74.
    const std::size_t at =
        ((static_cast<std::size_t>(y) * raster.width + x) * raster.channels + c) * bytes;
    if (bytes == 2) {
        std::uint16_t v;
        std::memcpy(&v, raster.samples.data() + at, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, raster.samples.data() + at, 4);
    return v;
}

// Colors as 0x00RRGGBB, beginning with 0x0DC8FF and 0x6EFDFE. Blue falls by one at each step, so
// no two entries are equal. The count must not exceed 256, or 255 - i turns negative and spills
// over the other channels.
std::vector<std::uint32_t> PatternTable(int count) {
    std::vector<std::uint32_t> table;
    for (int i = 0; i < count; ++i) {
        table.push_back((static_cast<std::uint32_t>(i * 97 + 13) % 256 << 16) |
                        (static_cast<std::uint32_t>(i * 53 + 200) % 256 << 8) |
                        static_cast<std::uint32_t>(255 - i));
    }
    return table;
}

std::vector<std::uint8_t> MakeTiff(const Raster& raster, const TiffOptions& options) {
    MemoryFile file;
    // The mode letters of libtiff: 8 asks for BigTIFF, b or l fixes the byte order whatever the
    // machine's own is. A big-endian BigTIFF is opened with "w8b".
    const std::string mode =
        std::string("w") + (options.bigTiff ? "8" : "") + (options.bigEndian ? "b" : "l");
    TIFF* tiff = TIFFClientOpen("memory", mode.c_str(), &file, TiffRead, TiffWrite, TiffSeek,
                                TiffClose, TiffSize, TiffMap, TiffUnmap);
    Require(tiff != nullptr, "TIFFClientOpen");
    WriteTiffPage(tiff, raster, options);
    if (options.secondPage) {
        TiffOptions plain = options;
        plain.secondPage = false;
        WriteTiffPage(
            tiff,
            PatternRaster(raster.width + 3, raster.height + 5, raster.channels, raster.bits, 1),
            plain);
    }
    // Must come before the data is returned, because libtiff may still write when closing.
    TIFFClose(tiff);
    return file.data;
}

// Crosses each coding with each tile size, where 0 stands for strips, and returns options without
// pixels; the two numbers in an entry are its channels and bits. One tile size gives 18 variants:
// four each for none, PackBits and LZW, two each for LZW with predictor, G3 and G4.
std::vector<TiffVariant> TakenTiffVariants(const std::vector<int>& tileSizes) {
    struct Coding {
        const char* name;
        int compression;
        int predictor;
        // The CCITT fax codings know black and white only, so RGB and 8-bit grey are passed over
        // for them.
        bool bilevelOnly;
    };
    const Coding codings[] = {
        {"none", COMPRESSION_NONE, 1, false},   {"PackBits", COMPRESSION_PACKBITS, 1, false},
        {"LZW", COMPRESSION_LZW, 1, false},     {"LZW, predictor", COMPRESSION_LZW, 2, false},
        {"G3", COMPRESSION_CCITTFAX3, 1, true}, {"G4", COMPRESSION_CCITTFAX4, 1, true},
    };
    std::vector<TiffVariant> variants;
    for (const Coding& coding : codings) {
        for (const int tile : tileSizes) {
            const std::string name =
                std::string(coding.name) + (tile ? ", tiles " + std::to_string(tile) : ", strips");
            // Fresh for each combination and copied into the list at each push, so changing the
            // photometric between pushes leaves earlier entries as they were.
            TiffOptions o;
            o.compression = coding.compression;
            o.predictor = coding.predictor;
            o.tileSize = tile;
            if (!coding.bilevelOnly) {
                o.photometric = PHOTOMETRIC_RGB;
                variants.push_back({name + ", RGB", 3, 8, o});
                o.photometric = PHOTOMETRIC_MINISBLACK;
                variants.push_back({name + ", grey", 1, 8, o});
            }
            if (coding.predictor != 1) continue;  // a predictor needs 8-bit samples
            o.photometric = PHOTOMETRIC_MINISBLACK;
            variants.push_back({name + ", bilevel min-is-black", 1, 1, o});
            o.photometric = PHOTOMETRIC_MINISWHITE;
            variants.push_back({name + ", bilevel min-is-white", 1, 1, o});
        }
    }
    return variants;
}

// Lists where each tile's stored bytes lie in the file, as offset and length in libtiff's tile
// order, from the directory alone and without decoding.
std::vector<std::pair<std::size_t, std::size_t>> TiffTiles(const std::vector<std::uint8_t>& bytes) {
    MemoryFile file{bytes};
    TIFF* tiff = TIFFClientOpen("memory", "rm", &file, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                TiffSize, TiffMap, TiffUnmap);
    Require(tiff != nullptr, "TIFFClientOpen");
    std::vector<std::pair<std::size_t, std::size_t>> tiles;
    for (ttile_t t = 0; t < TIFFNumberOfTiles(tiff); ++t) {
        tiles.emplace_back(static_cast<std::size_t>(TIFFGetStrileOffset(tiff, t)),
                           static_cast<std::size_t>(TIFFGetStrileByteCount(tiff, t)));
    }
    TIFFClose(tiff);
    return tiles;
}

// Everything that describes the picture is set on the context before the one encoding call, which
// writes header, extra chunks and pixels together.
std::vector<std::uint8_t> MakePng(const Raster& raster, const PngOptions& options) {
    spng_ctx* png = spng_ctx_new(SPNG_CTX_ENCODER);
    Require(png != nullptr, "spng_ctx_new");
    // Lets spng collect the file in a buffer of its own, fetched below with spng_get_png_buffer;
    // no output stream is set.
    spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(raster.width);
    header.height = static_cast<std::uint32_t>(raster.height);
    header.bit_depth = static_cast<std::uint8_t>(raster.bits);
    header.color_type = static_cast<std::uint8_t>(options.colorType);
    header.interlace_method = options.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(png, &header);
    // The chunk struct has room for 256 entries, so the palette must not be longer.
    if (!options.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(options.palette.size());
        for (std::size_t i = 0; i < options.palette.size(); ++i) {
            plte.entries[i].red = static_cast<std::uint8_t>(options.palette[i] >> 16);
            plte.entries[i].green = static_cast<std::uint8_t>(options.palette[i] >> 8);
            plte.entries[i].blue = static_cast<std::uint8_t>(options.palette[i]);
        }
        spng_set_plte(png, &plte);
    }
    // One struct serves all color types, and the one in the header decides which fields count: the
    // alpha list for a palette, level 1 for grey, or the color (1, 2, 3) for RGB.
    if (!options.paletteAlpha.empty() || options.colorKey) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<std::uint32_t>(options.paletteAlpha.size());
        std::copy(options.paletteAlpha.begin(), options.paletteAlpha.end(), trns.type3_alpha);
        trns.gray = 1;
        trns.red = 1;
        trns.green = 2;
        trns.blue = 3;
        spng_set_trns(png, &trns);
    }
    if (options.gamma != 0) spng_set_gama_int(png, options.gamma);
    // Declared outside the branch because the chunk struct holds a mere pointer to it, and the
    // bytes must live until the encoding below. They are filler, not a real color profile.
    std::string profile(200, 'p');
    if (options.iccProfile) {
        spng_iccp iccp{};
        std::strcpy(iccp.profile_name, "test");
        iccp.profile_len = profile.size();
        iccp.profile = &profile[0];
        spng_set_iccp(png, &iccp);
    }
    if (options.srgb) spng_set_srgb(png, 0);

    std::vector<std::uint8_t> packed;
    // Rows go in from top to bottom, each starting on a new byte. This holds for interlaced
    // pictures as well, since spng sorts the pixels into the Adam7 passes itself.
    for (int y = 0; y < raster.height; ++y) {
        const std::vector<std::uint8_t> row = PackedRow(raster, y);
        packed.insert(packed.end(), row.begin(), row.end());
    }
    // The raw format expects samples as PNG stores them, so the two bytes of a 16-bit sample count
    // as high byte first.
    const int status =
        spng_encode_image(png, packed.data(), packed.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    int error = 0;
    void* bytes = status == 0 ? spng_get_png_buffer(png, &size, &error) : nullptr;
    // Freed before the check, so that a failure does not leak the context. The buffer fetched
    // above belongs to the caller and outlives it, until the std::free below.
    spng_ctx_free(png);
    Require(bytes != nullptr, "spng_encode_image");
    std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(bytes),
                                  static_cast<std::uint8_t*>(bytes) + size);
    std::free(bytes);
    return out;
}

// The order of the calls matters: the input color space before jpeg_set_defaults, which derives
// the other settings from it, and every option after, or the defaults would undo it.
std::vector<std::uint8_t> MakeJpeg(const Raster& raster, const JpegOptions& options) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, so the libjpeg calls below have no
    // result to check.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and updates out and size; they are final after
    // jpeg_finish_compress, and the memory is released here with std::free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(raster.width);
    info.image_height = static_cast<JDIMENSION>(raster.height);
    info.input_components = raster.channels;
    info.in_color_space = raster.channels == 1 ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    // Stores RGB as it is instead of converting it to YCbCr.
    if (options.rgbColorSpace) jpeg_set_colorspace(&info, JCS_RGB);
    if (options.ycck) jpeg_set_colorspace(&info, JCS_YCCK);
    // Must follow the jpeg_set_colorspace calls, which set this flag themselves to suit the color
    // space.
    if (!options.adobeMarker) info.write_Adobe_marker = FALSE;
    // The defaults sample luma 2 x 2 against chroma 1 x 1; with luma at 1 x 1 too, chroma keeps
    // its full resolution.
    if (options.fullChroma && raster.channels == 3) {
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    }
    // The scan script depends on the components and their color space, so it is made after both
    // are settled.
    if (options.progressive) jpeg_simple_progression(&info);
    if (options.arithmetic) info.arith_code = TRUE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(raster.width) * raster.channels;
    while (info.next_scanline < info.image_height) {
        // The cast is needed for libjpeg's non-const parameter; the row is only read.
        // next_scanline is advanced by the write and so drives the loop.
        JSAMPROW row = const_cast<JSAMPROW>(raster.samples.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// Decodes a whole JPEG with libjpeg, setting width and height from the file. CMYK and YCCK are
// turned into RGB here, because libjpeg takes YCCK no further than CMYK.
std::vector<std::uint32_t> DecodeJpegWhole(const std::vector<std::uint8_t>& jpeg, int& width,
                                           int& height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Files with an Adobe marker hold inverted inks, 255 meaning none, which is what the product
    // below wants. Without the marker the inks are inverted first: cyan 0 and black 0 become 255
    // and 255, giving 255 * 255 / 255 = 255, full red.
    const unsigned flip = info.saw_Adobe_marker ? 0 : 255;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is filled in by jpeg_start_decompress and cannot be read earlier.
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const int channels = cmyk ? 4 : 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * channels);
    std::vector<std::uint32_t> pixels;
    while (info.output_scanline < info.output_height) {
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&info, &p, 1);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* q = row.data() + channels * x;
            std::uint32_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                rgb[c] = cmyk ? (q[c] ^ flip) * (q[3] ^ flip) / 255 : q[c];
            }
            pixels.push_back((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Puts a TIFF with compression 6 together by hand, since libtiff writes no such files. Its parts
// are the 8-byte header, one directory, three SHORTs and the JPEG stream.
std::vector<std::uint8_t> MakeOldJpegTiff(const std::vector<std::uint8_t>& jpeg, int width,
                                          int height) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    const std::uint32_t entries = 12;
    // Works out to 8 + 2 + 144 + 4 = 158, which puts the JPEG at 164. Both offsets hold only while
    // the put calls below write exactly these parts in this order.
    const std::uint32_t bitsAt = 8 + 2 + 12 * entries + 4;  // three SHORTs behind the IFD
    const std::uint32_t jpegAt = bitsAt + 6;
    const auto size = static_cast<std::uint32_t>(jpeg.size());
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // TIFF wants the tags in ascending order. Values of up to four bytes stand in the entry
    // itself, like the two SHORTs of the last one, packed low half first; the three SHORTs of tag
    // 258 need six bytes, so an offset stands there. Tags 273 and 513 both point at the same JPEG
    // bytes.
    const Entry ifd[entries] = {
        {256, 4, 1, w},    {257, 4, 1, h},      {258, 3, 3, bitsAt}, {259, 3, 1, 6},
        {262, 3, 1, 6},    {273, 4, 1, jpegAt}, {277, 3, 1, 3},      {278, 4, 1, h},
        {279, 4, 1, size}, {513, 4, 1, jpegAt}, {514, 4, 1, size},   {530, 3, 2, 2 | 2u << 16},
    };
    std::vector<std::uint8_t> out{'I', 'I', 42, 0};
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(8, 4);
    put(entries, 2);
    for (const Entry& e : ifd) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4);
    }
    put(0, 4);  // no next directory
    // The three SHORTs that bitsAt points to, 8 bits for each channel.
    for (int i = 0; i < 3; ++i) put(8, 2);
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return out;
}

// Asks whether libtiff's RGBA conversion accepts the picture, without decoding pixels. A file that
// cannot even be opened throws instead of giving false.
bool LibtiffConverts(const std::vector<std::uint8_t>& bytes) {
    MemoryFile file{bytes};
    TIFF* tiff = TIFFClientOpen("memory", "rm", &file, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                TiffSize, TiffMap, TiffUnmap);
    Require(tiff != nullptr, "TIFFClientOpen");
    char message[1024] = {};
    TIFFRGBAImage image{};
    // The second call allocates, and runs only if the first agrees; it is undone below just when
    // both succeeded.
    const bool converts =
        TIFFRGBAImageOK(tiff, message) != 0 && TIFFRGBAImageBegin(&image, tiff, 0, message) != 0;
    if (converts) TIFFRGBAImageEnd(&image);
    TIFFClose(tiff);
    return converts;
}

std::vector<std::uint32_t> DecodeTiffWhole(const std::vector<std::uint8_t>& bytes, int& width,
                                           int& height) {
    MemoryFile file{bytes};
    TIFF* tiff = TIFFClientOpen("memory", "rm", &file, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                TiffSize, TiffMap, TiffUnmap);
    Require(tiff != nullptr, "TIFFClientOpen");
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> abgr(static_cast<std::size_t>(w) * h);
    // Top-left is asked for because libtiff's plain RGBA call puts the bottom row first. The final
    // 0 lets it go on after a read error in the data.
    Require(TIFFReadRGBAImageOriented(tiff, w, h, abgr.data(), ORIENTATION_TOPLEFT, 0) != 0,
            "TIFFReadRGBAImageOriented");
    TIFFClose(tiff);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    std::vector<std::uint32_t> pixels;
    for (const std::uint32_t p : abgr) {
        // libtiff packs red in the lowest byte, so the channels are put in the other order here
        // and alpha is dropped.
        pixels.push_back((TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p));
    }
    return pixels;
}

// Follows the order of a GIF stream: screen with global table, control extension, then each
// image's descriptor and lines. A control extension applies to the image behind it, so
// transparency is set for the first frame alone.
std::vector<std::uint8_t> MakeGif(const Raster& raster, const GifOptions& options) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    Require(gif != nullptr, "EGifOpen");
    // Asks for GIF89a, the version that has control extensions.
    EGifSetGifVersion(gif, true);
    ColorMapObject* table = GifTable(options.palette);
    ColorMapObject* grey = GifTable({0x000000, 0x808080, 0xFFFFFF});
    // With a local table the global one gets the greys, so a reader using the wrong table shows
    // wrong colors. The screen includes the offsets: width 10, left 3 and extraWidth 5 make it 18
    // wide.
    Require(EGifPutScreenDesc(gif, raster.width + options.left + options.extraWidth,
                              raster.height + options.top, 8, 0,
                              options.localTable ? grey : table) == GIF_OK,
            "EGifPutScreenDesc");
    if (options.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = options.transparentIndex;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    // Writes one frame; a null local table means that the global one applies.
    auto putImage = [&](const Raster& image, ColorMapObject* local) {
        Require(EGifPutImageDesc(gif, options.left, options.top, image.width, image.height,
                                 options.interlaced, local) == GIF_OK,
                "EGifPutImageDesc");
        std::vector<int> order;
        if (options.interlaced) {
            // giflib writes lines in the order it gets them, so the interlacing is done here. A
            // height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = starts[pass]; y < image.height; y += steps[pass]) order.push_back(y);
            }
        } else {
            for (int y = 0; y < image.height; ++y) order.push_back(y);
        }
        for (const int y : order) {
            // Copied because EGifPutLine takes a non-const line.
            std::vector<GifPixelType> line(
                image.samples.begin() + static_cast<std::size_t>(y) * image.width,
                image.samples.begin() + static_cast<std::size_t>(y + 1) * image.width);
            Require(EGifPutLine(gif, line.data(), image.width) == GIF_OK, "EGifPutLine");
        }
    };
    putImage(raster, options.localTable ? table : nullptr);
    if (options.secondFrame) {
        // Each index moves on by one, wrapping at the palette's end, so with two or more colors
        // every pixel differs from the first frame. The palette must not be empty here.
        Raster other = raster;
        for (auto& v : other.samples)
            v = static_cast<std::uint8_t>((v + 1) % options.palette.size());
        putImage(other, nullptr);
    }
    // Writes the trailer, so the bytes are complete only after this; the edits below depend on it.
    // giflib made copies of both tables, which is why the ones made here are released separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(table);
    GifFreeMapObject(grey);
    if (options.noTable) {
        // giflib writes no image without colors: the global table taken out
        // afterwards (its flag and size in the screen's packed byte).
        Require(!options.localTable, "no table and an own table");
        // The low three bits n of byte 10 stand for 2^(n + 1) colors of three bytes: n = 1 gives
        // 12 bytes. This must be read before the next line clears those bits.
        const std::size_t tableBytes = std::size_t{3} << ((out[10] & 7) + 1);
        // Keeps the color resolution bits and clears the table flag, the sort flag and the size.
        out[10] = static_cast<std::uint8_t>(out[10] & 0x70);
        // The table begins at byte 13, behind the 6-byte signature and the 7-byte screen
        // descriptor.
        out.erase(out.begin() + 13, out.begin() + 13 + static_cast<std::ptrdiff_t>(tableBytes));
    }
    return out;
}

namespace {

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One stored row's bytes, bottom-up order chosen by the caller.
std::vector<std::uint8_t> BmpRow(const Raster& r, int y, const BmpOptions& o) {
    std::vector<std::uint8_t> row;
    if (o.compression == 1 || o.compression == 2) {
        const bool four = o.compression == 2;
        int x = 0;
        while (x < r.width) {
            if (four) {
                // Each step stores a count of one or two pixels and a byte with both indexes, the
                // left one in the high half. Indexes 5, 9, 5 become 02 59 01 50, followed by the
                // end of line.
                const int n = std::min(2, r.width - x);
                const int second = n == 2 ? r.At(x + 1, y) : 0;
                row.push_back(static_cast<std::uint8_t>(n));
                row.push_back(static_cast<std::uint8_t>(r.At(x, y) << 4 | second));
                x += n;
                continue;
            }
            // A run is cut at 255 because its count is one byte: 300 equal pixels are stored as
            // runs of 255 and 45.
            int n = 1;
            while (x + n < r.width && n < 255 && r.At(x + n, y) == r.At(x, y)) ++n;
            row.push_back(static_cast<std::uint8_t>(n));
            row.push_back(r.At(x, y));
            x += n;
        }
        row.push_back(0);
        row.push_back(0);  // end of line
        return row;
    }
    if (r.channels == 1) {
        row = PackedRow(r, y);
        // BMP rows end on a multiple of four bytes: ten 1-bit pixels need 2 bytes and take 4.
        row.resize((row.size() + 3) / 4 * 4, 0);
        return row;
    }
    for (int x = 0; x < r.width; ++x) {
        if (r.channels == 3) {
            // BMP stores blue first, so RGB is turned round; other channel counts go out in the
            // raster's own order.
            for (int c = 2; c >= 0; --c) row.push_back(r.At(x, y, c));
        } else {
            for (int c = 0; c < r.channels; ++c) row.push_back(r.At(x, y, c));
        }
    }
    row.resize((row.size() + 3) / 4 * 4, 0);
    return row;
}

}  // namespace

// The pixels are made before the headers, which record their size. For one channel the depth is
// the raster's own; otherwise each channel takes a byte, so two channels make 16 bits and four
// make 32.
std::vector<std::uint8_t> MakeBmp(const Raster& r, const BmpOptions& o) {
    const int bits = r.channels == 1 ? r.bits : 8 * r.channels;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < r.height; ++i) {
        // BMP keeps the bottom row first unless the height is negative, so the row order here and
        // the sign written below must agree.
        const std::vector<std::uint8_t> row = BmpRow(r, o.topDown ? i : r.height - 1 - i, o);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (o.compression == 1 || o.compression == 2) {
        pixels.push_back(0);
        pixels.push_back(1);  // end of bitmap
    }
    std::vector<std::uint8_t> info;
    // The 12-byte header has 16-bit sizes and no fields for compression or masks; its palette
    // entries take three bytes instead of four.
    if (o.headerSize == 12) {
        PutLittle(info, 12, 4);
        PutLittle(info, static_cast<std::uint32_t>(r.width), 2);
        PutLittle(info, static_cast<std::uint32_t>(r.height), 2);
        PutLittle(info, 1, 2);
        PutLittle(info, static_cast<std::uint32_t>(bits), 2);
    } else {
        PutLittle(info, static_cast<std::uint32_t>(o.headerSize), 4);
        PutLittle(info, static_cast<std::uint32_t>(r.width), 4);
        PutLittle(info, static_cast<std::uint32_t>(o.topDown ? -r.height : r.height), 4);
        PutLittle(info, 1, 2);
        PutLittle(info, static_cast<std::uint32_t>(bits), 2);
        PutLittle(info, static_cast<std::uint32_t>(o.compression), 4);
        PutLittle(info, static_cast<std::uint32_t>(pixels.size()), 4);
        PutLittle(info, 2835, 4);
        PutLittle(info, 2835, 4);
        // A count of 0 means the full 2^bits colors.
        PutLittle(info, o.colorsUsedCounted ? static_cast<std::uint32_t>(o.palette.size()) : 0, 4);
        PutLittle(info, 0, 4);
        // Masks inside a V4 or V5 header, else behind it.
        if (o.headerSize > 40) {
            for (const std::uint32_t m : o.masks) PutLittle(info, m, 4);
            // Fills the rest of the header with zeros: at a size of 108, four masks end at byte 56
            // and 52 zeros follow.
            info.resize(static_cast<std::size_t>(o.headerSize), 0);
        } else {
            for (const std::uint32_t m : o.masks) PutLittle(info, m, 4);
        }
    }
    for (const std::uint32_t c : o.palette) {
        PutLittle(info, c, o.headerSize == 12 ? 3 : 4);  // blue, green, red (, 0)
    }
    std::vector<std::uint8_t> file{'B', 'M'};
    // Counts the 14-byte file header and all of info, masks and palette included: a 40-byte header
    // with 256 colors puts the pixels at 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
    PutLittle(file, static_cast<std::uint32_t>(offset + pixels.size()), 4);
    PutLittle(file, 0, 4);
    PutLittle(file, offset, 4);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Paints the source, sw x sh, stretched over the area by nearest pixel, asking color for each
// source position. An empty or reversed area leaves the canvas as constructed.
Canvas ExpectedCanvas(int canvasWidth, int canvasHeight, const CanvasArea& area, int sw, int sh,
                      const std::function<std::uint32_t(int x, int y)>& color) {
    Canvas canvas(canvasWidth, canvasHeight);
    const std::int64_t aw = area.right - area.left;
    const std::int64_t ah = area.bottom - area.top;
    if (aw <= 0 || ah <= 0) return canvas;
    // Only the visible part is walked, while positions are still measured from the area's own
    // edge, so clipping does not shift the picture.
    for (int cy = std::max(area.top, 0); cy < std::min(area.bottom, canvasHeight); ++cy) {
        const int sy = static_cast<int>((2 * (cy - area.top) + 1) * std::int64_t{sh} / (2 * ah));
        for (int cx = std::max(area.left, 0); cx < std::min(area.right, canvasWidth); ++cx) {
            // Takes the source pixel under the center of the canvas pixel. For 10 source pixels
            // over 4, the columns are 10/8, 30/8, 50/8 and 70/8, cut to 1, 3, 6 and 8. Inside the
            // area the result stays below sw, and the 64-bit product does not overflow for large
            // sizes.
            const int sx =
                static_cast<int>((2 * (cx - area.left) + 1) * std::int64_t{sw} / (2 * aw));
            const std::uint32_t rgb = color(sx, sy);
            std::uint8_t* p = canvas.Row(cy) + 3 * cx;
            // Canvas pixels are stored blue, green, red.
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return canvas;
}

// An empty string means that the canvases agree; otherwise the text describes the first differing
// pixel, by rows from the top.
std::string FirstDifference(const Canvas& actual, const Canvas& expected, int tolerance) {
    if (actual.width != expected.width || actual.height != expected.height) return "sizes differ";
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* a = actual.Row(y) + 3 * x;
            const std::uint8_t* e = expected.Row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                // The bytes are widened to int before subtracting, so the difference may be
                // negative. With a tolerance of 2, 100 against 102 passes and 100 against 103 does
                // not.
                if (std::abs(a[c] - e[c]) > tolerance) {
                    char text[120];
                    std::snprintf(text, sizeof text,
                                  "pixel (%d, %d): BGR %d,%d,%d, expected %d,%d,%d", x, y, a[0],
                                  a[1], a[2], e[0], e[1], e[2]);
                    return text;
                }
            }
        }
    }
    return {};
}
