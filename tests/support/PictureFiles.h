#pragma once
// Pictures for the tests, made by the tests: through the platform's
// encoders where they can make what is needed, byte by byte where they
// cannot (CCITT G4 and LZW TIFF, several pages or frames, a color table of
// our choosing). Read back through the platform's decoder, independently of
// the row sources under test.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colors as 0xAARRGGBB.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // rows top to bottom

    Picture() = default;
    Picture(int w, int h, std::uint32_t color = kWhite);
    Picture(int w, int h, const std::function<std::uint32_t(int x, int y)>& colorAt);
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    bool Empty() const { return width == 0; }
};

// Decoded by the platform, as 32-bit ARGB; empty when it cannot be read.
// format receives the decoded pixel format, table the color table
// (0xAARRGGBB; empty for none).
Picture ReadPicture(const std::string& path, std::int32_t* format = nullptr,
                    std::vector<std::uint32_t>* table = nullptr);

// Encoded by the platform's encoder of that MIME type ("image/png", ...),
// from a bitmap of the given pixel format (32bppARGB or 24bppRGB).
bool EncodePicture(const Picture& picture, const std::string& path, const wchar_t* mimeType,
                   std::int32_t pixelFormat);
bool EncodePng(const Picture& picture, const std::string& path);   // 32-bit with alpha
bool EncodeJpeg(const Picture& picture, const std::string& path);  // 24-bit
bool EncodeBmp(const Picture& picture, const std::string& path);   // 24-bit

// An uncompressed BMP, BI_RGB, or BI_BITFIELDS with three masks. value(x, y)
// is the color table index for 1, 4 and 8 bits, the stored word for 16 bits,
// else 0xAARRGGBB (alpha stored in the fourth byte of a 32-bit pixel).
struct BmpPicture {
    int width = 0, height = 0;
    int bitCount = 24;
    bool topDown = false;
    std::vector<std::uint32_t> table;  // 0x00RRGGBB; written as biClrUsed entries
    std::function<std::uint32_t(int x, int y)> value;
    std::uint32_t headerSize = 40;  // 124: a V5 header, its fields after the first 40 zero
    // Red, green and blue: BI_BITFIELDS, the masks behind a 40-byte header.
    std::vector<std::uint32_t> masks = {};
};
std::string BmpFile(const BmpPicture& picture);

// A 1-bit BMP with the given two-entry color table; ink(x, y) picks entry 1.
std::string Bmp1Bit(int width, int height, std::uint32_t color0, std::uint32_t color1,
                    const std::function<bool(int x, int y)>& ink);

// A TIFF page: RGB compressed with LZW, or bilevel compressed with CCITT G4
// (WhiteIsZero: ink is black). G4 pages are at most 63 pixels wide, but a
// blank one, each row coded as the one above it (one bit a row), may be of
// any size.
struct TiffPage {
    enum Kind { RgbLzw, BilevelG4, BlankG4 } kind = RgbLzw;
    Picture rgb;                            // RgbLzw
    int width = 0, height = 0;              // BilevelG4, BlankG4
    std::function<bool(int x, int y)> ink;  // BilevelG4
};
std::string TiffFile(const std::vector<TiffPage>& pages);

// A GIF with a 256-entry color table; each frame's pixels index into it.
// transparentIndex < 0: no transparent color.
struct GifFrame {
    std::vector<std::uint8_t> indices;  // width * height, rows top to bottom
    int transparentIndex = -1;
};
std::string GifFile(int width, int height, const std::vector<std::uint32_t>& table,
                    const std::vector<GifFrame>& frames);

// A white 8-bit grey PNG of any size, its rows coded by hand (each the one
// above it, as long runs of deflate's fixed codes), so that a page of
// hundreds of millions of pixels is made in a moment.
std::string BlankGreyPng(int width, int height);

// A zlib stream that inflates to count zero bytes.
std::string ZlibOfZeros(std::uint64_t count);

// A PNG chunk: length, type, data and CRC.
std::string PngChunk(const char* type, const std::string& data);
std::uint32_t Crc32(const std::string& bytes);

// Writes the low size bytes of value at at, which must lie inside bytes.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size);
void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size);

// True when the colors differ by at most tolerance in every channel.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance);
