// The fast paths against pictures of known pixels: every variant they take
// must give the canvas that a nearest-pixel stretch of those pixels gives,
// and every variant they leave must leave the canvas untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <spng.h>
#include <tiffio.h>
#include <zlib.h>

#include "PictureVariants.h"
#include "picture/BmpDrawing.h"
#include "codecs/FastPath.h"
#include "codecs/PngImageData.h"

void PrintTo(Verdict verdict, std::ostream* out) {
    const char* names[] = {"Drawn",       "LeftToPlatform", "Damaged",
                           "OutOfMemory", "OverTime",       "SystemError"};
    *out << names[static_cast<int>(verdict.What())];
    if (verdict.What() == Outcome::SystemError) *out << " " << verdict.SystemCode();
}

namespace {

struct Placement {
    int canvasWidth;
    int canvasHeight;
    CanvasArea area;
};

// Shrunk, stretched, cut off at both edges, enlarged, and off the canvas.
const Placement kPlacements[] = {
    {40, 40, {0, 5, 40, 35}},     {30, 50, {0, 0, 30, 50}},     {40, 30, {3, -7, 37, 45}},
    {120, 120, {0, 0, 120, 110}}, {20, 20, {-30, -30, -5, -5}}, {50, 50, {10, 25, 40, 25}},
};

constexpr std::uint8_t kUntouched = 0x5A;

// Another source, read through.
class Borrowed final : public ByteSource {
public:
    explicit Borrowed(ByteSource& inner) : inner_(inner) {}
    std::uint64_t Size() const noexcept override { return inner_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        return inner_.ReadAt(offset, buffer, count);
    }

private:
    ByteSource& inner_;
};

// Drawn by the fast decoder the file's probe names, or a BMP by our own
// reader.
Verdict DrawFile(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    FileHead file(std::make_unique<Borrowed>(source));
    const Probe probe = ProbeFile(file);
    if (probe.kind != FileKind::Bmp) return DrawThroughFastPath(probe, file, canvas, place);
    if (!probe.bmp) return Outcome::LeftToPlatform;
    const BmpRows& rows = *probe.bmp;
    return DrawBmp(file, rows, canvas, place(rows.width, rows.height)) ? Outcome::Drawn
                                                                       : Outcome::LeftToPlatform;
}

using DrawFn = Verdict (*)(ByteSource&, Canvas&, const PlacePicture&);

void Check(const PictureVariant& c, DrawFn draw = DrawFile) {
    SCOPED_TRACE(c.name);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(::testing::Message()
                     << "area " << p.area.left << "," << p.area.top << "," << p.area.right << ","
                     << p.area.bottom << " on " << p.canvasWidth << "x" << p.canvasHeight);
        Canvas canvas(p.canvasWidth, p.canvasHeight);
        if (!c.taken) std::fill(canvas.bgr.begin(), canvas.bgr.end(), kUntouched);
        int placedWidth = 0, placedHeight = 0;
        MemoryByteSource source(c.file);
        const Verdict result = draw(source, canvas, [&](int width, int height) {
            placedWidth = width;
            placedHeight = height;
            return p.area;
        });
        ASSERT_EQ(result, c.taken ? Outcome::Drawn : Outcome::LeftToPlatform);
        if (!c.taken) {
            EXPECT_TRUE(std::all_of(canvas.bgr.begin(), canvas.bgr.end(),
                                    [](std::uint8_t v) { return v == kUntouched; }));
            continue;
        }
        EXPECT_EQ(placedWidth, c.width);
        EXPECT_EQ(placedHeight, c.height);
        const Canvas expected =
            ExpectedCanvas(p.canvasWidth, p.canvasHeight, p.area, c.width, c.height, c.color);
        EXPECT_EQ(FirstDifference(canvas, expected), "");
    }
}

const int kW = 61;
const int kH = 47;

// Every variant of each format: drawn as its colors say, or declined; a
// PNG alike on one thread and on two.
TEST(FastPath, EveryVariantOfEachFormat) {
    for (const FileKind format :
         {FileKind::Tiff, FileKind::Png, FileKind::Jpeg, FileKind::Gif, FileKind::Bmp}) {
        for (const PictureVariant& v : PictureVariants(format, kW, kH)) Check(v);
    }
    const DrawFn oneThread = [](ByteSource& s, Canvas& c, const PlacePicture& p) {
        return DrawPng(s, c, p, PngThreads::One);
    };
    const DrawFn twoThreads = [](ByteSource& s, Canvas& c, const PlacePicture& p) {
        return DrawPng(s, c, p, PngThreads::Two);
    };
    for (const PictureVariant& v : PictureVariants(FileKind::Png, kW, kH)) {
        Check(v, oneThread);
        Check(v, twoThreads);
    }
}

// Only what is read can fail: a page damaged below its last row that shows,
// or in a tile that does not show, is drawn; one damaged where it is read
// fails, and none of them crashes.
// Counts the reads that reach a file at its first bytes.
class HeadReads final : public ByteSource {
public:
    explicit HeadReads(const std::vector<std::uint8_t>& bytes, int& count)
        : file_(bytes), count_(count) {}
    std::uint64_t Size() const noexcept override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        if (offset < FileHead::kBytes) ++count_;
        return file_.ReadAt(offset, buffer, count);
    }

private:
    MemoryByteSource file_;
    int& count_;
};

// The probe reads the head once; the claim checks and every decoder after
// it read the head from memory, not from the file again.
TEST(FastPath, TheHeadIsReadOnceForEveryKind) {
    for (const FileKind kind :
         {FileKind::Tiff, FileKind::Png, FileKind::Jpeg, FileKind::Gif, FileKind::Bmp}) {
        for (const PictureVariant& v : PictureVariants(kind, kW, kH)) {
            SCOPED_TRACE(v.name);
            int reads = 0;
            FileHead file(std::make_unique<HeadReads>(v.file, reads));
            const Probe probe = ProbeFile(file);
            ASSERT_EQ(probe.kind, kind);
            Canvas canvas(40, 40);
            const PlacePicture place = [](int, int) { return CanvasArea{0, 0, 40, 40}; };
            BufferedByteSource buffered(file);
            if (kind == FileKind::Bmp) {
                if (probe.bmp) DrawBmp(file, *probe.bmp, canvas, place(0, 0));
            } else {
                DrawThroughFastPath(probe, buffered, canvas, place);
            }
            EXPECT_EQ(reads, 1);
        }
    }
}

TEST(FastPath, DamageCountsOnlyWhereItIsRead) {
    const Raster rgb = PatternRaster(64, 64, 3, 8);
    const Color color = RgbOf(rgb);
    // The top quarter of a tall page shows (rows 4, 12, ..., 60): the rest
    // is never decoded.
    const Raster tall = PatternRaster(64, 256, 3, 8);
    const CanvasArea topQuarter{0, 0, 8, 32};
    struct Damaged {
        std::string name;
        std::vector<std::uint8_t> file;
        Verdict cutEarly;  // cut at an eighth of the file
        Verdict cutLate;   // cut at three quarters
    };
    GifOptions gifOptions;
    gifOptions.palette = PatternTable(256);
    const Damaged cases[] = {
        {"PNG", MakePng(tall, {}), Outcome::LeftToPlatform, Outcome::Drawn},
        {"16-bit PNG", MakePng(SixteenBitRaster(64, 256, 3), {}), Outcome::LeftToPlatform,
         Outcome::Drawn},
        // Eight times as tall: every pixel that shows (columns 4, 12, ...,
        // rows 32, 96, ...) comes in the second pass, within the first 32nd
        // of the data.
        {"interlaced PNG", MakePng(PatternRaster(64, 2048, 3, 8), PngWith(&PngOptions::interlaced)),
         Outcome::Drawn, Outcome::Drawn},
        {"JPEG", MakeJpeg(tall, {}), Outcome::LeftToPlatform, Outcome::Drawn},
        {"CMYK JPEG", MakeJpeg(PatternRaster(64, 256, 4, 8), JpegWith(&JpegOptions::cmyk)),
         Outcome::LeftToPlatform, Outcome::Drawn},
        // Every scan refines every row.
        {"progressive JPEG", MakeJpeg(tall, JpegWith(&JpegOptions::progressive)),
         Outcome::LeftToPlatform, Outcome::LeftToPlatform},
        {"GIF", MakeGif(PatternRaster(64, 256, 1, 8), gifOptions), Outcome::LeftToPlatform,
         Outcome::Drawn},
    };
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        for (const bool late : {false, true}) {
            std::vector<std::uint8_t> cut = d.file;
            cut.resize(late ? cut.size() * 3 / 4 : cut.size() / 8);
            Canvas canvas(8, 8);
            MemoryByteSource source(cut);
            EXPECT_EQ(DrawFile(source, canvas, [&](int, int) { return topQuarter; }),
                      late ? d.cutLate : d.cutEarly);
        }
    }

    // A tile that shows no pixel is never read: the right half of the page
    // lies off the canvas, and its tiles are wiped.
    TiffOptions tiles;
    tiles.compression = COMPRESSION_LZW;
    tiles.tileSize = 32;
    std::vector<std::uint8_t> tiled = MakeTiff(rgb, tiles);
    for (const auto& [offset, size] : TiffTiles(tiled)) {
        if (offset == TiffTiles(tiled)[1].first || offset == TiffTiles(tiled)[3].first) {
            std::fill(tiled.begin() + offset, tiled.begin() + offset + size, 0xFF);
        }
    }
    const CanvasArea leftHalf{0, 0, 16, 8};
    Canvas canvas(8, 8);
    MemoryByteSource source(tiled);
    EXPECT_EQ(DrawFile(source, canvas, [&](int, int) { return leftHalf; }), Outcome::Drawn);
    EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(8, 8, leftHalf, 64, 64, color)), "");
    Canvas whole(8, 8);
    MemoryByteSource again(tiled);
    EXPECT_EQ(DrawFile(again, whole,
                       [&](int, int) {
                           return CanvasArea{0, 0, 8, 8};
                       }),
              Outcome::LeftToPlatform);
}

}  // namespace

namespace {

// A source that counts its reads and may give fewer bytes than asked for.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : memory_(bytes) {}
    std::uint64_t Size() const noexcept override { return memory_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        ++reads;
        return memory_.ReadAt(offset, buffer, count > 1000 ? 1000 : count);
    }
    int reads = 0;

private:
    MemoryByteSource memory_;
};

TEST(BufferedByteSource, GivesTheSameBytesInFewerReads) {
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    CountingSource inner(bytes);
    BufferedByteSource buffered(inner, 4096);
    EXPECT_EQ(buffered.Size(), bytes.size());
    std::vector<std::uint8_t> out(10000);
    // Small reads front to back, across window edges, then backwards.
    std::uint64_t offsets[] = {0, 1, 4090, 4095, 8191, 9990, 100, 5000};
    for (const std::uint64_t offset : offsets) {
        SCOPED_TRACE(offset);
        const std::size_t n = buffered.ReadAt(offset, out.data(), 20);
        const std::size_t expected = std::min<std::size_t>(20, bytes.size() - offset);
        ASSERT_EQ(n, expected);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + n, bytes.begin() + offset));
    }
    EXPECT_LT(inner.reads, 16);
    // Past the end, and a large read passed straight on (the inner source gives
    // what it gives).
    EXPECT_EQ(buffered.ReadAt(10000, out.data(), 5), 0u);
    EXPECT_EQ(buffered.ReadAt(0, out.data(), 5000), 1000u);

    SequentialReader reader(inner);
    ASSERT_TRUE(reader.ReadExactly(out.data(), 2500));  // several short reads make one
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2500, bytes.begin()));
    EXPECT_EQ(reader.Read(out.data(), 9000), 7500u);
    EXPECT_FALSE(reader.ReadExactly(out.data(), 1));
}

}  // namespace

namespace {

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::vector<std::uint8_t> Chunk(const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> chunk(8);
    PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.resize(chunk.size() + 4);
    PutBigEndian(
        chunk, chunk.size() - 4,
        static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4))));
    return chunk;
}

// Where the first chunk of type begins (its length field).
std::size_t ChunkAt(const std::vector<std::uint8_t>& png, const char* type) {
    std::size_t at = 8;
    while (std::string(png.begin() + at + 4, png.begin() + at + 8) != type) {
        at += 12 + BigEndianAt(png, at);
    }
    return at;
}

// The PNG with its header claiming width x height, chunks put before its
// image data.
std::vector<std::uint8_t> Claiming(std::vector<std::uint8_t> png, std::uint32_t width,
                                   std::uint32_t height,
                                   const std::vector<std::uint8_t>& before = {}) {
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    png.insert(png.begin() + ChunkAt(png, "IDAT"), before.begin(), before.end());
    return png;
}

// The decoders' budget: rows down to the last that shows that are more than
// a page needs, or more than the file's data could inflate to, are refused;
// text chunks, however many and however they would inflate, are never read.
TEST(FastPath, ClaimsBeyondAPageOrTheDataAreRefused) {
    const Raster grey = PatternRaster(64, 64, 1, 8);
    PngOptions greyOptions;
    greyOptions.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
    const std::vector<std::uint8_t> png = MakePng(grey, greyOptions);
    std::vector<std::uint8_t> texts;
    for (int i = 0; i < 2000; ++i) {
        const std::vector<std::uint8_t> text = Chunk("tEXt", {'k', 0, 'v'});
        texts.insert(texts.end(), text.begin(), text.end());
    }
    // A zTXt chunk whose data are no zlib stream: an error if inflated.
    const std::vector<std::uint8_t> zText = Chunk("zTXt", {'k', 0, 0, 0xFF, 0xFF, 0xFF});
    texts.insert(texts.end(), zText.begin(), zText.end());
    GifOptions gifOptions;
    gifOptions.palette = PatternTable(256);
    std::vector<std::uint8_t> gif = MakeGif(grey, gifOptions);
    for (const std::size_t at : {std::size_t{6}, std::size_t{8}}) {
        gif[at] = gif[at + 1] = 0xFF;  // the screen 65535 x 65535
    }
    const std::size_t image = 13 + 3 * 256;
    for (std::size_t at = image; at < gif.size(); ++at) {
        if (gif[at] == ',') {
            for (std::size_t side = at + 5; side < at + 9; ++side) gif[side] = 0xFF;
            break;
        }
    }
    GifOptions noTable;
    noTable.noTable = true;
    const std::vector<std::uint8_t> noColors = MakeGif(grey, noTable);

    // A progressive JPEG holds the coefficients of the whole picture: 20000
    // x 20000 pixels need 1.2 GB of them, more than any decoder here may hold.
    std::vector<std::uint8_t> jpeg =
        MakeJpeg(PatternRaster(16, 16, 3, 8), JpegWith(&JpegOptions::progressive));
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC2) {
            PutBigEndian(jpeg, at + 5, 20000u << 16 | 20000u);
            break;
        }
    }

    struct Refusal {
        const char* what;
        std::vector<std::uint8_t> file;
        Verdict result;
    };
    const Refusal cases[] = {
        {"60000 x 60000, 4 MB behind it",
         Claiming(png, 60000, 60000, Chunk("prVt", std::vector<std::uint8_t>(4 << 20))),
         Outcome::Damaged},
        {"30000 x 30000 in a few bytes", Claiming(png, 30000, 30000), Outcome::Damaged},
        {"2^24 + 1 wide", Claiming(png, (1u << 24) + 1, 1), Outcome::Damaged},
        {"text chunks", Claiming(png, 64, 64, texts), Outcome::Drawn},
        {"GIF of 65535 x 65535", gif, Outcome::Damaged},
        {"progressive JPEG of 20000 x 20000", jpeg, Outcome::OutOfMemory},
        {"GIF without any colors", noColors, Outcome::Damaged},
    };
    const CanvasArea whole{0, 0, 16, 16};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(16, 16);
        MemoryByteSource source(c.file);
        EXPECT_EQ(DrawFile(source, canvas, [&](int, int) { return whole; }), c.result);
        if (c.result == Outcome::Drawn) {
            EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(16, 16, whole, 64, 64, Grey(grey))),
                      "");
        }
    }
}

}  // namespace

namespace {

// The PNG with the data of its first chunk of type changed, and its CRC
// made for the new data or left wrong.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> png, const char* type,
                                  void (*change)(std::vector<std::uint8_t>&), bool rightCrc) {
    const std::size_t at = ChunkAt(png, type);
    const std::size_t length = BigEndianAt(png, at);
    std::vector<std::uint8_t> data(png.begin() + at + 8, png.begin() + at + 8 + length);
    change(data);
    std::vector<std::uint8_t> chunk = Chunk(type, data);
    if (!rightCrc) chunk.back() ^= 1;
    png.erase(png.begin() + at, png.begin() + at + 12 + length);
    png.insert(png.begin() + at, chunk.begin(), chunk.end());
    return png;
}

// Damage before the image data leaves the page to the platform, whose
// verdict stands, also for a page that shows no pixel; damage only in what
// the platform passes over too (a color profile, whose CRC it does not
// check), or only after the last row that shows (zlib's Adler-32 of the
// whole image data), leaves the thumbnail drawn.
TEST(FastPath, DamageBeforeTheImageDataIsLeftToThePlatform) {
    const Raster rgb = PatternRaster(64, 64, 3, 8);
    const std::vector<std::uint8_t> png = MakePng(rgb, PngWith(&PngOptions::iccProfile));
    const auto nothing = [](std::vector<std::uint8_t>&) {};
    const auto lastByte = [](std::vector<std::uint8_t>& data) { data.back() ^= 1; };
    std::vector<std::uint8_t> noImageData = MakePng(PatternRaster(8000, 1, 3, 8), {});
    noImageData.resize(ChunkAt(noImageData, "IDAT"));
    const CanvasArea whole{0, 0, 16, 16};
    const CanvasArea none{0, 8, 16, 8};  // as 8000 x 1 fits on 16 x 16
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> file;
        CanvasArea area;
        Verdict result;
    };
    const Damage cases[] = {
        // Damaged on any decoder, without the platform being asked.
        {"no image data, no pixel shows", noImageData, none, Outcome::Damaged},
        {"header's CRC wrong", Changed(png, "IHDR", nothing, false), whole,
         Outcome::LeftToPlatform},
        {"profile's CRC wrong", Changed(png, "iCCP", nothing, false), whole, Outcome::Drawn},
        {"profile not inflating", Changed(png, "iCCP", lastByte, true), whole, Outcome::Drawn},
        {"Adler-32 wrong", Changed(png, "IDAT", lastByte, true), whole, Outcome::Drawn},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(16, 16);
        MemoryByteSource source(c.file);
        EXPECT_EQ(DrawFile(source, canvas, [&](int, int) { return c.area; }), c.result);
        if (c.result == Outcome::Drawn) {
            EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(16, 16, whole, 64, 64, RgbOf(rgb))),
                      "");
        }
    }
}

}  // namespace

namespace {

// Each filter undone plainly, byte by byte, as the PNG format defines it.
std::vector<std::uint8_t> UnfilteredPlainly(unsigned type, const std::vector<std::uint8_t>& raw,
                                            const std::vector<std::uint8_t>& above,
                                            std::size_t pixelBytes) {
    std::vector<std::uint8_t> row(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int b = above[i];
        const int c = i >= pixelBytes ? above[i - pixelBytes] : 0;
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        const int predicted[] = {0, a, b, (a + b) / 2, paeth};
        row[i] = static_cast<std::uint8_t>(raw[i] + predicted[type]);
    }
    return row;
}

// Every filter, every pixel size, rows that end inside a pixel and rows of
// one pixel, against the plain byte-by-byte formulas.
TEST(PngImageData, UnfilterUndoesEachFilter) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{61}, std::size_t{64}}) {
        for (std::size_t pixelBytes = 1; pixelBytes <= 8; ++pixelBytes) {
            std::vector<std::uint8_t> raw(count), above(count);
            for (auto& v : raw) v = next();
            for (auto& v : above) v = next();
            for (unsigned type = 0; type <= 4; ++type) {
                SCOPED_TRACE(::testing::Message() << "filter " << type << ", " << pixelBytes
                                                  << "-byte pixels, " << count << " bytes");
                std::vector<std::uint8_t> row(count + 1, 0xEE);  // one byte to spare
                ASSERT_TRUE(
                    Unfilter(type, raw.data(), row.data(), above.data(), count, pixelBytes));
                EXPECT_EQ(std::vector<std::uint8_t>(row.begin(), row.begin() + count),
                          UnfilteredPlainly(type, raw, above, pixelBytes));
            }
        }
    }
    std::uint8_t byte = 0;
    EXPECT_FALSE(Unfilter(5, &byte, &byte + 1, &byte, 1, 1));
}

}  // namespace

namespace {

// The PNG with its image data in chunks of at most size bytes.
std::vector<std::uint8_t> InChunksOf(const std::vector<std::uint8_t>& png, std::size_t size) {
    std::vector<std::uint8_t> data;
    std::size_t at = ChunkAt(png, "IDAT");
    const std::size_t first = at;
    for (; std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT";
         at += 12 + BigEndianAt(png, at)) {
        data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + BigEndianAt(png, at));
    }
    std::vector<std::uint8_t> out(png.begin(), png.begin() + first);
    for (std::size_t from = 0; from < data.size(); from += size) {
        const std::vector<std::uint8_t> chunk = Chunk(
            "IDAT", std::vector<std::uint8_t>(data.begin() + from,
                                              data.begin() + std::min(data.size(), from + size)));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.insert(out.end(), png.begin() + at, png.end());
    return out;
}

// How many bytes of a zlib stream inflate to count bytes at least.
std::size_t BytesInflatingTo(const std::vector<std::uint8_t>& zlib, std::size_t count) {
    z_stream stream{};
    inflateInit(&stream);
    std::vector<std::uint8_t> out(count);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(count);
    std::size_t used = 0;
    while (stream.avail_out > 0 && used < zlib.size()) {
        std::uint8_t byte = zlib[used++];
        stream.next_in = &byte;
        stream.avail_in = 1;
        inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    return used;
}

// Where a file is cut or damaged, the one row engine answers the same on one
// thread and on two: what is read decides, never the machine. The top
// quarter of a tall page shows (rows 4, 12, ..., 60), its image data in
// chunks of 1000 bytes.
TEST(FastPath, ACutOrDamagedPngEndsAlikeOnOneAndTwoThreads) {
    const Raster tall = PatternRaster(64, 256, 3, 8);
    const std::vector<std::uint8_t> png = InChunksOf(MakePng(tall, {}), 1000);
    const std::size_t idat = ChunkAt(png, "IDAT");
    const std::size_t iend = ChunkAt(png, "IEND");
    // The image data as one stream, and where in the file its n-th byte lies.
    std::vector<std::uint8_t> zlib;
    std::vector<std::size_t> fileAt;
    for (std::size_t at = idat; at < iend; at += 12 + BigEndianAt(png, at)) {
        for (std::size_t i = 0; i < BigEndianAt(png, at); ++i) {
            zlib.push_back(png[at + 8 + i]);
            fileAt.push_back(at + 8 + i);
        }
    }
    // The last byte that rows 0 to 60 need, and the chunk that holds it.
    const std::size_t lastNeeded = fileAt[BytesInflatingTo(zlib, 61 * (64 * 3 + 1)) - 1];
    std::size_t holding = idat;
    while (holding + 12 + BigEndianAt(png, holding) <= lastNeeded) {
        holding += 12 + BigEndianAt(png, holding);
    }
    const std::size_t after = holding + 12 + BigEndianAt(png, holding);
    ASSERT_LT(after, iend);  // more chunks follow
    const auto cut = [&png](std::size_t size) {
        return std::vector<std::uint8_t>(png.begin(), png.begin() + size);
    };
    const auto crcWrong = [&png](std::size_t chunk) {
        std::vector<std::uint8_t> damaged = png;
        damaged[chunk + 8 + BigEndianAt(png, chunk) + 3] ^= 1;
        return damaged;
    };
    struct Cut {
        const char* what;
        std::vector<std::uint8_t> file;
        Verdict result;
    };
    const Cut cases[] = {
        {"whole", png, Outcome::Drawn},
        {"cut before the image data", cut(idat), Outcome::Damaged},
        {"cut inside the first chunk's head", cut(idat + 5), Outcome::Damaged},
        {"cut after the first chunk's head", cut(idat + 8), Outcome::Damaged},
        {"cut inside the image data before the last row shown", cut(lastNeeded / 2),
         Outcome::LeftToPlatform},
        {"cut a byte before the last row shown ends", cut(lastNeeded), Outcome::LeftToPlatform},
        {"cut just after the last row shown", cut(lastNeeded + 1), Outcome::Drawn},
        {"cut inside that chunk's CRC", cut(after - 2), Outcome::Drawn},
        {"cut after that chunk", cut(after), Outcome::Drawn},
        {"cut before IEND", cut(iend), Outcome::Drawn},
        {"CRC wrong in the first chunk", crcWrong(idat), Outcome::LeftToPlatform},
        {"CRC wrong in the chunk of the last row shown", crcWrong(holding),
         Outcome::LeftToPlatform},
        {"CRC wrong in the chunk after it", crcWrong(after), Outcome::Drawn},
        {"IEND before the image data",
         [&] {
             std::vector<std::uint8_t> early = cut(idat);
             const std::vector<std::uint8_t> end(png.begin() + iend, png.end());
             early.insert(early.end(), end.begin(), end.end());
             return early;
         }(),
         Outcome::Damaged},
    };
    const CanvasArea topQuarter{0, 0, 8, 32};
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.what);
        for (const PngThreads threads : {PngThreads::One, PngThreads::Two}) {
            SCOPED_TRACE(threads == PngThreads::One ? "one thread" : "two threads");
            Canvas canvas(8, 8);
            MemoryByteSource source(c.file);
            EXPECT_EQ(DrawPng(
                          source, canvas, [&](int, int) { return topQuarter; }, threads),
                      c.result);
            if (c.result == Outcome::Drawn) {
                EXPECT_EQ(
                    FirstDifference(canvas, ExpectedCanvas(8, 8, topQuarter, 64, 256, RgbOf(tall))),
                    "");
            }
        }
    }
}

}  // namespace
