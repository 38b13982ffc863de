// The whole run under code page 932, with names holding characters whose
// second byte is 0x5C, the byte of "\": nothing may be collapsed, trimmed or
// split in the middle of such a character.

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"
#include "tests/support/ShiftJis.h"

namespace {

const std::string kHyou = kSjisHyou;
const std::string kSo = kSjisSo;

TEST(CodePage932, TrailBytesOfNamesStayWhole) {
    ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8";
    ThumbnailJobFixture folders;
    // Both folders end in a character whose trail byte is "\".
    const std::string out = folders / ("out" + kHyou);
    const std::string thumbs = folders / ("thumbs" + kSo);
    const std::string name = kSo + "x" + kHyou;
    ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    ASSERT_TRUE(EncodePng(Picture(40, 30, kBlue), out + "\\" + name + ".png"));

    // The setting's one real trailing "\" goes, the trail byte before it stays;
    // the output folder's doubled separator is collapsed, its trail byte not.
    WriteSettings(thumbs + "\\", "80x80");
    for (const std::string& folder : {out, out + "\\"}) {
        SCOPED_TRACE(folder);
        const ProcessResult result = RunThumbnailJob(folder, name + ".png");
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(ListTree(thumbs), std::vector<std::string>{name + ".jpg"});
        EXPECT_EQ(ReadPicture(thumbs + "\\" + name + ".jpg").width, 80);
        EXPECT_EQ(ListTree(out), std::vector<std::string>{name + ".png"});
        DeleteTree(thumbs);
    }
    // A name that ends in such a character and has no extension.
    ASSERT_TRUE(EncodePng(Picture(40, 30, kBlue), out + "\\" + kHyou));
    EXPECT_EQ(RunThumbnailJob(out, kHyou).exitCode, 0u);
    EXPECT_EQ(ListTree(thumbs), std::vector<std::string>{kHyou + ".jpg"});
}

// A Folder value ending in a lone lead byte: the "\" put behind it would
// become its trail byte, and the thumbnail would land beside the folder.
// Stored as text, the registry turns the lone byte into a character of its
// own; stored as raw bytes, it reaches the program as it is.
TEST(CodePage932, FolderEndingInALoneLeadByteGetsNoThumbnailBesideIt) {
    ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8";
    ThumbnailJobFixture folders;
    ASSERT_TRUE(EncodePng(Picture(40, 30, kBlue), folders.Out() + "\\page.png"));
    for (const DWORD type : {REG_SZ, REG_BINARY}) {
        for (const char* lead : {"\x81", "\x95"}) {
            SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(*lead)));
            SCOPED_TRACE(type);
            DeleteSettings();
            WriteRawSetting("Folder", type, folders / (std::string("thumbs") + lead) + '\0');
            WriteRawSetting("Size", REG_SZ, std::string("80x80\0", 6));
            const ProcessResult result = RunThumbnailJob(folders.Out(), "page.png");
            ASSERT_TRUE(result.finished);
            EXPECT_EQ(result.exitCode, 0u);
            // Inside a folder of that name, or nowhere.
            std::vector<std::string> entries = ListTree(folders.Root());
            if (entries.size() == 4) {
                EXPECT_EQ(entries[3], entries[2] + "\\page.jpg");
                EXPECT_EQ(entries[2].rfind("thumbs", 0), 0u);
                DeleteTree(folders / entries[2]);
                entries.resize(2);
            }
            EXPECT_EQ(entries, (std::vector<std::string>{"out", "out\\page.png"}));
        }
    }
}

}  // namespace
