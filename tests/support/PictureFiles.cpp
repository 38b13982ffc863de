/*
 * Makes picture files for tests in two ways and reads pictures back. GDI+ does the decoding and
 * the plain PNG, JPEG and BMP encoding, after a start-up that both paths ask for first. The other
 * formats are assembled as byte strings: the little- and big-endian helpers write the fields, and
 * BitWriter packs the LZW, CCITT and deflate codes in the bit order each format wants. These
 * builders return the bytes and leave it to the caller to store them. Sizes, offsets and checksums
 * are worked out from the data as it is laid down, so a change in layout has to keep them in step.
 */
#include "tests/support/PictureFiles.h"

#include <cstdlib>
#include <cstring>

#include "picture/GdiPlus.h"
#include "tests/support/TestFiles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The lowest byte goes first: 0x1234 with size 2 is stored as 34 12. size may be at most 4, the
// width of value.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The highest of the size bytes goes first: 0x1234 with size 4 is stored as 00 00 12 34.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
    }
}

namespace {

// The tests' own session of the platform, independent of the picture
// object's; started once, left running until the process ends.
void EnsurePlatform() {
    // The static's initializer runs on the first call only. A failed start is not reported here;
    // it shows up as a status other than Ok from the GDI+ calls that follow.
    static const bool started = [] {
        ULONG_PTR token = 0;
        const GdiplusStartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    (void)started;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    // With a length of -1 the terminating zero is converted and counted too. That is why the
    // buffer has one extra character and n - 1 are kept; a failed conversion gives an empty
    // string.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return wide;
}

bool EncoderFor(const wchar_t* mimeType, CLSID& clsid) {
    UINT count = 0, bytes = 0;
    if (GdipGetImageEncodersSize(&count, &bytes) != Ok) return false;
    // The block is sized in bytes, not in codecs, because the strings that the ImageCodecInfo
    // records point to lie behind them in the same block. The CLSID is copied out before the block
    // is freed.
    std::vector<BYTE> block(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    if (GdipGetImageEncoders(count, bytes, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, mimeType) == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

void Put16(std::string& out, unsigned v) {
    out.resize(out.size() + 2);
    PutLittleEndian(out, out.size() - 2, v, 2);
}

void Put32(std::string& out, std::uint32_t v) {
    out.resize(out.size() + 4);
    PutLittleEndian(out, out.size() - 4, v, 4);
}

// Overwrites four bytes already written, for an offset that becomes known only later; the string
// does not grow.
void Patch32(std::string& out, std::size_t at, std::uint32_t v) { PutLittleEndian(out, at, v, 4); }

// Codes written most significant bit first (TIFF) or least first (GIF).
class BitWriter {
public:
    explicit BitWriter(bool msbFirst) : msbFirst_(msbFirst) {}
    // Takes the low width bits of code. Putting 101 in three bits into a fresh byte gives 0xA0
    // when the most significant bit goes first and 0x05 when the least does. A width of 0 writes
    // nothing.
    void Put(std::uint32_t code, int width) {
        for (int i = 0; i < width; ++i) {
            const int bit = msbFirst_ ? (code >> (width - 1 - i)) & 1 : (code >> i) & 1;
            if (bit) current_ |= msbFirst_ ? 0x80 >> used_ : 1 << used_;
            if (++used_ == 8) Flush();
        }
    }
    void PutBits(const char* bits) {  // "0010..." as written in the code tables
        for (; *bits; ++bits) Put(*bits == '1' ? 1 : 0, 1);
    }
    // Fills the last, partly used byte with zero bits. Call it once, after the last code.
    std::string Finish() {
        if (used_ > 0) Flush();
        return bytes_;
    }

private:
    void Flush() {
        bytes_.push_back(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
    }
    bool msbFirst_;
    std::string bytes_;
    unsigned current_ = 0;
    int used_ = 0;
};

// LZW with literal codes only and a clear code often enough that the code
// width never grows past its first size: valid for every decoder.
std::string LiteralLzw(const std::string& data, int minimumCodeSize, bool msbFirst) {
    // The code after the literals is the clear code and the next one ends the data: with a minimum
    // size of 8 these are 256 and 257, and codes are 9 bits wide.
    const std::uint32_t clear = 1u << minimumCodeSize;
    const int width = minimumCodeSize + 1;
    BitWriter writer(msbFirst);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The first literal after a clear adds no table entry and the other 199 add one each. With
        // 8-bit data they take codes 258 to 456, short of 511, where a decoder would start to go
        // over to 10 bits.
        if (i % 200 == 0) writer.Put(clear, width);
        writer.Put(static_cast<unsigned char>(data[i]), width);
    }
    writer.Put(clear + 1, width);  // end of information
    return writer.Finish();
}

// CCITT T.4 terminating codes for runs of 0 to 63.
const char* const kWhiteRuns[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};
// Both tables are indexed by run length. Longer runs would need make-up codes, which are not here,
// so no run passed to G4 may exceed 63.
const char* const kBlackRuns[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};

// CCITT G4 using horizontal mode only: every row as pairs of a white and a
// black run, which any decoder must accept.
std::string G4(int width, int height, const std::function<bool(int, int)>& ink) {
    BitWriter writer(true);
    for (int y = 0; y < height; ++y) {
        std::vector<int> runs;
        // A row is taken to start white, so one that begins with ink gets a white run of 0 first.
        // Five pixels with ink at x = 2 and 3 give the runs 2, 2, 1.
        bool black = false;
        int run = 0;
        for (int x = 0; x < width; ++x) {
            if (ink(x, y) != black) {
                runs.push_back(run);
                black = !black;
                run = 0;
            }
            ++run;
        }
        runs.push_back(run);
        // Horizontal mode codes runs in pairs, so a row that ends in white gets a black run of 0:
        // the runs 2, 2, 1 become 2, 2, 1, 0.
        if (runs.size() % 2 != 0) runs.push_back(0);
        for (std::size_t i = 0; i < runs.size(); i += 2) {
            // The prefix of horizontal mode, needed before each pair, not once a row.
            writer.PutBits("001");
            writer.PutBits(kWhiteRuns[runs[i]]);
            writer.PutBits(kBlackRuns[runs[i + 1]]);
        }
    }
    writer.PutBits("000000000001000000000001");  // end of facsimile block
    return writer.Finish();
}

// Every row coded as the one above it: a vertical code of 0, one bit.
std::string BlankG4(int height) {
    // The line above the first row counts as white, so all rows come out white. A height of 16
    // takes two bytes of ones and three bytes for the end mark.
    BitWriter writer(true);
    for (int y = 0; y < height; ++y) writer.Put(1, 1);
    writer.PutBits("000000000001000000000001");
    return writer.Finish();
}

// Deflate's fixed codes, written most significant bit first into its
// least-significant-first stream.
void PutFixedCode(BitWriter& writer, std::uint32_t code, int width) {
    // Only Huffman codes are turned round; extra bits and block header fields go straight to Put,
    // lowest bit first. The 8-bit code 0x30, 00110000, is passed on as 00001100.
    std::uint32_t reversed = 0;
    for (int i = 0; i < width; ++i) reversed |= ((code >> i) & 1u) << (width - 1 - i);
    writer.Put(reversed, width);
}

void PutLiteral(BitWriter& writer, unsigned byte) {
    // Literals 0 to 143 have the 8-bit codes 0x30 to 0xBF, and 144 to 255 the 9-bit codes 0x190 to
    // 0x1FF.
    if (byte < 144) {
        PutFixedCode(writer, 0x30 + byte, 8);
    } else {
        PutFixedCode(writer, 0x190 + byte - 144, 9);
    }
}

// A copy of length (3 to 258) bytes from distance 1 back: the last byte repeated.
void PutRepeat(BitWriter& writer, int length) {
    static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    // Searches down from the longest base for the last one not above length; a length below 3
    // would run off the front of the table. Length 100 stops at index 22, base 99: symbol 279,
    // with 4 extra bits holding 1. Length 258 has a symbol of its own without extra bits.
    int index = 28;
    while (kBase[index] > length) --index;
    const int extraBits = index < 8 || index == 28 ? 0 : (index - 4) / 4;
    const int symbol = 257 + index;
    // Symbols 256 to 279 have 7-bit codes counted from 0, and those from 280 have 8-bit codes
    // counted from 0xC0. Length 100, symbol 279, is thus code 23 in 7 bits.
    if (symbol < 280) {
        PutFixedCode(writer, static_cast<std::uint32_t>(symbol - 256), 7);
    } else {
        PutFixedCode(writer, static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
    }
    writer.Put(static_cast<std::uint32_t>(length - kBase[index]), extraBits);
    PutFixedCode(writer, 0, 5);  // distance 1
}

// One directory entry. value is the data itself if that fits in four bytes, otherwise the offset
// in the file where the data lies.
struct TiffEntry {
    unsigned tag;
    unsigned type;  // 3 SHORT, 4 LONG
    std::uint32_t count;
    std::uint32_t value;
};

}  // namespace

// The cast comes before the multiplication, so the pixel count is computed in size_t and not in
// int.
Picture::Picture(int w, int h, std::uint32_t color)
    : width(w), height(h), argb(static_cast<std::size_t>(w) * h, color) {}

// The delegated constructor sizes the pixels first; colorAt is then asked once for each, row by
// row from the top.
Picture::Picture(int w, int h, const std::function<std::uint32_t(int, int)>& colorAt)
    : Picture(w, h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) argb[static_cast<std::size_t>(y) * w + x] = colorAt(x, y);
    }
}

static std::vector<std::uint32_t> ColorTableOf(GpBitmap* bitmap) {
    INT bytes = 0;
    if (GdipGetImagePaletteSize(bitmap, &bytes) != Ok ||
        bytes < static_cast<INT>(sizeof(ColorPalette))) {
        return {};
    }
    // ColorPalette declares a single entry but is followed by as many as Count says, so it has to
    // sit in a block of the size GDI+ asked for. The entries are copied before the block goes.
    std::vector<BYTE> block(static_cast<std::size_t>(bytes));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    if (GdipGetImagePalette(bitmap, palette, bytes) != Ok) return {};
    return std::vector<std::uint32_t>(palette->Entries, palette->Entries + palette->Count);
}

Picture ReadPicture(const std::string& path, std::int32_t* format,
                    std::vector<std::uint32_t>* table) {
    EnsurePlatform();
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(Wide(path).c_str(), &bitmap) != Ok) return Picture();
    Picture picture;
    UINT width = 0, height = 0;
    PixelFormat decoded = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    GdipGetImagePixelFormat(bitmap, &decoded);
    // Both outputs are set before the pixels are locked, so they hold good even if locking fails
    // and the picture comes back empty. If the file cannot be opened they are left as they were.
    if (format != nullptr) *format = decoded;
    if (table != nullptr)
        *table =
            IsIndexedPixelFormat(decoded) ? ColorTableOf(bitmap) : std::vector<std::uint32_t>();
    const GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data = {};
    // Locking as 32bppARGB makes GDI+ convert from whatever format the file was decoded to.
    if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data) == Ok) {
        picture = Picture(static_cast<int>(width), static_cast<int>(height));
        for (UINT y = 0; y < height; ++y) {
            // Copied row by row because GDI+ chooses the stride of its buffer, which need not be
            // width * 4.
            memcpy(&picture.argb[y * width], static_cast<BYTE*>(data.Scan0) + y * data.Stride,
                   width * 4);
        }
        GdipBitmapUnlockBits(bitmap, &data);
    }
    // GDI+ keeps the file open as long as the bitmap lives, so without this a test could not
    // rewrite or delete it.
    GdipDisposeImage(bitmap);
    return picture;
}

bool EncodePicture(const Picture& picture, const std::string& path, const wchar_t* mimeType,
                   std::int32_t pixelFormat) {
    EnsurePlatform();
    CLSID encoder;
    if (!EncoderFor(mimeType, encoder)) return false;
    // GdipCreateBitmapFromScan0 does not copy the pixels, so bits must outlive the bitmap: it is
    // declared first and not touched until GdipDisposeImage.
    std::vector<BYTE> bits;
    int stride = picture.width * 4;
    if (pixelFormat == PixelFormat24bppRGB) {
        // GDI+ wants strides in multiples of four: 5 pixels are 15 bytes, and (15 + 3) & ~3 makes
        // 16.
        stride = (picture.width * 3 + 3) & ~3;
        bits.assign(static_cast<std::size_t>(stride) * picture.height, 0);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t c = picture.At(x, y);
                BYTE* p = &bits[static_cast<std::size_t>(y) * stride + 3 * x];
                // 24bppRGB lies in memory as blue, green, red; the alpha is dropped.
                p[0] = static_cast<BYTE>(c);
                p[1] = static_cast<BYTE>(c >> 8);
                p[2] = static_cast<BYTE>(c >> 16);
            }
        }
    } else {
        bits.resize(picture.argb.size() * 4);
        memcpy(bits.data(), picture.argb.data(), bits.size());
    }
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(picture.width, picture.height, stride, pixelFormat, bits.data(),
                                  &bitmap) != Ok) {
        return false;
    }
    // The result is kept so that the bitmap is disposed of whether or not saving worked.
    const bool saved = GdipSaveImageToFile(bitmap, Wide(path).c_str(), &encoder, nullptr) == Ok;
    GdipDisposeImage(bitmap);
    return saved;
}

bool EncodePng(const Picture& picture, const std::string& path) {
    return EncodePicture(picture, path, L"image/png", PixelFormat32bppARGB);
}

bool EncodeJpeg(const Picture& picture, const std::string& path) {
    return EncodePicture(picture, path, L"image/jpeg", PixelFormat24bppRGB);
}

bool EncodeBmp(const Picture& picture, const std::string& path) {
    return EncodePicture(picture, path, L"image/bmp", PixelFormat24bppRGB);
}

std::string BmpFile(const BmpPicture& picture) {
    const int bits = picture.bitCount;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes; 33 pixels of 1 bit take 8 bytes.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(picture.width) * bits + 31) / 32) * 4;
    const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t tableBytes = 4 * static_cast<std::uint32_t>(picture.table.size());
    std::string out = "BM";
    const std::uint32_t maskBytes = 4 * static_cast<std::uint32_t>(picture.masks.size());
    // The 14-byte file header, the info header, the masks and the color table come before the
    // pixels, in that order. With a 40-byte header and two colors the pixels start at 62.
    const std::uint32_t pixelOffset = 14 + picture.headerSize + maskBytes + tableBytes;
    Put32(out, pixelOffset + imageBytes);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, picture.headerSize);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    // A negative height is how a BMP says that its rows run from top to bottom.
    Put32(out, static_cast<std::uint32_t>(picture.topDown ? -picture.height : picture.height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, picture.masks.empty() ? 0 : 3);  // BI_RGB or BI_BITFIELDS
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(picture.table.size()));
    Put32(out, 0);
    // 54 bytes are written by now, so a 40-byte header stays as it is and a 124-byte one gains 84
    // zero bytes. This has to come before the masks and the table, which follow the whole header.
    out.resize(14 + picture.headerSize, '\0');
    for (const std::uint32_t mask : picture.masks) Put32(out, mask);
    for (const std::uint32_t color : picture.table) Put32(out, color & 0xFFFFFF);  // B, G, R, 0
    for (int row = 0; row < picture.height; ++row) {
        // In the usual bottom-up order the first row of the file is the picture's last, y = height
        // - 1.
        const int y = picture.topDown ? row : picture.height - 1 - row;
        std::string line(stride, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t v = picture.value(x, y);
            if (bits <= 8) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits. With 1 bit, x = 10 lands in byte 1,
                // shifted by 5; with 4 bits, x = 1 is shifted by 0. An index too large for its
                // bits would spill into its neighbor.
                const int shift = 8 - bits - bit % 8;
                line[bit / 8] = static_cast<char>(line[bit / 8] | (v << shift));
            } else {
                // The low byte goes first, so 0xAARRGGBB is stored as blue, green, red and, with
                // 32 bits only, alpha.
                for (int i = 0; i < bits / 8; ++i)
                    line[x * bits / 8 + i] = static_cast<char>(v >> (8 * i));
            }
        }
        out += line;
    }
    return out;
}

std::string Bmp1Bit(int width, int height, std::uint32_t color0, std::uint32_t color1,
                    const std::function<bool(int, int)>& ink) {
    return BmpFile({width, height, 1, false, {color0, color1}, [&](int x, int y) {
                        return ink(x, y) ? 1u : 0u;
                    }});
}

std::string TiffFile(const std::vector<TiffPage>& pages) {
    std::string out = "II*";
    out.push_back('\0');
    // Remembers where the offset of the next directory belongs: byte 4 in the file header for the
    // first page, then the end of the directory before. With no pages it stays 0.
    std::size_t nextIfdLink = out.size();
    Put32(out, 0);
    for (const TiffPage& page : pages) {
        const bool rgb = page.kind == TiffPage::RgbLzw;
        const int width = rgb ? page.rgb.width : page.width;
        const int height = rgb ? page.rgb.height : page.height;
        std::string strip;
        if (rgb) {
            std::string raw;
            // TIFF wants red, green, blue, the reverse of the BMP order; alpha is dropped.
            for (std::uint32_t c : page.rgb.argb) {
                raw.push_back(static_cast<char>(c >> 16));
                raw.push_back(static_cast<char>(c >> 8));
                raw.push_back(static_cast<char>(c));
            }
            strip = LiteralLzw(raw, 8, true);
        } else if (page.kind == TiffPage::BilevelG4) {
            strip = G4(width, height, page.ink);
        } else {
            strip = BlankG4(height);
        }
        // Three 16-bit values take six bytes, too many for an entry, so they stand ahead of the
        // strip and RGB pages point to them. On the first page they are at 8 and the strip at 14.
        const std::uint32_t bitsAt = static_cast<std::uint32_t>(out.size());
        Put16(out, 8);
        Put16(out, 8);
        Put16(out, 8);
        const std::uint32_t stripAt = static_cast<std::uint32_t>(out.size());
        out += strip;
        // A directory must begin at an even offset. The padding byte is not part of the strip,
        // whose byte count comes from strip.size().
        if (out.size() % 2 != 0) out.push_back('\0');

        // TIFF requires the entries in ascending order of tag; a new one has to go in its place,
        // and the count written below follows by itself.
        const std::vector<TiffEntry> entries = {
            {256, 4, 1, static_cast<std::uint32_t>(width)},
            {257, 4, 1, static_cast<std::uint32_t>(height)},
            {258, 3, rgb ? 3u : 1u, rgb ? bitsAt : 1u},
            {259, 3, 1, rgb ? 5u : 4u},  // LZW or CCITT G4
            {262, 3, 1, rgb ? 2u : 0u},  // RGB or WhiteIsZero
            {273, 4, 1, stripAt},
            {277, 3, 1, rgb ? 3u : 1u},
            {278, 4, 1, static_cast<std::uint32_t>(height)},
            {279, 4, 1, static_cast<std::uint32_t>(strip.size())},
            {284, 3, 1, 1},
        };
        // Hooks this page into the chain, now that the position of its directory is known.
        Patch32(out, nextIfdLink, static_cast<std::uint32_t>(out.size()));
        Put16(out, static_cast<unsigned>(entries.size()));
        for (const TiffEntry& e : entries) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            // A single SHORT sits in the first two bytes of the four-byte field, the rest being
            // padding.
            if (e.type == 3 && e.count == 1) {
                Put16(out, e.value);
                Put16(out, 0);
            } else {
                Put32(out, e.value);
            }
        }
        // A link of 0 ends the chain; it stays so unless another page overwrites it.
        nextIfdLink = out.size();
        Put32(out, 0);
    }
    return out;
}

std::uint32_t Crc32(const std::string& bytes) {
    // Built on the first call: entry n is the remainder that byte n leaves after eight shifts,
    // lowest bit first, so the loop below handles a byte in one step. Empty input gives 0.
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string PngChunk(const char* type, const std::string& data) {
    std::string chunk(4, '\0');
    PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()), 4);
    // The CRC covers type and data but not the length, and the length counts the data alone. type
    // must have at least four characters; exactly four are taken.
    const std::string body = std::string(type, 4) + data;
    std::string crc(4, '\0');
    PutBigEndian(crc, 0, Crc32(body), 4);
    return chunk + body + crc;
}

namespace {

// A zlib stream in one block of deflate's fixed codes, written a run of
// equal bytes at a time, with the Adler-32 of what it inflates to.
class RunDeflater {
public:
    RunDeflater() {
        deflate_.Put(1, 1);  // the final block
        deflate_.Put(1, 2);  // fixed codes
    }
    // Writes the value once as a literal and lets copies from distance 1 repeat it: 300 bytes
    // become a literal and copies of 258 and 41. The count must stay below 2^32, so that count *
    // (count + 1) fits in 64 bits.
    void Put(std::uint64_t count, unsigned value) {
        if (count == 0) return;
        PutLiteral(deflate_, value);
        std::uint64_t left = count - 1;
        while (left >= 3) {
            // Never leaves 1 or 2 bytes over, which a copy cannot express. With 260 left it takes
            // 257 and then 3; with 261 it takes 258 and then 3.
            const int length = left > 258 + 2 ? 258
                               : left > 258   ? static_cast<int>(left) - 3
                                              : static_cast<int>(left);
            PutRepeat(deflate_, length);
            left -= static_cast<std::uint64_t>(length);
        }
        // Reached with something left only for counts of 2 and 3, too short for a copy after the
        // first literal.
        for (; left > 0; --left) PutLiteral(deflate_, value);
        // Each byte adds the running sum: count times a, and value times 1 + ... + count.
        b_ = static_cast<std::uint32_t>(
            (b_ + count % 65521 * a_ + value * (count * (count + 1) / 2 % 65521)) % 65521);
        // Must follow the update of b_, which needs the sum from before the run. From a = 1 and b
        // = 0, three bytes of value 2 give b = 3 + 2 * 6 = 15 and a = 7, the same as byte by byte.
        a_ = static_cast<std::uint32_t>((a_ + count % 65521 * value) % 65521);
    }
    std::string Finish() {
        PutFixedCode(deflate_, 0, 7);  // end of block
        // Read as one number the two header bytes are 30721, or 31 * 991; zlib demands a multiple
        // of 31. The end-of-block code must be in before the bits are padded to a byte.
        std::string zlib = "\x78\x01" + deflate_.Finish();
        zlib.resize(zlib.size() + 4);
        // The checksum is stored high byte first, unlike the bit stream before it.
        PutBigEndian(zlib, zlib.size() - 4, b_ << 16 | a_, 4);
        return zlib;
    }

private:
    BitWriter deflate_{false};
    std::uint32_t a_ = 1, b_ = 0;
};

}  // namespace

// Each full copy turns 258 zeros into 13 bits, so huge counts stay small. 100000 zeros leave a at
// 1 and b at 34479 in the checksum; a count of 0 gives a valid empty stream.
std::string ZlibOfZeros(std::uint64_t count) {
    RunDeflater deflater;
    deflater.Put(count, 0);
    return deflater.Finish();
}

std::string BlankGreyPng(int width, int height) {
    // Row 0 is filter None and white; every further row filter Up and zero.
    RunDeflater deflater;
    for (int y = 0; y < height; ++y) {
        // A row is its filter byte and then one byte a pixel. Up adds the byte above, so zeros
        // repeat the white 255 of row 0 all the way down.
        deflater.Put(1, y == 0 ? 0 : 2);
        deflater.Put(static_cast<std::uint64_t>(width), y == 0 ? 255 : 0);
    }
    const std::string zlib = deflater.Finish();

    std::string header(13, '\0');
    PutBigEndian(header, 0, static_cast<std::uint32_t>(width), 4);
    PutBigEndian(header, 4, static_cast<std::uint32_t>(height), 4);
    header[8] = 8;  // bits, grey, deflate, filter 0, not interlaced
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", "");
}

std::string GifFile(int width, int height, const std::vector<std::uint32_t>& table,
                    const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out.push_back(static_cast<char>(0xF7));  // global table of 256 entries, 8-bit color
    out.push_back('\0');                     // background index
    out.push_back('\0');
    for (int i = 0; i < 256; ++i) {
        // The table always has 256 entries, as the flags above announce: missing ones are filled
        // with black, and any past 256 are left out.
        const std::uint32_t c = i < static_cast<int>(table.size()) ? table[i] : 0;
        out.push_back(static_cast<char>(c >> 16));
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c));
    }
    if (frames.size() > 1) {
        // The length is given because the text holds zero bytes, at which a plain literal would
        // end: 3 bytes of introducer, 11 of name and 5 of data. The loop count of 0 means repeat
        // for ever.
        out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const GifFrame& frame : frames) {
        out += "\x21\xF9\x04";
        // 0x04 tells the viewer to leave the frame in place; the lowest bit makes the index
        // written below transparent.
        out.push_back(static_cast<char>(frame.transparentIndex >= 0 ? 0x05 : 0x04));
        Put16(out, 10);  // delay
        out.push_back(static_cast<char>(frame.transparentIndex >= 0 ? frame.transparentIndex : 0));
        out.push_back('\0');
        out.push_back(',');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<unsigned>(width));
        Put16(out, static_cast<unsigned>(height));
        out.push_back('\0');
        // Must agree with the code size passed to LiteralLzw below, as the decoder derives its
        // clear code and first width from it.
        out.push_back('\x08');  // minimum code size
        const std::string data =
            LiteralLzw(std::string(frame.indices.begin(), frame.indices.end()), 8, false);
        // GIF data comes in blocks with a one-byte length, so at most 255 bytes each: 600 bytes
        // become 255, 255 and 90. The zero byte after the loop ends them.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out.push_back(static_cast<char>(block.size()));
            out += block;
        }
        out.push_back('\0');
    }
    out.push_back(';');
    return out;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Goes through blue, green and red; alpha is not compared. The channels are made int before
    // subtracting, so that 0x10 against 0x12 gives -2 and not a huge unsigned number.
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}
