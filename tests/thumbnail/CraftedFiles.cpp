#include "tests/thumbnail/CraftedFiles.h"

#include <iterator>

#include "picture/DecodeBudget.h"
#include "tests/support/PictureFiles.h"
#include "picture/MetafileRecords.h"
#include "tests/picture/MetafileBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/thumbnail/CraftedStreams.h"

namespace {

// A PNG whose header claims width x height (8-bit, colorType, interlaced or
// not), with an image data chunk of dataSize zero bytes, and extra chunks
// before it.
std::string PngClaim(std::uint32_t width, std::uint32_t height, int colorType, bool interlaced,
                     std::size_t dataSize, const std::string& extra = "") {
    std::string header(13, '\0');
    PutBigEndian(header, 0, width, 4);
    PutBigEndian(header, 4, height, 4);
    header[8] = 8;
    header[9] = static_cast<char>(colorType);
    header[12] = interlaced ? 1 : 0;
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + extra +
           PngChunk("IDAT", std::string(dataSize, '\0')) + PngChunk("IEND", "");
}

// A PNG of width x height black pixels (bits per sample, colorType,
// interlaced or not), its image data complete and as small as deflate
// makes them: every row unfiltered and zero.
std::string BlackPng(std::uint32_t width, std::uint32_t height, int bits, int colorType,
                     bool interlaced) {
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const auto rowBytes = [&](std::uint64_t pixels) {
        return (pixels * channels[colorType] * bits + 7) / 8 + 1;
    };
    std::uint64_t bytes = rowBytes(width) * height;
    if (interlaced) {
        // The seven passes of Adam7, each row with its filter byte.
        const int x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
        const int y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
        bytes = 0;
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint64_t w =
                width > x0[pass] ? (width - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
            const std::uint64_t h =
                height > y0[pass] ? (height - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
            if (w > 0) bytes += rowBytes(w) * h;
        }
    }
    std::string header(13, '\0');
    PutBigEndian(header, 0, width, 4);
    PutBigEndian(header, 4, height, 4);
    header[8] = static_cast<char>(bits);
    header[9] = static_cast<char>(colorType);
    header[12] = interlaced ? 1 : 0;
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) +
           PngChunk("IDAT", TightZlibOfZeros(bytes)) + PngChunk("IEND", "");
}

// An 8-bit grey PNG of width x height black pixels, every row filtered
// with Paeth's predictor, the slowest filter to undo a byte at a time.
std::string BlackPaethPng(std::uint32_t width, std::uint32_t height) {
    std::string header(13, '\0');
    PutBigEndian(header, 0, width, 4);
    PutBigEndian(header, 4, height, 4);
    header[8] = 8;
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) +
           PngChunk("IDAT", TightZlibOfPaethRows(height, width)) + PngChunk("IEND", "");
}

// A GIF whose one image of width x height pixels is of one color, its LZW
// data complete.
std::string OneColorGif(std::uint16_t width, std::uint16_t height) {
    std::string out = "GIF89a";
    const auto put16 = [&out](unsigned v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    put16(width);
    put16(height);
    out += std::string("\xF7\0\0", 3);  // a global table of 256 entries
    for (int i = 0; i < 256; ++i) out += std::string(3, static_cast<char>(i));
    out.push_back(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    out += std::string("\0\x08", 2);  // no local table; LZW of 8 bits
    const std::string data = LzwOfOneIndex(std::uint64_t{width} * height, 200);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    return out + std::string("\0;", 2);
}

// A small PNG that the fast decoder draws, with chunks put in front of its
// image data.
std::string WithChunks(const std::string& png, const std::string& chunks) {
    const std::size_t data = png.find("IDAT") - 4;
    return png.substr(0, data) + chunks + png.substr(data);
}

// A TIFF page of 8-bit RGB, uncompressed, in one tile of tile x tile pixels
// holding a few bytes.
std::string TiledTiffClaim(std::uint32_t width, std::uint32_t height, std::uint32_t tile) {
    std::string out("II*\0\x08\0\0\0", 8);
    const std::uint32_t entries[][4] = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},    {259, 3, 1, 1},
        {262, 3, 1, 2},     {277, 3, 1, 3},      {322, 4, 1, tile}, {323, 4, 1, tile},
        {324, 4, 1, 200},   {325, 4, 1, 16},
    };
    std::string ifd(2 + 12 * std::size(entries) + 4, '\0');
    PutLittleEndian(ifd, 0, static_cast<std::uint32_t>(std::size(entries)), 2);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        PutLittleEndian(ifd, 2 + 12 * i, entries[i][0], 2);
        PutLittleEndian(ifd, 4 + 12 * i, entries[i][1], 2);
        PutLittleEndian(ifd, 6 + 12 * i, entries[i][2], 4);
        PutLittleEndian(ifd, 10 + 12 * i, entries[i][3], entries[i][1] == 3 ? 2 : 4);
    }
    out += ifd;
    out.resize(216, '\0');
    return out;
}

// A run-length coded 8-bit BMP claiming width x height: its headers, a
// two-entry table, and runs of 255 pixels in codes of codeBytes bytes.
std::string RunLengthBmpClaim(std::int32_t width, std::int32_t height, std::size_t codeBytes = 64) {
    BmpPicture bmp;
    bmp.width = 1;
    bmp.height = 1;
    bmp.bitCount = 8;
    bmp.table = {0xFFFFFF, 0x000000};
    bmp.value = [](int, int) { return 1u; };
    std::string bytes = BmpFile(bmp);
    PutLittleEndian(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 30, 1, 4);  // BI_RLE8
    std::string codes(codeBytes / 2 * 2, '\x01');
    for (std::size_t i = 0; i < codes.size(); i += 2) codes[i] = '\xFF';  // runs of 255 pixels
    return bytes + codes + std::string("\0\1", 2);                        // end of bitmap
}

// The side of a progressive grey JPEG whose 704 scans of all its blocks
// are as much work as a page may ask.
std::uint16_t SideOf704ScansAtBudget() {
    std::uint64_t blocks = 1;  // along a side
    while ((blocks + 1) * (blocks + 1) * 704 * kJpegBlockWork <= kMaxDecodeWork) ++blocks;
    return static_cast<std::uint16_t>(8 * blocks);
}

// A run-length coded 8-bit BMP of width x height pixels, a multiple of 255
// wide, each row runs of 255 pixels and an end of line.
std::string RunLengthBmpRows(std::int32_t width, std::int32_t height) {
    std::string row;
    for (int x = 0; x < width; x += 255) row += "\xFF\x01";
    row += std::string("\0\0", 2);
    std::string bytes = RunLengthBmpClaim(width, height, 0);
    bytes.resize(bytes.size() - 2);  // without its end of bitmap
    bytes.reserve(bytes.size() + row.size() * static_cast<std::size_t>(height) + 2);
    for (std::int32_t y = 0; y < height; ++y) bytes += row;
    return bytes + std::string("\0\1", 2);
}

}  // namespace

std::vector<CraftedFile> MakeCraftedFiles(const std::string& scratchFolder) {
    const std::string smallJpeg = scratchFolder + "\\small.jpg";
    const std::string smallPng = scratchFolder + "\\small.png";
    if (!EncodeJpeg(Picture(120, 90, kBlue), smallJpeg) ||
        !EncodePng(Picture(40, 30, kBlue), smallPng)) {
        return {};
    }
    const std::string jpeg = ReadFileBytes(smallJpeg);
    const std::string png = ReadFileBytes(smallPng);
    const std::size_t frame = jpeg.find("\xFF\xC0");
    const auto claimJpeg = [&](std::uint32_t side, const std::string& before,
                               std::size_t scanPadding, char frameMarker) {
        std::string bytes = jpeg;
        PutBigEndian(bytes, frame + 5, side, 2);
        PutBigEndian(bytes, frame + 7, side, 2);
        bytes[frame + 1] = frameMarker;
        const std::size_t end = bytes.rfind("\xFF\xD9");
        bytes.insert(end, std::string(scanPadding, 'x'));
        return bytes.insert(frame, before);
    };
    std::string comments;
    for (int i = 0; i < 4200; ++i) comments += std::string("\xFF\xFE\x00\x03c", 5);
    std::string texts;
    for (int i = 0; i < 200000; ++i) texts += PngChunk("tEXt", std::string("Comment\0", 8) + "t");
    const std::string inflating =
        std::string("Comment\0\0", 9) + ZlibOfZeros(std::uint64_t{1} << 30);
    TiffPage wideRows;
    wideRows.kind = TiffPage::BlankG4;
    wideRows.width = 1 << 22;
    wideRows.height = 1 << 19;  // 64 KB of data: one bit a row
    TiffPage rgb;
    rgb.rgb = Picture(8, 8, kBlue);
    std::string wideRgb = TiffFile({rgb});
    // The width and length entries, first in the page's directory behind
    // the strip: tall enough that rows show on the canvas.
    const std::size_t directory =
        static_cast<unsigned char>(wideRgb[4]) | static_cast<unsigned char>(wideRgb[5]) << 8;
    PutLittleEndian(wideRgb, directory + 2 + 8, 0x7FFFFFFF, 4);
    PutLittleEndian(wideRgb, directory + 2 + 12 + 8, 0x7FFFFFFF / 64, 4);
    PutLittleEndian(wideRgb, directory + 2 + 7 * 12 + 8, 0x7FFFFFFF / 64, 4);  // one strip

    return {
        {"jpeg-30000-junk-before-frame.jpg", claimJpeg(30000, "\x55", 0, '\xC0'), 0x80000001},
        {"jpeg-30000-4200-comments.jpg", claimJpeg(30000, comments, 0, '\xC0'), 0x80000001},
        {"jpeg-progressive-32768.jpg", claimJpeg(32768, "", 1 << 20, '\xC2'), 0x80000008},
        {"g4-wide-rows.tif", TiffFile({wideRows}), 0x80000001},
        {"tiles-16384-of-64x64.tif", TiledTiffClaim(64, 64, 16384), 0x80000001},
        {"tile-32768.tif", TiledTiffClaim(32768, 32768, 32768), 0x80000001},
        {"rgb-rows-2p31.tif", wideRgb, 0x80000001},
        {"png-grey-60000.png", PngClaim(60000, 60000, 0, false, 3600000), 0x80000001},
        {"png-rgb-40000.png", PngClaim(40000, 40000, 2, false, 4700000), 0x80000001},
        // The fast decoder weighs an interlaced picture whole: its last pass
        // holds every other row.
        {"png-interlaced-20000.png", PngClaim(20000, 20000, 2, true, 400000), 0x80000001},
        {"png-200000-texts.png", WithChunks(png, texts), 0},
        {"png-ztxt-1gb.png", WithChunks(png, PngChunk("zTXt", inflating)), 0},
        {"png-huge-chunk.png",
         PngClaim(40, 30, 2, false, 0, std::string("\x7F\xFF\xFF\xF0prVt", 8)).substr(0, 57),
         0x80000001},
        {"gif-65535.gif",
         GifFile(65535, 65535, {0xFFFFFF, 0}, {{std::vector<std::uint8_t>(1200), 0}}), 0x80000001},
        {"rle8-30000.bmp", RunLengthBmpClaim(30000, 30000), 0x80000001},
        {"rle8-top-down.bmp", RunLengthBmpClaim(100, -(1 << 20)), 0x80000001},
        // Complete, and more work than a page needs: many seconds of
        // decoding in few bytes.
        {"png-one-color-25200x33300.png", BlackPng(25200, 33300, 8, 2, false), 0x80000001},
        {"png-rgba16-32768.png", BlackPng(32768, 32768, 16, 6, false), 0x80000001},
        {"gif-32768-complete.gif", OneColorGif(32768, 32768), 0x80000001},
        // One byte of codes per 255 pixels, the least its claim allows.
        {"rle8-65534-codes.bmp",
         RunLengthBmpClaim(65534, 65534, std::size_t{65534} * 65534 / 255 + 1), 0x80000001},
        {"jpeg-progressive-grey-8000-704-scans.jpg", ProgressiveJpeg(8000, JpegColors::Grey),
         0x80000001},
        // Within the budget: as much work as a page may ask.
        {"png-interlaced-grey16-16384.png", BlackPng(16384, 16384, 16, 0, true), 0},
        {"png-grey-paeth-at-budget.png",
         BlackPaethPng(20641, static_cast<std::uint32_t>(kMaxDecodeWork / 20642)), 0},
        {"gif-at-budget.gif",
         OneColorGif(20000, static_cast<std::uint16_t>(kMaxDecodeWork / kGifPixelWork / 20000)), 0},
        {"jpeg-progressive-grey-704-scans-at-budget.jpg",
         ProgressiveJpeg(SideOf704ScansAtBudget(), JpegColors::Grey), 0},
        // Rows of 100 runs of 255 pixels and an end of line: codes and
        // pixels at the budget.
        {"rle8-at-budget.bmp",
         RunLengthBmpRows(25500, static_cast<std::int32_t>(kMaxDecodeWork / 25702) - 1), 0},
    };
}

std::vector<CraftedFile> MakeA0Pages() {
    TiffPage g4;
    g4.kind = TiffPage::BlankG4;
    g4.width = 19866;
    g4.height = 28087;
    return {{"a0-g4.tif", TiffFile({g4}), 0}, {"a0-grey.png", BlankGreyPng(19866, 28087), 0}};
}

std::vector<CraftedFile> MakeProgressiveJpegPages() {
    return {
        {"jpeg-progressive-grey-11000-704-scans.jpg", ProgressiveJpeg(11000, JpegColors::Grey),
         0x80000008},
        {"jpeg-progressive-9000.jpg", ProgressiveJpeg(9000, JpegColors::Halved), 0x80000008},
        {"jpeg-progressive-8192-444.jpg", ProgressiveJpeg(8192, JpegColors::Full), 0x80000008},
    };
}

// ---- Metafiles and icons: what the platform would play or decode, weighed
// before it starts.

namespace {

using namespace metafile_bytes;

// count copies of one EMF record between the header and the end.
std::string EmfOf(const std::string& record, std::size_t count, const EmfHeader& header = {}) {
    std::string emf = Emf({}, header);
    std::string records;
    records.reserve(record.size() * count);
    for (std::size_t i = 0; i < count; ++i) records += record;
    emf.insert(88, records);
    PutLittleEndian(emf, 48, static_cast<std::uint32_t>(emf.size()), 4);
    PutLittleEndian(emf, 52, static_cast<std::uint32_t>(count + 2), 4);
    return emf;
}

// A font so many units high, made as object 1 and selected: text in a font
// of 200 costs the player most among honest pages.
std::vector<std::string> Font(std::int32_t height) {
    std::string font = Words({1, static_cast<std::uint32_t>(-height), 0, 0, 0, 400, 0, 0});
    std::u16string face = u"Arial";
    face.resize(32);
    for (const char16_t c : face) Put(font, c, 2);
    return {EmfRecord(82, font), EmfRecord(37, Words({1}))};
}

// A line of eleven characters, each advanced by nine units.
std::string TextLine() {
    const std::string text = "Hello world";
    const std::uint32_t count = static_cast<std::uint32_t>(text.size());
    // Bounds, graphics mode, scales; the reference point, the count, the
    // string's offset, options, rectangle, the advances' offset.
    std::string body = Words({0, 0, 100, 100, 1, 0, 0});
    body += Words({0, 0, count, 76, 0, 0, 0, 100, 100, 76 + 24});
    for (const char c : text) Put(body, static_cast<unsigned char>(c), 2);
    body.resize(76 + 24 - 8, '\0');
    for (std::uint32_t i = 0; i < count; ++i) Put(body, 9, 4);
    return EmfRecord(84, body);
}

std::string IconOf(const std::string& picture, std::uint32_t at) {
    std::string out("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
    Put(out, static_cast<std::uint32_t>(picture.size()), 4);
    Put(out, at, 4);
    return out + picture;
}

}  // namespace

std::vector<CraftedFile> MakeCraftedMetafiles() {
    const std::string ellipse = EmfRecord(42, Words({0, 0, 100, 80}));
    std::vector<std::string> letter = Font(20000);  // on the canvas 16,000 pixels high
    letter.push_back(TextLine());
    EmfHeader absurd;
    absurd.frame[0] = INT32_MIN;
    absurd.frame[2] = INT32_MAX;
    std::string outside = Emf(SolidBrush(0xFF));
    PutLittleEndian(outside, 88 + 4, 0x7FFFFFF0, 4);
    std::string large = EmfOf(EmfRecord(70, Words({0}) + std::string(1 << 20, '\0')), 17);
    std::string wmfEllipses;
    for (int i = 0; i < 100000; ++i) wmfEllipses += WmfRecord(0x0418, {80, 100, 0, 0});
    return {
        // The text is left out: the platform would render each letter whole.
        {"emf-letters-20000-high.emf", Emf(letter), 0},
        {"emf-object-outside-the-table.emf", Emf({EmfRecord(37, Words({9}))}), 0x80000001},
        {"emf-200000-ellipses.emf", EmfOf(ellipse, 200000), 0x80000001},
        {"emf-absurd-frame.emf", Emf(SolidBrush(0xFF), absurd), 0x80000001},
        {"emf-record-outside.emf", outside, 0x80000001},
        {"emf-polyline-outside.emf", Emf({EmfRecord(4, Words({0, 0, 0, 0, 0x40000000, 0, 0}))}),
         0x80000001},
        {"emf-17-mib.emf", large, 0x80000008},
        {"emf-rle8-65535.emf", Emf({StretchDiBits(65535, 65535, 8, 1, 64)}), 0x80000008},
        {"emfplus-png-16384.emf",
         Emf({EmfPlusComment(EmfPlusImage(64, 64, BlankGreyPng(16384, 16384)))}), 0x80000008},
        {"wmf-plain.wmf", PlaceableWmf({}).substr(22), 0x80000001},
        {"wmf-100000-ellipses.wmf", PlaceableWmf({wmfEllipses}), 0x80000001},
        {"icon-png-16384.ico", IconOf(BlankGreyPng(16384, 16384), 22), 0x80000008},
        {"icon-outside.ico", IconOf(BlankGreyPng(16, 16), 0x7FFFFF00), 0x80000001},
    };
}

std::vector<CraftedFile> MakeMetafilesAtTheBudget() {
    const std::string ellipse = EmfRecord(42, Words({0, 0, 100, 80}));
    const std::string line = TextLine();
    std::vector<std::string> texts = Font(200);
    const std::uint64_t lines = kMaxMetafileWork / MetafileRecordWork(84, line.size() - 8) - 8;
    texts.insert(texts.end(), lines, line);
    std::string wmfMoves;  // the most cheap records a WMF may hold
    for (int i = 0; i < 175000; ++i) wmfMoves += WmfRecord(0x0214, {20, 10});
    return {
        {"emf-ellipses-at-the-budget.emf",
         EmfOf(ellipse, kMaxMetafileWork / MetafileRecordWork(42, 16) - 8), 0},
        {"emf-texts-at-the-budget.emf", Emf(texts), 0},
        {"wmf-175000-moves.wmf", PlaceableWmf({wmfMoves}), 0},
    };
}
