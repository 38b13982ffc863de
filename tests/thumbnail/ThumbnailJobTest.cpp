// The real program, started as the host starts it after a print job, with
// settings in the registry and pictures made by the test.

#include <gtest/gtest.h>

#include "TestPictures.h"
#include "windows/Win32Handles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"

namespace {

// Red left half, blue right half: where each lands shows the fit.
Picture Halves(int width, int height) {
    return Picture(width, height, [width](int x, int) { return x < width / 2 ? kRed : kBlue; });
}

class Job : public ::testing::Test, public ThumbnailJobFixture {};

void ExpectFinishedWith(const ProcessResult& result, DWORD code) {
    ASSERT_TRUE(result.started);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, code) << std::hex << result.exitCode;
}

TEST_F(Job, WritesAJfifOfTheChosenSizeWithThePictureFittedOnWhite) {
    struct Case {
        int sw, sh;
        const char* size;
        int width, height;
        RECT fit;
    };
    const Case cases[] = {
        {400, 300, "120x120", 120, 120, {0, 15, 120, 105}},
        {300, 400, "80x80", 80, 80, {10, 0, 70, 80}},
        {300, 400, "+60x+120", 60, 120, {0, 20, 60, 100}},
        // Canvases that are not square: neither stretched nor cut off.
        {500, 500, "120x60", 120, 60, {30, 0, 90, 60}},
        {400, 300, "120x40", 120, 40, {33, 0, 87, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(EncodePng(Halves(c.sw, c.sh), Out() + "\\page.png"));
        WriteSettings(Thumbs(), c.size);
        ExpectFinishedWith(RunThumbnailJob(Out(), "page.png|page2.png"), 0);

        const std::string thumbnail = Thumbs() + "\\page.jpg";
        EXPECT_EQ(ReadFileBytes(thumbnail).substr(0, 11),
                  std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 11));
        std::int32_t format = 0;
        const Picture jpeg = ReadPicture(thumbnail, &format);
        ASSERT_EQ(jpeg.width, c.width);
        ASSERT_EQ(jpeg.height, c.height);
        EXPECT_EQ(format, 0x21808);  // 24-bit RGB
        // JPEG rings at edges: look a few pixels away from them, and only tell
        // white from red or blue.
        const RECT& f = c.fit;
        const int midY = (f.top + f.bottom) / 2, quarterX = f.left + (f.right - f.left) / 4;
        if (f.left > 0) {
            EXPECT_TRUE(Near(jpeg.At(f.left - 3, midY), kWhite, 48));
            EXPECT_TRUE(Near(jpeg.At(f.right + 2, midY), kWhite, 48));
        }
        if (f.top > 0) {
            EXPECT_TRUE(Near(jpeg.At(quarterX, f.top - 3), kWhite, 48));
            EXPECT_TRUE(Near(jpeg.At(quarterX, f.bottom + 2), kWhite, 48));
        }
        EXPECT_TRUE(Near(jpeg.At(f.left + 2, f.top + 2), kRed, 60));
        EXPECT_TRUE(Near(jpeg.At(f.left + 2, f.bottom - 3), kRed, 60));
        EXPECT_TRUE(Near(jpeg.At(f.right - 3, f.top + 2), kBlue, 60));
        EXPECT_TRUE(Near(jpeg.At(f.right - 3, f.bottom - 3), kBlue, 60));

        EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
        EXPECT_EQ(ListTree(Out()), std::vector<std::string>{"page.png"});
        DeleteTree(Thumbs());
    }
}

TEST_F(Job, RefusedOrMissingSizeLeavesOnlyTheFolder) {
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\page.png"));
    const std::optional<std::string> sizes[] = {"80X80", "0x60", "121x120", "80 x 80", "", {}};
    for (const std::optional<std::string>& size : sizes) {
        SCOPED_TRACE(size.value_or("(absent)"));
        WriteSettings(Thumbs() + "\\\\", size);
        ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
        EXPECT_TRUE(FolderExists(Thumbs()));
        EXPECT_TRUE(ListTree(Thumbs()).empty());
        RemoveDirectoryA(Thumbs().c_str());
    }
}

TEST_F(Job, NoThumbnailFolderMeansNothingIsMade) {
    // A name of our own, so that a thumbnail at the drive's root would be ours.
    const std::string name = "thumbrix-root-probe-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\" + name + ".png"));
    const std::string work = *this / "work";
    CreateDirectoryA(work.c_str(), nullptr);
    const std::optional<std::string> folders[] = {"", "\\", "\\\\\\", {}};
    for (const std::optional<std::string>& folder : folders) {
        SCOPED_TRACE(folder.value_or("(absent)"));
        WriteSettings(folder, "80x80");
        ExpectFinishedWith(RunThumbnailJob(Out(), name + ".png", work), 0);
        EXPECT_TRUE(ListTree(work).empty());
        EXPECT_EQ(ListTree(Root()),
                  (std::vector<std::string>{"out", "out\\" + name + ".png", "work"}));
        EXPECT_FALSE(FileExists(Root().substr(0, 2) + "\\" + name + ".jpg"));
    }
}

TEST_F(Job, SourceThatCannotBeLoadedEndsTheRunTouchingNothing) {
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\page.png"));
    WriteFileBytes(Out() + "\\empty.png", "");
    WriteFileBytes(Out() + "\\letter.txt", "%PDF-1.4\nnot a picture at all\n");
    CreateDirectoryA((Out() + "\\folder.png").c_str(), nullptr);
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\locked.png"));
    const UniqueFile locked(CreateFileA((Out() + "\\locked.png").c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(locked);
    struct Case {
        std::string folder, files;
        DWORD exitCode;
    };
    const Case cases[] = {
        {Out(), "missing.png", 0x80000002},           // no such file
        {*this / "nowhere", "page.png", 0x80000003},  // no such folder
        {Out(), "folder.png", 0x80000005},            // a folder
        {Out(), "", 0x80000005},                      // the output folder itself
        {Out(), "page*.png", 0x8000007B},             // a name no file can have
        {Out(), "locked.png", 0x80000020},            // in use, shared with nobody
        {Out(), "empty.png", 0x80000001},             // opens, but is no picture
        {Out(), "letter.txt|page.png", 0x80000001},   // only the first file counts
    };
    const std::vector<std::string> before = ListTree(Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Without settings: the key is not even created.
        DeleteSettings();
        ExpectFinishedWith(RunThumbnailJob(c.folder, c.files), c.exitCode);
        EXPECT_FALSE(SettingsKeyExists());
        // With settings: no folder made, an older thumbnail left alone.
        WriteSettings(Thumbs() + "\\new", "80x80");
        CreateDirectoryA(Thumbs().c_str(), nullptr);
        WriteFileBytes(Thumbs() + "\\page.jpg", "older thumbnail");
        ExpectFinishedWith(RunThumbnailJob(c.folder, c.files), c.exitCode);
        WriteSettings(Thumbs(), "80x80");
        ExpectFinishedWith(RunThumbnailJob(c.folder, c.files), c.exitCode);
        EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
        EXPECT_EQ(ReadFileBytes(Thumbs() + "\\page.jpg"), "older thumbnail");
        DeleteTree(Thumbs());
        EXPECT_EQ(ListTree(Root()), before);
    }
}

// A fast decoder reads only the rows that show: a page damaged below them
// gets its thumbnail. One damaged where it is read goes to GDI+, which
// decodes the whole page and decides the exit code, touching nothing.
TEST_F(Job, WhereAFastDecoderFailsThePlatformDecides) {
    // On a 2 x 2 canvas source rows 64 and 192 of 256 show: the last quarter
    // is never read.
    const Raster square = PatternRaster(256, 256, 3, 8);
    GifOptions gif;
    gif.palette = PatternTable(256);
    const std::vector<std::uint8_t> png = MakePng(square, {});
    const std::vector<std::uint8_t> gifFile = MakeGif(PatternRaster(256, 256, 1, 8), gif);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& file;
        std::size_t keptPercent;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"PNG cut below the rows that show", png, 95, 0},
        {"PNG cut inside them", png, 25, 0x80000001},
        {"GIF cut below the rows that show", gifFile, 95, 0},
        {"GIF cut inside them", gifFile, 25, 0x80000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(Thumbs());
        const std::vector<std::uint8_t> cut(c.file.begin(),
                                            c.file.begin() + c.file.size() * c.keptPercent / 100);
        WriteFileBytes(Out() + "\\page.png", std::string(cut.begin(), cut.end()));
        WriteSettings(Thumbs(), "2x2");
        ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), c.exitCode);
        EXPECT_EQ(FileExists(Thumbs() + "\\page.jpg"), c.exitCode == 0);
        EXPECT_EQ(FolderExists(Thumbs()), c.exitCode == 0);
    }
}

TEST_F(Job, ThumbnailStaysInsideItsFolder) {
    const std::string elsewhere = *this / "elsewhere";
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    ASSERT_TRUE(EncodePng(Halves(40, 30), elsewhere + "\\page.png"));
    WriteSettings(Thumbs(), "80x80");
    ExpectFinishedWith(RunThumbnailJob(Out(), "..\\elsewhere\\page.png"), 0);
    EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
    EXPECT_EQ(ListTree(elsewhere), std::vector<std::string>{"page.png"});

    // A name without extension in a folder with a dot: the dot is the folder's.
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\page"));
    WriteSettings(*this / "My.Thumbs", "80x80");
    ExpectFinishedWith(RunThumbnailJob(Out(), "page"), 0);
    EXPECT_EQ(ListTree(*this / "My.Thumbs"), std::vector<std::string>{"page.jpg"});
    EXPECT_FALSE(FileExists(*this / "My.jpg"));
}

TEST_F(Job, LongThumbnailFolderLeavesNoTemporaryFile) {
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\page.png"));
    // Thumbnail paths of 251 to 259 characters fit, and so must every step.
    for (const std::size_t length : {242u, 246u, 250u}) {
        SCOPED_TRACE(length);
        const std::string folder = Root() + "\\" + std::string(length - Root().size() - 1, 't');
        WriteSettings(folder, "80x80");
        ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
        EXPECT_EQ(ListTree(folder), std::vector<std::string>{"page.jpg"});
        EXPECT_EQ(ReadPicture(folder + "\\page.jpg").width, 80);
        DeleteTree(folder);
    }
    // Beyond 259 characters no thumbnail can be made, and nothing is left.
    const std::string folder = Root() + "\\" + std::string(240 - Root().size() - 1, 't');
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string name = std::string(30, 'p') + ".png";
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\" + name));
    WriteSettings(folder, "80x80");
    ExpectFinishedWith(RunThumbnailJob(Out(), name), 0);
    EXPECT_TRUE(ListTree(folder).empty());
}

TEST_F(Job, SourceIsNeverReplacedByItsOwnThumbnail) {
    ASSERT_TRUE(EncodeJpeg(Halves(400, 300), Out() + "\\x.jpg"));
    ASSERT_TRUE(EncodePng(Halves(400, 300), Out() + "\\y.png"));
    const std::string source = ReadFileBytes(Out() + "\\x.jpg");
    // The same folder however it is spelled.
    for (const std::string& folder : {Out(), Out() + "\\\\", Root() + "\\OUT", Out() + "\\.\\"}) {
        SCOPED_TRACE(folder);
        WriteSettings(folder, "80x80");
        for (const char* file : {"x.jpg", "X.JPG"}) {
            ExpectFinishedWith(RunThumbnailJob(Out(), file), 0);
            EXPECT_EQ(ReadFileBytes(Out() + "\\x.jpg"), source);
            EXPECT_EQ(ListTree(Out()), (std::vector<std::string>{"x.jpg", "y.png"}));
        }
    }
    // Another output file in the same folder does get its thumbnail.
    WriteSettings(Out(), "80x80");
    ExpectFinishedWith(RunThumbnailJob(Out(), "y.png"), 0);
    EXPECT_EQ(ListTree(Out()), (std::vector<std::string>{"x.jpg", "y.jpg", "y.png"}));
}

TEST_F(Job, OlderThumbnailIsReplacedWholeOrNotAtAll) {
    ASSERT_TRUE(EncodePng(Halves(40, 30), Out() + "\\page.png"));
    WriteSettings(Thumbs(), "80x80");
    CreateDirectoryA(Thumbs().c_str(), nullptr);
    const std::string target = Thumbs() + "\\page.jpg";

    // Writable: replaced.
    WriteFileBytes(target, "older thumbnail");
    ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
    EXPECT_EQ(ReadPicture(target).width, 80);

    // In use by someone who shares it with nobody: left as it was, and no
    // partial or temporary file remains.
    WriteFileBytes(target, "older thumbnail");
    {
        const UniqueFile inUse(CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(inUse);
        ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
        EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
    }
    EXPECT_EQ(ReadFileBytes(target), "older thumbnail");
    DeleteFileA(target.c_str());

    // Read-only: left as it was, and no new file, as Windows would refuse the
    // move (Wine run by root would not).
    WriteFileBytes(target, "older thumbnail");
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
    EXPECT_EQ(ReadFileBytes(target), "older thumbnail");
    EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(target.c_str());

    // A folder in the thumbnail's place.
    CreateDirectoryA(target.c_str(), nullptr);
    ExpectFinishedWith(RunThumbnailJob(Out(), "page.png"), 0);
    EXPECT_TRUE(FolderExists(target));
    EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{"page.jpg"});
}

}  // namespace
