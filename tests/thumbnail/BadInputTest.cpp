// Damaged, odd and hostile input: pictures that are empty, cut short,
// scrambled or claim an enormous size, things that are no picture at all,
// names of devices, and settings of any type and length. Every run must end
// within seconds with a thumbnail or the failure exit code, never a crash, a
// hang, a message box, or a file outside the thumbnail folder.

#include <gtest/gtest.h>

#include <algorithm>

#include <tiffio.h>

#include "TestPictures.h"
#include "tests/support/TestFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/thumbnail/CraftedFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"

namespace {

constexpr std::uint32_t kClaimedSide = 50000;

// The same picture, its header claiming kClaimedSide pixels a side.
std::string ClaimHugeSize(const std::string& name, std::string bytes) {
    if (name == "bmp") {
        PutLittleEndian(bytes, 18, kClaimedSide, 4);
        PutLittleEndian(bytes, 22, kClaimedSide, 4);
    } else if (name == "png") {
        PutBigEndian(bytes, 16, kClaimedSide, 4);
        PutBigEndian(bytes, 20, kClaimedSide, 4);
        PutBigEndian(bytes, 29, Crc32(bytes.substr(12, 17)), 4);  // a valid header
    } else if (name == "gif") {
        PutLittleEndian(bytes, 6, kClaimedSide, 2);
        PutLittleEndian(bytes, 8, kClaimedSide, 2);
        const std::size_t image = bytes.find(',', 13 + 768);  // after the color table
        PutLittleEndian(bytes, image + 5, kClaimedSide, 2);
        PutLittleEndian(bytes, image + 7, kClaimedSide, 2);
    } else if (name == "jpg") {
        const std::size_t frame = bytes.find("\xFF\xC0");
        PutBigEndian(bytes, frame + 5, kClaimedSide, 2);
        PutBigEndian(bytes, frame + 7, kClaimedSide, 2);
    } else {  // TIFF: the width and length entries
        for (const char* entry :
             {"\x00\x01\x04\x00\x01\x00\x00\x00", "\x01\x01\x04\x00\x01\x00\x00\x00"}) {
            const std::size_t at = bytes.find(std::string(entry, 8));
            PutLittleEndian(bytes, at + 8, kClaimedSide, 4);
        }
    }
    return bytes;
}

// The header kept, everything behind it scrambled.
std::string Scramble(std::string bytes, std::size_t keep) {
    for (std::size_t i = keep; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(0xA5 + i * 31));
    }
    return bytes;
}

struct CorpusFile {
    std::string name;
    std::string bytes;
};

std::vector<CorpusFile> MakeCorpus(const TempFolder& scratch) {
    const Picture page(96, 64, [](int x, int y) { return (x / 8 + y / 8) % 2 ? kBlue : kWhite; });
    EXPECT_TRUE(EncodePng(page, scratch / "a.png"));
    EXPECT_TRUE(EncodeJpeg(page, scratch / "a.jpg"));
    EXPECT_TRUE(EncodeBmp(page, scratch / "a.bmp"));
    TiffPage lzw;
    lzw.rgb = page;
    TiffPage g4;
    g4.kind = TiffPage::BilevelG4;
    g4.width = 60;
    g4.height = 40;
    g4.ink = [](int x, int y) { return (x / 6 + y / 6) % 2 != 0; };
    const std::vector<CorpusFile> valid = {
        {"png", ReadFileBytes(scratch / "a.png")},
        {"jpg", ReadFileBytes(scratch / "a.jpg")},
        {"bmp", ReadFileBytes(scratch / "a.bmp")},
        {"gif", GifFile(40, 30, {0xFFFFFF, 0x0000FF}, {{std::vector<std::uint8_t>(1200, 1), 0}})},
        {"tif", TiffFile({lzw})},
        {"g4.tif", TiffFile({g4})},
    };
    std::vector<CorpusFile> corpus;
    for (const CorpusFile& file : valid) {
        const std::string& b = file.bytes;
        corpus.push_back({"empty." + file.name, ""});
        corpus.push_back({"header." + file.name, b.substr(0, 16)});
        corpus.push_back({"half." + file.name, b.substr(0, b.size() / 2)});
        corpus.push_back({"scrambled." + file.name, Scramble(b, 32)});
        corpus.push_back({"huge." + file.name, ClaimHugeSize(file.name, b)});
        corpus.push_back(
            {"huge-half." + file.name, ClaimHugeSize(file.name, b).substr(0, b.size() / 2)});
    }
    corpus.push_back({"document.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n"});
    corpus.push_back({"zeros.tif", std::string(4096, '\0')});
    corpus.push_back({"tiff-loop.tif", std::string("II*\0\x08\0\0\0\x00\x00\x08\0\0\0", 14)});
    return corpus;
}

// A BMP of fileSize bytes (at least its headers and color table): a file
// header, a header of headerSize bytes claiming width x height, a black and
// white color table for depths up to 8, then rows of a stripe pattern.
std::string Bmp(std::uint32_t headerSize, std::int32_t width, std::int32_t height, int bitCount,
                std::size_t fileSize) {
    const std::size_t table = bitCount <= 8 ? std::size_t{4} << bitCount : 0;
    const std::size_t pixels = 14 + headerSize + table;
    std::string bytes(std::max(fileSize, pixels), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittleEndian(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLittleEndian(bytes, 10, static_cast<std::uint32_t>(pixels), 4);
    PutLittleEndian(bytes, 14, headerSize, 4);
    PutLittleEndian(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 26, 1, 2);
    PutLittleEndian(bytes, 28, static_cast<std::uint32_t>(bitCount), 2);
    if (table > 0) PutLittleEndian(bytes, 14 + headerSize + 4, 0xFFFFFF, 4);
    for (std::size_t i = pixels; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 7 ? 0 : 0xF0);
    return bytes;
}

// A JPEG whose frame header claims side x side, padded with comment
// segments to about totalSize bytes: the file is large, its pixel data not.
std::string PaddedJpegClaim(const std::string& jpeg, std::uint32_t side, std::size_t totalSize) {
    std::string bytes = jpeg;
    const std::size_t frame = bytes.find("\xFF\xC0");
    PutBigEndian(bytes, frame + 5, side, 2);
    PutBigEndian(bytes, frame + 7, side, 2);
    std::string padding;
    while (bytes.size() + padding.size() < totalSize) {
        padding += std::string("\xFF\xFE\xFF\xFF", 4) + std::string(0xFFFD, 'c');
    }
    return bytes.insert(2, padding);
}

class BadInput : public ::testing::Test, public ThumbnailJobFixture {
protected:
    // Runs the program on each file in turn, which must end with its code
    // within 30 s: a failure touches nothing (not even the thumbnail
    // folder), a thumbnail is the one file made.
    void RunEach(const std::vector<CraftedFile>& files) {
        WriteSettings(Thumbs(), "80x80");
        for (const CraftedFile& c : files) {
            SCOPED_TRACE(c.name);
            WriteFileBytes(Out() + "\\" + c.name, c.bytes);
            const ProcessResult result =
                RunThumbrix("/FOLDER=" + Out() + " /FILES=" + c.name, "", 30000);
            ASSERT_TRUE(result.started);
            ASSERT_TRUE(result.finished) << "still running after 30 s";
            EXPECT_EQ(result.exitCode, c.exitCode) << std::hex << result.exitCode;
            if (c.exitCode == 0) {
                const std::string name = c.name;
                EXPECT_EQ(ListTree(Thumbs()),
                          std::vector<std::string>{name.substr(0, name.rfind('.')) + ".jpg"});
            } else {
                EXPECT_FALSE(FolderExists(Thumbs()));
            }
            DeleteTree(Thumbs());
            DeleteFileA((Out() + "\\" + c.name).c_str());
        }
    }
};

TEST_F(BadInput, EveryRunEndsWithAThumbnailOrTheFailureCode) {
    TempFolder scratch;
    std::vector<CorpusFile> corpus = MakeCorpus(scratch);
    for (const CorpusFile& file : corpus) WriteFileBytes(Out() + "\\" + file.name, file.bytes);
    CreateDirectoryA((Out() + "\\folder.png").c_str(), nullptr);
    corpus.push_back({"folder.png", ""});
    const std::vector<std::string> outBefore = ListTree(Out());
    WriteSettings(Thumbs(), "80x80");

    for (const CorpusFile& file : corpus) {
        SCOPED_TRACE(file.name);
        const ProcessResult result = RunThumbnailJob(Out(), file.name);
        ASSERT_TRUE(result.started);
        ASSERT_TRUE(result.finished) << "still running after 30 s";
        EXPECT_TRUE(IsThumbnailExitCode(result.exitCode)) << std::hex << result.exitCode;
        const std::vector<std::string> made = ListTree(Thumbs());
        if (result.exitCode == 0) {
            const std::string stem = file.name.substr(0, file.name.rfind('.'));
            EXPECT_EQ(made, std::vector<std::string>{stem + ".jpg"});
            EXPECT_EQ(ReadPicture(Thumbs() + "\\" + stem + ".jpg").width, 80);
        } else {
            EXPECT_TRUE(made.empty());
        }
        EXPECT_EQ(ListTree(Out()), outBefore);
        DeleteTree(Thumbs());
    }
}

TEST_F(BadInput, ClaimsTheDataCannotHoldAreDamagedFiles) {
    TempFolder scratch;
    ASSERT_TRUE(EncodeJpeg(Picture(120, 90, kBlue), scratch / "small.jpg"));
    const std::string small = ReadFileBytes(scratch / "small.jpg");
    const std::vector<CraftedFile> cases = {
        {"1bit-2p30rows-headers-only.bmp", Bmp(40, 32, 1 << 30, 1, 62), 0x80000001},
        {"1bit-v4-2p30rows-cut-short.bmp", Bmp(108, 151, 0x40000000, 1, 45000), 0x80000001},
        {"24bit-2p30rows-headers-only.bmp", Bmp(40, 100, 1 << 30, 24, 54), 0x80000001},
        {"32bit-2p30rows-headers-only.bmp", Bmp(40, 100, 1 << 30, 32, 54), 0x80000001},
        {"24bit-30000rows-headers-only.bmp", Bmp(40, 30000, 30000, 24, 54), 0x80000001},
        {"width-ffffff.bmp", Bmp(40, 0xFFFFFF, 2, 24, 4000), 0x80000001},
        {"width-7eff07bd.bmp", Bmp(40, 0x7EFF07BD, 2, 8, 4000), 0x80000001},
        {"claims-20000-padded-392k.jpg", PaddedJpegClaim(small, 20000, 392 * 1024), 0x80000001},
        {"claims-30000-padded-881k.jpg", PaddedJpegClaim(small, 30000, 881 * 1024), 0x80000001},
    };
    RunEach(cases);
}

// The kinds our own decoders took over from the platform's, damaged where
// the rows that show lie (each ends as the platform ends it: 0x80000001)
// or only behind them (a thumbnail). A GIF without any colors, on which the
// platform's decoder crashes, ends as damaged.
TEST_F(BadInput, DamagedFilesOfEachNewKindEndWithTheirCode) {
    const Raster rgb = PatternRaster(64, 64, 3, 8);
    const Raster indices = PatternRaster(64, 64, 1, 8);
    const auto tiff = [&rgb](int compression, int photometric) {
        TiffOptions o;
        o.compression = compression;
        o.photometric = photometric;
        o.rowsPerStrip = 64;
        return MakeTiff(rgb, o);
    };
    const auto text = [](const std::vector<std::uint8_t>& bytes, double keep = 1.0) {
        return std::string(bytes.begin(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * keep));
    };
    // The strip's coded data wiped from its first quarter on.
    const auto wiped = [](std::vector<std::uint8_t> bytes, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) bytes[i] = static_cast<std::uint8_t>(i * 77);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::vector<std::uint8_t> jpegTiff = tiff(COMPRESSION_JPEG, PHOTOMETRIC_YCBCR);
    const std::vector<std::uint8_t> deflate = tiff(COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB);
    BmpOptions rle;
    rle.compression = 1;
    rle.palette = PatternTable(256);
    const std::vector<std::uint8_t> rle8 = MakeBmp(indices, rle);
    std::vector<std::uint8_t> noEnd = rle8;
    noEnd.resize(noEnd.size() - 2);  // no end-of-bitmap code, every row there
    const std::vector<std::uint8_t> bits565 = [&] {
        BmpOptions o;
        o.compression = 3;
        o.masks = {0xF800, 0x07E0, 0x001F};
        return MakeBmp(PatternRaster(64, 64, 2, 8), o);
    }();
    // 64 x 512, shrunk: its last two rows (stored last) do not show.
    const std::string tallTopDown = [] {
        BmpOptions o;
        o.compression = 3;
        o.masks = {0xF800, 0x07E0, 0x001F};
        o.topDown = true;
        const std::vector<std::uint8_t> bytes = MakeBmp(PatternRaster(64, 512, 2, 8), o);
        return std::string(bytes.begin(), bytes.end());
    }();
    GifOptions noTable;
    noTable.noTable = true;
    const std::vector<std::uint8_t> gif = MakeGif(PatternRaster(1, 1, 1, 1), noTable);
    GifOptions gif87;
    gif87.noTable = true;
    std::vector<std::uint8_t> gif87a = MakeGif(PatternRaster(1, 1, 1, 1), gif87);
    std::copy_n("GIF87a", 6, gif87a.begin());
    const std::vector<CraftedFile> cases = {
        {"jpeg-in-tiff-cut-in-half.tif", text(jpegTiff, 0.5), 0x80000001},
        {"jpeg-in-tiff-wiped.tif", wiped(jpegTiff, jpegTiff.size() / 4, jpegTiff.size() / 2),
         0x80000001},
        {"deflate-cut-in-half.tif", text(deflate, 0.5), 0x80000001},
        {"rle8-cut-in-half.bmp", text(rle8, 0.5), 0x80000001},
        {"rle8-no-end-of-bitmap.bmp", text(noEnd), 0},
        {"bitfields-cut-in-half.bmp", text(bits565, 0.5), 0x80000001},
        {"top-down-last-rows-missing.bmp", tallTopDown.substr(0, tallTopDown.size() - 256), 0},
        {"no-colors.gif", text(gif), 0x80000001},
        {"no-colors-87a.gif", text(gif87a), 0x80000001},
    };
    RunEach(cases);
}

// Every file that used to keep a run busy for many seconds or make it set
// aside gigabytes, small, and how the run ends: refused as damaged (its
// claim far beyond its data, or more than a page needs), refused as larger
// than the platform's decoder may hold, or drawn with what the fast
// decoders need of it. Both builds end alike, and nothing is left behind.
TEST_F(BadInput, CraftedClaimsEndWithTheirCode) {
    TempFolder scratch;
    const std::vector<CraftedFile> files = MakeCraftedFiles(scratch.Path());
    ASSERT_FALSE(files.empty());
    RunEach(files);
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The first quarter of a file.
std::string CutShort(const std::vector<std::uint8_t>& bytes) {
    return Text(bytes).substr(0, bytes.size() / 4);
}

std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Where each of a PNG's chunks begins, in order.
std::vector<std::size_t> Chunks(const std::string& png) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndianAt(png, at)) {
        starts.push_back(at);
    }
    return starts;
}

std::size_t ChunkAt(const std::string& png, const char* type) {
    for (const std::size_t at : Chunks(png)) {
        if (png.compare(at + 4, 4, type) == 0) return at;
    }
    return png.size();
}

// Damage in each kind of picture the fast decoders take, and how the run
// ends: damage in the rows that show, or before the image data, as the
// platform ends (0x80000001), also for a page of which no pixel shows;
// damage only where nothing is read (a color profile the platform does not
// apply, zlib's Adler-32 after the last row) with a thumbnail.
TEST_F(BadInput, DamagedPicturesOfEachKind) {
    const Raster rgb = PatternRaster(96, 64, 3, 8);
    std::string noImageData = Text(MakePng(PatternRaster(8000, 1, 3, 8), {}));
    noImageData.resize(ChunkAt(noImageData, "IDAT"));
    std::string badProfile = Text(MakePng(rgb, PngWith(&PngOptions::iccProfile)));
    const std::size_t iccp = ChunkAt(badProfile, "iCCP");
    badProfile[iccp + 8] ^= 1;  // the profile's name; its CRC now wrong
    // The last byte of the last image data chunk, Adler-32's last, changed
    // and the chunk's CRC made anew.
    std::string badAdler = Text(MakePng(rgb, {}));
    const std::vector<std::size_t> chunks = Chunks(badAdler);
    const std::size_t idat = chunks[chunks.size() - 2];
    std::string data = badAdler.substr(idat + 8, BigEndianAt(badAdler, idat));
    data.back() ^= 1;
    badAdler.replace(idat, data.size() + 12, PngChunk("IDAT", data));
    const std::vector<CraftedFile> cases = {
        {"interlaced-cut.png", CutShort(MakePng(rgb, PngWith(&PngOptions::interlaced))),
         0x80000001},
        {"16bit-cut.png", CutShort(MakePng(SixteenBitRaster(96, 64, 3), {})), 0x80000001},
        {"progressive-cut.jpg", CutShort(MakeJpeg(rgb, JpegWith(&JpegOptions::progressive))),
         0x80000001},
        {"cmyk-cut.jpg",
         CutShort(MakeJpeg(PatternRaster(96, 64, 4, 8), JpegWith(&JpegOptions::cmyk))), 0x80000001},
        {"8000x1-no-image-data.png", noImageData, 0x80000001},
        {"profile-crc.png", badProfile, 0},
        {"adler32.png", badAdler, 0},
    };
    RunEach(cases);
}

// Metafiles and icons that claim too much or play too long end with their
// code, bounded like every run.
TEST_F(BadInput, CraftedMetafilesAndIconsEndWithTheirCode) { RunEach(MakeCraftedMetafiles()); }

// Pages as large as a printer makes them stay well inside every bound.
TEST_F(BadInput, A0PagesAt600DpiGetTheirThumbnail) {
    WriteSettings(Thumbs(), "80x80");
    for (const CraftedFile& page : MakeA0Pages()) {
        SCOPED_TRACE(page.name);
        WriteFileBytes(Out() + "\\" + page.name, page.bytes);
        const ProcessResult result = RunThumbnailJob(Out(), page.name);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << std::hex << result.exitCode;
        const std::string name = page.name;
        const Picture thumbnail =
            ReadPicture(Thumbs() + "\\" + name.substr(0, name.rfind('.')) + ".jpg");
        ASSERT_EQ(thumbnail.width, 80);
        // White paper, fitted: the middle of the page is white.
        EXPECT_TRUE(Near(thumbnail.At(40, 40), kWhite, 8)) << std::hex << thumbnail.At(40, 40);
    }
}

// A device opened as a file may never answer a read (a serial port waits
// for its line): a picture is read only from a disk file.
TEST_F(BadInput, DeviceNamesEndTheRunAtOnce) {
    WriteSettings(Thumbs(), "80x80");
    const std::vector<std::string> outBefore = ListTree(Out());
    for (const char* name : {"COM1.png", "com1.PNG", "COM1", "AUX.png", "COM1.tar.gz.png",
                             "CON.png", "NUL.png", "COM2", "LPT1", "PRN", "CONIN$"}) {
        SCOPED_TRACE(name);
        const ProcessResult result = RunThumbrix("/FOLDER=" + Out() + " /FILES=" + name, "", 10000);
        ASSERT_TRUE(result.started);
        ASSERT_TRUE(result.finished) << "still running after 10 s";
        EXPECT_TRUE(IsThumbnailExitCode(result.exitCode)) << std::hex << result.exitCode;
        EXPECT_NE(result.exitCode, 0u);
        EXPECT_FALSE(FolderExists(Thumbs()));
        EXPECT_EQ(ListTree(Out()), outBefore);
    }
}

TEST_F(BadInput, SettingsOfAnyTypeAndLength) {
    ASSERT_TRUE(EncodePng(Picture(40, 30, kBlue), Out() + "\\page.png"));
    const std::string work = *this / "work";
    CreateDirectoryA(work.c_str(), nullptr);
    const std::string thumbs = Thumbs() + '\0';
    struct Case {
        const char* what;
        DWORD folderType;
        std::string folder;  // raw bytes; empty with type 0: no value
        DWORD sizeType;
        std::string size;
        bool thumbnail;  // whether thumbs\page.jpg is made
    };
    const Case cases[] = {
        {"number as size", REG_SZ, thumbs, REG_DWORD, std::string("\x50\0\0\0", 4), false},
        {"size without zero", REG_SZ, thumbs, REG_BINARY, "80x80", true},
        {"size of 259 bytes", REG_SZ, thumbs, REG_SZ, "80x80" + std::string(254, ' '), true},
        {"size of 260 bytes, no zero", REG_SZ, thumbs, REG_BINARY, "80x80" + std::string(255, 'x'),
         true},
        {"size too long", REG_SZ, thumbs, REG_SZ, "80x80" + std::string(300, ' '), false},
        {"size with high bytes", REG_SZ, thumbs, REG_SZ, std::string("\x95\x5C\xFFx80\0", 7),
         false},
        {"size as several texts", REG_SZ, thumbs, REG_MULTI_SZ, std::string("80x80\0x\0\0", 9),
         true},
        {"folder as several texts", REG_MULTI_SZ, Thumbs() + '\0' + "x" + '\0' + '\0', REG_SZ,
         std::string("80x80\0", 6), true},
        {"folder of 260 bytes, no zero", REG_BINARY, std::string(260, 'A'), REG_SZ,
         std::string("80x80\0", 6), false},
        {"folder too long", REG_SZ, std::string(400, 'B') + '\0', REG_SZ, std::string("80x80\0", 6),
         false},
        {"folder with forbidden characters", REG_SZ, std::string("<|>?*\0", 6), REG_SZ,
         std::string("80x80\0", 6), false},
        {"folder as a number", REG_DWORD, std::string("\x01\0\0\0", 4), REG_SZ,
         std::string("80x80\0", 6), false},
        {"folder names a device", REG_SZ, std::string("NUL\0", 4), REG_SZ,
         std::string("80x80\0", 6), false},
        {"empty values", REG_NONE, "", REG_NONE, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteSettings();
        WriteRawSetting("Folder", c.folderType, c.folder);
        WriteRawSetting("Size", c.sizeType, c.size);
        const ProcessResult result = RunThumbnailJob(Out(), "page.png", work);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(FileExists(Thumbs() + "\\page.jpg"), c.thumbnail);
        // Nothing beyond the thumbnail folder, or a folder inside the
        // working folder that a relative setting names.
        for (const std::string& entry : ListTree(Root())) {
            const bool allowed = entry == "out" || entry == "out\\page.png" ||
                                 entry.rfind("thumbs", 0) == 0 || entry.rfind("work", 0) == 0;
            EXPECT_TRUE(allowed) << entry;
        }
        for (const std::string& entry : ListTree(work)) {
            EXPECT_EQ(entry.find('\\'), std::string::npos)
                << "a file in the working folder: " << entry;
        }
        DeleteTree(Thumbs());
        DeleteTree(work);
        CreateDirectoryA(work.c_str(), nullptr);
    }
}

}  // namespace
