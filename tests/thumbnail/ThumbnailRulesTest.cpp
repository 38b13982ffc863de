// The thumbnail job's pure rules: where it reads and writes, the size
// setting, where the picture goes on the canvas.

#include <gtest/gtest.h>

#include "tests/support/FakeCodePage.h"
#include "thumbnail/ThumbnailRules.h"

namespace {

const FakeDoubleByteCodePage kDbcs;
const std::string kHyou = kSjisHyou;  // second byte 0x5C
const std::string kSo = kSjisSo;      // second byte 0x5C

TEST(SourcePath, JoinsAndCollapsesDoubledSeparators) {
    struct Case {
        std::string folder, file, path;
    };
    const Case cases[] = {
        {"C:\\Out", "page.tif", "C:\\Out\\page.tif"},
        {"C:\\out\\", "page.tif", "C:\\out\\page.tif"},
        {"\\\\server\\share", "p.tif", "\\server\\share\\p.tif"},
        {"C:\\out\\\\", "p.tif", "C:\\out\\\\p.tif"},  // three in a row become two
        {"", "page.tif", "\\page.tif"},
        {"C:\\Out", "", "C:\\Out\\"},
        {"C:\\" + kHyou, "p.tif", "C:\\" + kHyou + "\\p.tif"},  // 0x5C trail then "\" stays
        {"C:\\" + kSo + "\\", kHyou + ".tif", "C:\\" + kSo + "\\" + kHyou + ".tif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourcePath(kDbcs, c.folder, c.file), c.path) << c.folder << " + " << c.file;
    }
}

TEST(ThumbnailFolder, LosesEveryTrailingBackslashButNoTrailByte) {
    EXPECT_EQ(ThumbnailFolder(kDbcs, "C:\\Thumbs\\\\"), "C:\\Thumbs");
    EXPECT_EQ(ThumbnailFolder(kDbcs, "C:\\Thumbs"), "C:\\Thumbs");
    EXPECT_EQ(ThumbnailFolder(kDbcs, "\\\\\\"), "");
    EXPECT_EQ(ThumbnailFolder(kDbcs, ""), "");
    EXPECT_EQ(ThumbnailFolder(kDbcs, "C:\\" + kHyou), "C:\\" + kHyou);
    EXPECT_EQ(ThumbnailFolder(kDbcs, "C:\\" + kHyou + "\\"), "C:\\" + kHyou);
    // A lone lead byte at the end would join the "\" behind it: no folder.
    for (const char* lead : {"\x81", "\x95"}) {
        EXPECT_EQ(ThumbnailFolder(kDbcs, std::string("C:\\Thumbs") + lead), "");
        EXPECT_EQ(ThumbnailFolder(kDbcs, std::string("C:\\Thumbs") + lead + "\\\\"),
                  std::string("C:\\Thumbs") + lead + "\\");
    }
    EXPECT_EQ(ThumbnailFolder(FakeSingleByteCodePage(), "C:\\Thumbs\x81"), "C:\\Thumbs\x81");
}

TEST(ThumbnailPath, NamedAfterTheLastComponentWithJpg) {
    struct Case {
        std::string folder, file, path;
    };
    const Case cases[] = {
        {"C:\\Thumbs", "page.tif", "C:\\Thumbs\\page.jpg"},
        {"C:\\Thumbs", "page.2024.tif", "C:\\Thumbs\\page.2024.jpg"},
        {"C:\\Thumbs", "REPORT.TIF", "C:\\Thumbs\\REPORT.jpg"},
        {"C:\\Thumbs", "page", "C:\\Thumbs\\page.jpg"},
        {"C:\\Thumbs", "page.", "C:\\Thumbs\\page.jpg"},
        {"C:\\Thumbs", ".profile", "C:\\Thumbs\\.profile.jpg"},  // a leading "." is no extension
        // The folder's own dots are never taken for the name's extension.
        {"C:\\My.Thumbs", "page", "C:\\My.Thumbs\\page.jpg"},
        // Only the last component reaches the folder, whatever came before it.
        {"C:\\Thumbs", "..\\..\\Windows\\win.ini", "C:\\Thumbs\\win.jpg"},
        {"C:\\Thumbs", "sub/dir.x/page", "C:\\Thumbs\\page.jpg"},
        {"C:\\Thumbs", "a\\b/c.tif", "C:\\Thumbs\\c.jpg"},
        {"C:\\Thumbs", "a.b\\page", "C:\\Thumbs\\page.jpg"},
        // 0x5C as a trail byte is no separator; the whole name stays.
        {"C:\\Thumbs", kHyou + ".tif", "C:\\Thumbs\\" + kHyou + ".jpg"},
        {"C:\\Thumbs", "x" + kSo + "page.tif", "C:\\Thumbs\\x" + kSo + "page.jpg"},
        {"C:\\" + kHyou, kSo, "C:\\" + kHyou + "\\" + kSo + ".jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailPath(kDbcs, c.folder, c.file), c.path) << c.folder << " + " << c.file;
    }
}

TEST(ThumbnailPath, NoNameNoPath) {
    EXPECT_EQ(ThumbnailPath(kDbcs, "C:\\Thumbs", ""), std::nullopt);
    EXPECT_EQ(ThumbnailPath(kDbcs, "C:\\Thumbs", "sub\\"), std::nullopt);
    EXPECT_EQ(ThumbnailPath(kDbcs, "C:\\Thumbs", "sub/"), std::nullopt);
}

TEST(ThumbnailSize, ReadsTheFormattedInputPattern) {
    struct Case {
        const char* text;
        int width, height;
    };
    const Case accepted[] = {
        {"80x80", 80, 80},     {"60x120", 60, 120}, {"80x 80", 80, 80},   {"+80x+80", 80, 80},
        {"080x080", 80, 80},   {"80x80px", 80, 80}, {" 80x80", 80, 80},   {"1x1", 1, 1},
        {"120x120", 120, 120}, {"\t7x\n9", 7, 9},   {"80x80x90", 80, 80},
    };
    for (const Case& c : accepted) {
        const std::optional<ThumbnailSize> size = ParseThumbnailSize(c.text);
        ASSERT_TRUE(size.has_value()) << c.text;
        EXPECT_EQ(size->width, c.width) << c.text;
        EXPECT_EQ(size->height, c.height) << c.text;
    }
    const char* refused[] = {
        "120x121",
        "121x120",
        "0x60",
        "60x0",
        "-80x80",
        "80x-80",
        "80X80",
        "80 x 80",
        "80",
        "80x",
        "x80",
        "",
        "+x80",
        "80x+",
        "- 80x80",
        "0x0",
        "abc",
        // Beyond a 32-bit int: refused, not wrapped round to 80.
        "4294967376x80",
        "80x4294967376",
        "2147483648x80",
        "99999999999999999999999x80",
    };
    for (const char* text : refused) EXPECT_EQ(ParseThumbnailSize(text), std::nullopt) << text;
}

// One table from the page's verdict to the run's exit code.
TEST(ExitCodeOf, EachVerdictItsCode) {
    struct Case {
        Verdict verdict;
        std::uint32_t code;
    };
    const Case cases[] = {
        {Outcome::Drawn, 0},
        {Outcome::Damaged, 0x80000001},
        {Outcome::OverTime, 0x80000001},
        {Outcome::OutOfMemory, 0x80000008},
        {Verdict::System(2), 0x80000002},     // no such file
        {Verdict::System(0x7B), 0x8000007B},  // a device's name
        {Verdict::System(8), 0x80000008},     // the system's own out of memory
        {Verdict::System(0), 0x80000001},     // a failure that left no code
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitCodeOf(c.verdict), c.code) << std::hex << c.code;
    }
}

}  // namespace
