#include "tests/thumbnail/CraftedFiles.h"

#include <iterator>

#include "tests/support/TestFiles.h"
#include "tests/support/PictureFiles.h"
#include "picture/MetafileRecords.h"
#include "tests/picture/MetafileBytes.h"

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
// two-entry table, and codes of a few bytes.
std::string RunLengthBmpClaim(std::int32_t width, std::int32_t height) {
    BmpPicture bmp;
    bmp.width = 1;
    bmp.height = 1;
    bmp.bitCount = 8;
    bmp.table = {0xFFFFFF, 0x000000};
    bmp.value = [](int, int) { return 1u; };
    std::string bytes = BmpFile(bmp);
    PutLittleEndian(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 30, 1, 4);                  // BI_RLE8
    for (int i = 0; i < 32; ++i) bytes += "\xFF\x01";  // runs of 255 pixels
    return bytes + std::string("\0\1", 2);             // end of bitmap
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
    };
}

std::vector<CraftedFile> MakeA0Pages() {
    TiffPage g4;
    g4.kind = TiffPage::BlankG4;
    g4.width = 19866;
    g4.height = 28087;
    return {{"a0-g4.tif", TiffFile({g4}), 0}, {"a0-grey.png", BlankGreyPng(19866, 28087), 0}};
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
