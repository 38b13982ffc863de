/*
 * Runs the system's ANSI code page through the text helpers and the command-line parser. One test
 * needs code page 1252 and the CodePage932 fixture needs 932, so a single process can satisfy only
 * one group; each checks GetACP first, and a mismatch fails the test rather than skipping it.
 */
#include <windows.h>

#include "windows/Win32CodePage.h"

#include <gtest/gtest.h>

#include "app/CommandLineOptions.h"
#include "windows/AnsiText.h"
#include "tests/support/ShiftJis.h"

namespace {

CommandLineOptions ParseWithSystemCodePage(std::vector<std::string> arguments) {
    // argv borrows the c_str pointers of arguments, a by-value parameter that outlives the parse
    // call. Slot 0 takes the program's place.
    std::vector<const char*> argv{"Thumbrix.exe"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data(), SystemCodePage(),
                                   [](std::uint32_t) {});
}

TEST(CodePage, UpperCasesByTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 1252u);
    EXPECT_EQ(ansi::ToUpper(SystemCodePage(), "/name=\xE9t\xE9"), "/NAME=\xC9T\xC9");  // été
    EXPECT_FALSE(SystemCodePage().IsLeadByte(0x95));
    // The empty name between the two bars counts: a, nothing, b make three.
    EXPECT_EQ(ParseWithSystemCodePage({"/Folder=C:\\Out\"", "/Files=a||b"}).outputFiles.size(), 3u);
}

class CodePage932 : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running under the wrong code page.
    void SetUp() override { ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8"; }
};

// 表 is 0x95 0x5C and ソ is 0x83 0x5C in Shift-JIS: the trail byte is "\".
const std::string kHyou = kSjisHyou;
const std::string kSo = "\x83\x5C";

TEST_F(CodePage932, TrailBytesStayPartOfTheirCharacter) {
    const CodePage& cp = SystemCodePage();
    EXPECT_TRUE(cp.IsLeadByte(0x95));
    EXPECT_EQ(ansi::TrimTrailing(cp, "C:\\" + kHyou, '\\'), "C:\\" + kHyou);
    // The bytes 83 5C 5C hold two backslash values in a row, but the first belongs to the
    // character; a bytewise search would merge them and damage the name.
    EXPECT_EQ(ansi::CollapseDoubled(cp, "C:\\" + kSo + "\\page.tif", '\\'),
              "C:\\" + kSo + "\\page.tif");
    EXPECT_EQ(ansi::ToUpper(cp, "/folder=" + kHyou), "/FOLDER=" + kHyou);
}

TEST_F(CodePage932, ParserKeepsDoubleByteValuesWhole) {
    const CommandLineOptions options = ParseWithSystemCodePage(
        {"/folder=C:\\" + kHyou, "/FILES=" + kSo + "|" + kHyou + ".tif", "/name=x" + kSo});
    EXPECT_EQ(options.outputFolder, "C:\\" + kHyou);
    EXPECT_EQ(options.outputFiles, (std::vector<std::string>{kSo, kHyou + ".tif"}));
    EXPECT_EQ(options.pluginName, "x" + kSo);
    // A lead byte with no trail cannot be converted; the option is still found.
    EXPECT_EQ(ParseWithSystemCodePage({"/name=a\x95"}).pluginName, "a\x95");
}

}  // namespace
