// Metafiles and icons weighed before the platform plays or decodes them:
// the frame a metafile's header gives, the records walked before any plays,
// the size an icon's pictures claim, and what admission makes of each.

#include <gtest/gtest.h>

#include <memory>

#include "picture/Admission.h"
#include "picture/IconHeader.h"
#include "picture/MetafileHeader.h"
#include "picture/MetafileRecords.h"
#include "tests/picture/MetafileBytes.h"

namespace {

using namespace metafile_bytes;

// The pointer leads into s itself, so the string must outlive its use. A temporary passed in one
// expression, as in FrameOf(Emf({})), lives just long enough.
const std::uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Hands over at most kMetafileHeadSize bytes but the whole file's size, so the frame has to be
// learnt from the head alone while the header's byte count can still be held against the real
// length.
std::optional<MetafileFrame> FrameOf(const std::string& file) {
    return ReadMetafileFrame(Bytes(file), std::min<std::size_t>(file.size(), kMetafileHeadSize),
                             file.size());
}

// An empty result means the records may be played; a Verdict is the refusal. The kind is passed
// in, not recognised here, so a WMF must name its own.
std::optional<Verdict> RecordsOf(const std::string& file, MetafileKind kind = MetafileKind::Emf) {
    return WeighMetafileRecords(Bytes(file), file.size(), kind);
}

// Works on its own copy and overwrites four bytes, lowest first. The index is not checked: at + 3
// must lie inside the string.
std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(MetafileFrame, IsTheHeadersFrameInPixelsOfTheReferenceDevice) {
    // 40 x 30 mm on a screen of 1280 pixels to 339 mm, 1024 to 271 mm.
    const std::optional<MetafileFrame> emf = FrameOf(Emf({}));
    ASSERT_TRUE(emf);
    EXPECT_EQ(emf->kind, MetafileKind::Emf);
    // 40 mm x 1280 / 339 mm gives 151.03 and 30 mm x 1024 / 271 mm gives 113.36, so 151 x 113
    // pixels.
    EXPECT_EQ(emf->width, 151u);
    EXPECT_EQ(emf->height, 113u);
    EXPECT_EQ(emf->bytes, Emf({}).size());
    // A printer's page: A4 at 600 dpi.
    EmfHeader a4;
    // Left and top stay 0, so the frame is 210 x 297 mm. That is the very size of the device, and
    // the result must be exactly its 4960 x 7016 pixels.
    a4.frame[2] = 21000;
    a4.frame[3] = 29700;
    a4.device[0] = 4960;
    a4.device[1] = 7016;
    a4.millimetres[0] = 210;
    a4.millimetres[1] = 297;
    const std::optional<MetafileFrame> page = FrameOf(Emf({}, a4));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 4960u);
    EXPECT_EQ(page->height, 7016u);
    // A placeable WMF: its bounding box, in its own units (1440 an inch).
    const std::optional<MetafileFrame> wmf = FrameOf(PlaceableWmf({}, 2880, 720));
    ASSERT_TRUE(wmf);
    EXPECT_EQ(wmf->kind, MetafileKind::PlaceableWmf);
    // The units are not divided by the inch: 2880 units at 1440 an inch stay 2880, not 2.
    EXPECT_EQ(wmf->width, 2880u);
    EXPECT_EQ(wmf->height, 720u);
    // The right edge lies left of the left edge, which is 0. It is stored in 16 bits as 65236, so
    // it must be read as signed and the distance taken without its sign to give 300. An EMF frame
    // turned over like this is refused, as the next test shows.
    const std::optional<MetafileFrame> flipped = FrameOf(PlaceableWmf({}, -300, 200));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->width, 300u);
}

TEST(MetafileFrame, RefusesHeadersThatCannotBePlayed) {
    const std::string emf = Emf({});
    EmfHeader empty;
    empty.frame[2] = 0;
    EmfHeader inverted;
    inverted.frame[3] = -3000;
    EmfHeader absurd;  // 2^31 hundredths of a millimetre at 600 dpi: 507 km
    // The left and right edges lie 2^32 - 1 apart, more than a signed 32-bit integer holds, so the
    // width must be computed in a wider type to be seen as too large.
    absurd.frame[0] = INT32_MIN;
    absurd.frame[2] = INT32_MAX;
    absurd.device[0] = 4960;
    absurd.millimetres[0] = 210;
    EmfHeader noDevice;
    // The millimetres divide when the frame is turned into pixels, so a zero must be refused
    // before the height is computed.
    noDevice.millimetres[1] = 0;
    EmfHeader negativeDevice;
    negativeDevice.device[0] = -1280;
    struct Case {
        const char* what;
        std::string bytes;
        // 0 stands for the real length of bytes. Another value matters where the header is whole
        // but the file is said to be shorter, as with the count that exceeds its file by 4 bytes.
        std::uint64_t fileSize;
    };
    const Case cases[] = {
        {"cut short", emf.substr(0, 60), 60},
        {"empty frame", Emf({}, empty), 0},
        {"inverted frame", Emf({}, inverted), 0},
        {"absurd frame", Emf({}, absurd), 0},
        {"no millimetres", Emf({}, noDevice), 0},
        {"negative device", Emf({}, negativeDevice), 0},
        {"more bytes than the file", emf, emf.size() - 4},
        {"header larger than the metafile", WithWord(emf, 4, 0x10000), 0},
        {"placeable without its metafile header", PlaceableWmf({}).substr(0, 30), 30},
        {"placeable of no units", PlaceableWmf({}, 1440, 720, 0), 0},
        {"placeable of no width", PlaceableWmf({}, 0, 720), 0},
        // No frame, no unit: its size cannot be learnt.
        {"plain WMF", PlaceableWmf({}).substr(22), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t size = c.fileSize ? c.fileSize : c.bytes.size();
        EXPECT_FALSE(ReadMetafileFrame(
            Bytes(c.bytes), std::min<std::size_t>(c.bytes.size(), kMetafileHeadSize), size));
    }
    // The placeable header takes 22 bytes; what is left starts at the metafile header, with
    // neither a bounding box nor an inch. Such a file is still recognised by kind, though no frame
    // can be read from it.
    const std::string plain = PlaceableWmf({}).substr(22);
    EXPECT_EQ(RecogniseMetafile(Bytes(plain), plain.size()), MetafileKind::PlainWmf);
    EXPECT_EQ(RecogniseMetafile(Bytes(emf), emf.size()), MetafileKind::Emf);
    // The signature fills bytes 40 to 43, so 43 bytes hold only three of its four and must not
    // count as an EMF.
    EXPECT_EQ(RecogniseMetafile(Bytes(emf), 43), MetafileKind::None);
}

std::string Png(std::uint32_t width, std::uint32_t height) {
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop. Unlike the metafiles' fields, width and height follow with the highest byte first. The
    // result is 33 bytes, a signature and a header chunk with a zero CRC and no image data: enough
    // for a claim, not for a picture.
    std::string out("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (const std::uint32_t v : {width, height}) {
        for (int i = 3; i >= 0; --i) out += static_cast<char>(v >> (8 * i));
    }
    return out + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

TEST(MetafileRecords, PlayableRecordsPass) {
    std::vector<std::string> records = SolidBrush(0x0000FF);
    records.push_back(Rectangle(0, 0, 75, 113));
    records.push_back(StretchDiBits(4, 2, 24, 0, 24));       // two rows of 12 bytes
    // Uncompressed, 2000 x 2000 pixels of 8 bits would need 4,000,000 bytes. With run-length codes
    // 64 bytes may do, so the test for missing bits must not apply here.
    records.push_back(StretchDiBits(2000, 2000, 8, 1, 64));  // RLE8: a few codes
    records.push_back(EmfPlusComment(EmfPlusImage(64, 64, Png(64, 64))));
    records.push_back(EmfRecord(4, Words({0, 0, 0, 0, 2, 0, 0, 10, 10})));  // a polyline
    // The handle lies far outside the table of four that Emf declares, yet selecting it is allowed
    // because its high bit marks one of the platform's own objects.
    records.push_back(EmfRecord(37, Words({0x80000000})));                  // a stock brush
    EXPECT_FALSE(RecordsOf(Emf(records)));
    EXPECT_FALSE(
        RecordsOf(PlaceableWmf({WmfRecord(0x041B, {0, 0, 100, 100})}), MetafileKind::PlaceableWmf));
}

TEST(MetafileRecords, RefusesRecordsOutsideTheFileOrTheirRecord) {
    const std::string emf = Emf(SolidBrush(0xFF));
    // Emf's header record is 8 + 80 bytes long. The record's type therefore stands at 88 and its
    // size at 92, which is what first + 4 overwrites. If Emf's header changes length, this must
    // follow.
    const std::size_t first = 88;  // the record behind the header
    struct Case {
        const char* what;
        std::string bytes;
        Outcome outcome;
    };
    // Handles run from 0 to 3, so 4 is the first one outside. A size of 0 would keep the walk on
    // the same record for ever, and 22 is no multiple of four. Contents that contradict themselves
    // are Damaged, while a bitmap too large to hold is OutOfMemory. That holds even for the
    // uncompressed EMF+ bitmap with just 64 bytes of pixels: its claimed size decides.
    const Case cases[] = {
        {"a record past the end", WithWord(emf, first + 4, 0x1000), Outcome::Damaged},
        {"a record of no size", WithWord(emf, first + 4, 0), Outcome::Damaged},
        {"a record of odd size", WithWord(emf, first + 4, 22), Outcome::Damaged},
        {"cut in a record", emf.substr(0, first + 4), Outcome::Damaged},
        {"no header record first", WithWord(emf, 0, 2), Outcome::Damaged},
        {"an object outside the handle table", Emf({EmfRecord(37, Words({4}))}), Outcome::Damaged},
        {"a brush made outside the handle table", Emf({EmfRecord(39, Words({9, 0, 0, 0}))}),
         Outcome::Damaged},
        // Only a selection may name one of the platform's own objects.
        {"a pen made as a stock object", Emf({EmfRecord(38, Words({0x89000001, 0, 1, 1, 0}))}),
         Outcome::Damaged},
        {"a stock object deleted", Emf({EmfRecord(40, Words({0x80000000}))}), Outcome::Damaged},
        {"a polyline of more points than it holds",
         Emf({EmfRecord(4, Words({0, 0, 0, 0, 0x40000000, 0, 0}))}), Outcome::Damaged},
        {"polygons counting more points than given",
         Emf({EmfRecord(7, Words({0, 0, 0, 0, 1, 1, 5, 0, 0}))}), Outcome::Damaged},
        {"text running past its record",
         Emf({EmfRecord(84, Words({0, 0, 0, 0, 1, 0, 0, 0, 0, 1000, 76, 0, 0, 0, 0, 0, 0}))}),
         Outcome::Damaged},
        {"a bitmap without its bits", Emf({StretchDiBits(1000, 1000, 24, 0, 64)}),
         Outcome::Damaged},
        {"a bitmap of no width", Emf({StretchDiBits(0, 10, 24, 0, 64)}), Outcome::Damaged},
        {"a run-length bitmap of 65535 squared", Emf({StretchDiBits(65535, 65535, 8, 1, 64)}),
         Outcome::OutOfMemory},
        {"an EMF+ record past its comment",
         Emf({EmfPlusComment(WithWord(EmfPlusRecord(0x400A, 0, Words({0})), 4, 400))}),
         Outcome::Damaged},
        {"an EMF+ bitmap of 16384 squared",
         Emf({EmfPlusComment(EmfPlusImage(16384, 16384, std::string(64, '\0'), false))}),
         Outcome::OutOfMemory},
        {"an EMF+ bitmap holding a PNG of 16384 squared",
         Emf({EmfPlusComment(EmfPlusImage(16, 16, Png(16384, 16384)))}), Outcome::OutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Verdict> refused = RecordsOf(c.bytes);
        // Stops the test here when nothing was refused, since the next line reads through the
        // optional.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->What(), c.outcome);
    }
    struct WmfCase {
        const char* what;
        std::string bytes;
    };
    // PlaceableWmf declares one object, so index 1 is already outside. The first file ends at byte
    // 46, right behind the record's 6-byte head, though the record claims 5 words, 10 bytes. The
    // bitmap's parameters end with its 40-byte header, while 1000 x 1000 pixels of 24 bits need
    // 3,000,000 bytes.
    const WmfCase wmfCases[] = {
        {"a record past the end", PlaceableWmf({WmfRecord(0x041B, {0, 0})}).substr(0, 46)},
        {"a record of no size", PlaceableWmf({std::string("\0\0\0\0\x1B\x04", 6)})},
        {"an object outside the table", PlaceableWmf({WmfRecord(0x012D, {1})})},
        {"a polygon of more points than it holds",
         PlaceableWmf({WmfRecord(0x0324, {60000, 0, 0})})},
        {"a bitmap without its bits",
         PlaceableWmf(
             {WmfRecord(0x0F43, {0x20, 0xCC, 0,  0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 1000, 0, 1000,
                                 0,    1,    24, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,    0})})},
    };
    for (const WmfCase& c : wmfCases) {
        SCOPED_TRACE(c.what);
        const std::optional<Verdict> refused = RecordsOf(c.bytes, MetafileKind::PlaceableWmf);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->What(), Outcome::Damaged);
    }
}

TEST(MetafileRecords, WorkIsBounded) {
    // A page's worth of moves of the pen passes; as much work in ellipses
    // and one record more does not.
    const std::string move = EmfRecord(27, Words({0, 0}));
    EXPECT_FALSE(RecordsOf(Emf(std::vector<std::string>(100000, move))));
    const std::string ellipse = EmfRecord(42, Words({0, 0, 10, 10}));
    // The size given is that of the record's body without its 8-byte head: four words, 16 bytes.
    const std::uint64_t each = MetafileRecordWork(42, 16);
    // The division rounds down, so these ellipses together weigh at most kMaxMetafileWork, and
    // what is left over is less than one ellipse. The four added below must therefore go past the
    // bound.
    const std::vector<std::string> ellipses(kMaxMetafileWork / each, ellipse);
    EXPECT_FALSE(RecordsOf(Emf(ellipses)));
    std::vector<std::string> more = ellipses;
    more.insert(more.end(), 4, ellipse);
    const std::optional<Verdict> refused = RecordsOf(Emf(more));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->What(), Outcome::Damaged);
    // Text and curves weigh more than a move, each by its size.
    EXPECT_GT(MetafileRecordWork(84, 136), 20 * MetafileRecordWork(27, 8));
    EXPECT_GT(MetafileRecordWork(42, 16), 20 * MetafileRecordWork(27, 8));
    // The same record type at two sizes, then two EMF+ types at one size: work depends on both.
    EXPECT_GT(MetafileRecordWork(4, 80000), MetafileRecordWork(4, 80));
    EXPECT_GT(MetafileRecordWork(0x401C, 200), MetafileRecordWork(0x4008, 200));
}

// An icon directory of the given entries (each a picture's first bytes),
// the pictures behind it.
std::string Icon(const std::vector<std::string>& pictures, std::uint32_t type = 1) {
    std::string out;
    Put(out, 0, 2);
    Put(out, type, 2);
    Put(out, static_cast<std::uint32_t>(pictures.size()), 2);
    // Pictures start behind the 6-byte head and 16 bytes for each entry: at 22 for one picture, at
    // 38 for two.
    std::uint32_t at = static_cast<std::uint32_t>(6 + 16 * pictures.size());
    for (const std::string& p : pictures) {
        // The entry says 32 x 32 whatever picture it stands for, so a claim of another size can
        // only come from the picture's own header.
        out += std::string("\x20\x20\0\0\1\0\x20\0", 8);
        Put(out, static_cast<std::uint32_t>(p.size()), 4);
        Put(out, at, 4);
        at += static_cast<std::uint32_t>(p.size());
    }
    for (const std::string& p : pictures) out += p;
    return out;
}

std::string IconBitmap(std::int32_t width, std::int32_t height) {
    // An icon's bitmap header counts the rows of the colors and of the mask together, hence the
    // doubled height: 32 rows are stored as 64 and must be claimed as 32. The 64 bytes behind the
    // header are far fewer than the pixels need, as only the claim is read.
    std::string out =
        Words({40, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height * 2)});
    Put(out, 1, 2);
    Put(out, 32, 2);
    return out + Words({0, 0, 0, 0, 0, 0}) + std::string(64, '\0');
}

TEST(IconClaim, IsTheLargestPictureItsHeadersClaim) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t width, height;
    };
    const Case cases[] = {
        {"one bitmap", Icon({IconBitmap(32, 32)}), 32, 32},
        {"a PNG behind a bitmap", Icon({IconBitmap(16, 16), Png(16384, 16384)}), 16384, 16384},
        {"a cursor", Icon({IconBitmap(48, 24)}, 2), 48, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource file(Bytes(c.bytes), c.bytes.size());
        EXPECT_TRUE(IsIconFile(Bytes(c.bytes), c.bytes.size()));
        const std::optional<PixelSize> claim = ReadIconClaim(file);
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->width, c.width);
        EXPECT_EQ(claim->height, c.height);
    }
}

TEST(IconClaim, RefusesADamagedDirectory) {
    const std::string icon = Icon({IconBitmap(32, 32)});
    // With one picture the entry spans bytes 6 to 21: cutting at 14 leaves half of it, and 18 is
    // where the picture's offset stands. Taking 8 bytes off the end leaves 96 of the 104 that the
    // entry promises.
    const std::string cases[] = {
        Icon({}),                         // no pictures
        icon.substr(0, 14),               // the directory cut short
        icon.substr(0, icon.size() - 8),  // the picture cut short
        WithWord(icon, 18, 0x7FFFFFF0),   // a picture far outside the file
        Icon({std::string(64, 'x')}),     // neither a bitmap nor a PNG
        Icon({IconBitmap(0, 32)}),        // of no width
    };
    for (const std::string& bytes : cases) {
        // The cases have no names, so a failure shows the index. This needs bytes to be a
        // reference into the array, not a copy.
        SCOPED_TRACE(&bytes - cases);
        MemoryByteSource file(Bytes(bytes), bytes.size());
        EXPECT_FALSE(ReadIconClaim(file));
    }
}

TEST(Admission, WeighsMetafilesAndIcons) {
    const auto admit = [](const std::string& bytes) {
        // The source points into bytes without owning it here, so bytes must stay alive while the
        // file is probed.
        FileHead file(std::make_unique<MemoryByteSource>(Bytes(bytes), bytes.size()));
        return Admit(ProbeFile(file), true);
    };
    const auto refusal = [&](const std::string& bytes) -> std::optional<Verdict> {
        const auto admitted = admit(bytes);
        // An empty result means the file was admitted, so comparing with a Verdict fails for an
        // admitted file too.
        if (const Verdict* refused = std::get_if<Verdict>(&admitted)) return *refused;
        return std::nullopt;
    };
    // Made into Verdicts first so that they can be compared with the optional that refusal
    // returns.
    const Verdict damaged = Outcome::Damaged;
    const Verdict outOfMemory = Outcome::OutOfMemory;
    const auto emf = admit(Emf({}));
    ASSERT_TRUE(std::holds_alternative<Admission>(emf));
    EXPECT_EQ(std::get<Admission>(emf).rows, RowSourceKind::Metafile);
    ASSERT_TRUE(std::get<Admission>(emf).probe.metafile);
    const auto wmf = admit(PlaceableWmf({}));
    ASSERT_TRUE(std::holds_alternative<Admission>(wmf));
    EXPECT_EQ(std::get<Admission>(wmf).rows, RowSourceKind::Metafile);
    EmfHeader empty;
    empty.frame[2] = 0;
    EXPECT_EQ(refusal(Emf({}, empty)), damaged);
    EXPECT_EQ(refusal(PlaceableWmf({}).substr(22)), damaged);  // a plain WMF
    // The comment record is well formed and the header's counts match, so nothing but the length
    // can cause the refusal. The body alone is 4 bytes beyond kMaxMetafileBytes.
    std::string huge = Emf({EmfRecord(70, Words({0}) + std::string(kMaxMetafileBytes, '\0'))});
    EXPECT_EQ(refusal(huge), outOfMemory);
    // A WMF grows as it is turned into an EMF: its bound is lower.
    EXPECT_EQ(refusal(PlaceableWmf({}) + std::string(kMaxWmfBytes, '\0')), outOfMemory);

    const auto icon = admit(Icon({IconBitmap(32, 32)}));
    ASSERT_TRUE(std::holds_alternative<Admission>(icon));
    EXPECT_EQ(std::get<Admission>(icon).rows, RowSourceKind::Platform);
    EXPECT_EQ(refusal(Icon({Png(8192, 8192)})), std::nullopt);  // 2^26 pixels: the most
    // One row more is 67,117,056 pixels, 8192 above 2^26.
    EXPECT_EQ(refusal(Icon({Png(8192, 8193)})), outOfMemory);
    // The small picture in front does not help: the largest claim decides, not the first.
    EXPECT_EQ(refusal(Icon({IconBitmap(16, 16), Png(16384, 16384)})), outOfMemory);
    EXPECT_EQ(refusal(Icon({})), damaged);
}

}  // namespace
