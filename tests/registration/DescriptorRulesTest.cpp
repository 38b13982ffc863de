/*
 * Checks how a descriptor's path and text are built and which plugin names are accepted, on
 * strings alone, without running the program or touching a file. The path and name rules take the
 * code page as an argument, so the tests can hand the same bytes to a double-byte and a
 * single-byte fake, whatever the system uses. A byte 0x5C is then half a character in one and a
 * backslash in the other.
 */
#include <gtest/gtest.h>

#include "registration/DescriptorRules.h"
#include "tests/support/FakeCodePage.h"

namespace {

const FakeDoubleByteCodePage kDbcs;
const FakeSingleByteCodePage kSbcs;
const std::string kHyou = kSjisHyou;
const std::string kSo = kSjisSo;

TEST(DescriptorPath, FolderLosesEveryTrailingBackslash) {
    struct Case {
        std::string folder;
        std::optional<std::string> path;
    };
    // No path comes back when nothing but backslashes was given. In the last case 0x95 takes the
    // single backslash as its second byte, so there is no separator to strip and one is added,
    // which leaves two backslashes in a row.
    const Case cases[] = {
        {"C:\\Printers\\P1", "C:\\Printers\\P1\\Plugins\\Thumbs.ini"},
        {"C:\\Printers\\P1\\", "C:\\Printers\\P1\\Plugins\\Thumbs.ini"},
        {"C:\\Printers\\P1\\\\\\", "C:\\Printers\\P1\\Plugins\\Thumbs.ini"},
        {"\\\\server\\share\\", "\\\\server\\share\\Plugins\\Thumbs.ini"},
        {"C:\\", "C:\\Plugins\\Thumbs.ini"},
        {"C:\\" + kHyou, "C:\\" + kHyou + "\\Plugins\\Thumbs.ini"},
        {"C:\\" + kSo + "\\\\", "C:\\" + kSo + "\\Plugins\\Thumbs.ini"},
        {kHyou, kHyou + "\\Plugins\\Thumbs.ini"},
        {"", std::nullopt},
        {"\\", std::nullopt},
        {"\\\\\\\\", std::nullopt},
        // A lone lead byte at the end would take the "\" before Plugins.
        {"C:\\P\x81", std::nullopt},
        {"C:\\P\x95\\", "C:\\P\x95\\\\Plugins\\Thumbs.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(BuildDescriptorPath(kDbcs, c.folder, "Thumbs"), c.path);
    }
    // In a single-byte code page the same bytes end in a backslash.
    EXPECT_EQ(BuildDescriptorPath(kSbcs, "C:\\" + kHyou, "T"), "C:\\\x95\\Plugins\\T.ini");
}

// A dot in the name does not count as an extension: ".ini" is added after ".Plugin" and does not
// replace it.
TEST(DescriptorPath, NameIsTakenAsTyped) {
    EXPECT_EQ(BuildDescriptorPath(kSbcs, "D:\\P", "My Thumbs.Plugin"),
              "D:\\P\\Plugins\\My Thumbs.Plugin.ini");
    EXPECT_EQ(BuildDescriptorPath(kDbcs, "D:\\P", kHyou), "D:\\P\\Plugins\\" + kHyou + ".ini");
}

// Every line ends in CR LF, the last one too, and the path is written without quotes even where it
// has spaces.
TEST(DescriptorText, SixLinesWithTheExecutableUnquoted) {
    EXPECT_EQ(BuildDescriptorText("C:\\Program Files\\Thumb Rix\\Thumbrix.exe"),
              "[Params]\r\n"
              "Description=Korvalis Plugin SDK Sample EXE\r\n"
              "Type=exe\r\n"
              "Path=C:\\Program Files\\Thumb Rix\\Thumbrix.exe\r\n"
              "Extensions=*\r\n"
              "HasUI=yes\r\n");
    EXPECT_EQ(BuildDescriptorText(""),
              "[Params]\r\nDescription=Korvalis Plugin SDK Sample EXE\r\nType=exe\r\nPath=\r\n"
              "Extensions=*\r\nHasUI=yes\r\n");
}

TEST(PluginName, OnlyPlainFileNamesPass) {
    const std::string accepted[] = {
        "Thumbs", "My Thumbs", "a.b.c", "...", ".x", "x.", "%1", "\x7F", "\xE9t\xE9", "a'b;c,d=e",
    };
    for (const std::string& name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsPlainFileName(kSbcs, name));
    }
    // The explicit length 3 keeps the zero and the "b" behind it in the string. These names are
    // refused under both code pages.
    const std::string refused[] = {
        ".",
        "..",
        "a\\b",
        "..\\x",
        "a/b",
        "C:x",
        "a*",
        "a?",
        "a\"b",
        "a<b",
        "a>b",
        "a|b",
        std::string("a\0b", 3),
        "a\tb",
        "\x1F",
        "x\\",
        "\\",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsPlainFileName(kSbcs, name));
        EXPECT_FALSE(IsPlainFileName(kDbcs, name));
    }
}

TEST(PluginName, DoubleByteCharactersAreNeverSigns) {
    EXPECT_TRUE(IsPlainFileName(kDbcs, kHyou));
    EXPECT_TRUE(IsPlainFileName(kDbcs, "a" + kSo + "b"));
    EXPECT_TRUE(IsPlainFileName(kDbcs, kSjisWithBar));
    EXPECT_FALSE(IsPlainFileName(kSbcs, kHyou));
    EXPECT_FALSE(IsPlainFileName(kSbcs, kSjisWithBar));
    // The first 0x5C belongs to the character; the second stands by itself and is a real
    // backslash.
    EXPECT_FALSE(IsPlainFileName(kDbcs, kHyou + "\\"));
    // A lead byte at the very end stands alone.
    EXPECT_TRUE(IsPlainFileName(kDbcs, "a\x95"));
}

}  // namespace
