/*
 * Checks the ansi text functions with a double-byte and a single-byte code page, each passed in as
 * an argument. The recurring case is a two-byte character whose second byte has the value of a
 * separator or quote: the double-byte page must pass over it, while the single-byte page takes the
 * same byte for a character of its own.
 */
#include "windows/AnsiText.h"

#include <gtest/gtest.h>

#include "tests/support/FakeCodePage.h"

namespace {

const FakeDoubleByteCodePage kDbcs;
const FakeSingleByteCodePage kSbcs;
const std::string kHyou = kSjisHyou;

TEST(AnsiText, TrailByteIsNeverASeparator) {
    const std::string text = "a" + kHyou + "b";
    EXPECT_EQ(ansi::FindChar(kDbcs, text, '\\'), ansi::npos);
    // The bytes are a, lead, 0x5C, b: read one byte at a time, the trail byte at index 2 is a
    // plain backslash.
    EXPECT_EQ(ansi::FindChar(kSbcs, text, '\\'), 2u);
    EXPECT_EQ(ansi::FindLastChar(kDbcs, "x\\" + kHyou, '\\'), 1u);
    const std::string bar = std::string("a") + kSjisWithBar + "|b";
    EXPECT_EQ(ansi::Split(kDbcs, bar, '|'),
              (std::vector<std::string>{"a" + std::string(kSjisWithBar), "b"}));
    const std::string quote = "\x81\x22";  // lead byte then 0x22, one character
    // Only the two free-standing quotes go; the 0x22 behind 0x81 is half a character and stays.
    EXPECT_EQ(ansi::RemoveChar(kDbcs, quote + "\"x\"", '"'), quote + "x");
}

TEST(AnsiText, SplitKeepsEmptyPieces) {
    EXPECT_EQ(ansi::Split(kSbcs, "", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(ansi::Split(kSbcs, "a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(AnsiText, TrimTrailingTakesTheWholeRun) {
    EXPECT_EQ(ansi::TrimTrailing(kDbcs, "C:\\Thumbs\\\\", '\\'), "C:\\Thumbs");
    EXPECT_EQ(ansi::TrimTrailing(kDbcs, "\\\\\\", '\\'), "");
    EXPECT_EQ(ansi::TrimTrailing(kDbcs, "a\\b", '\\'), "a\\b");
    EXPECT_EQ(ansi::TrimTrailing(kDbcs, "C:\\" + kHyou, '\\'), "C:\\" + kHyou);
    EXPECT_EQ(ansi::TrimTrailing(kDbcs, "C:\\" + kHyou + "\\\\", '\\'), "C:\\" + kHyou);
}

TEST(AnsiText, LoneLeadByteOnlyAtTheVeryEnd) {
    EXPECT_TRUE(ansi::EndsInLoneLeadByte(kDbcs, "C:\\a\x81"));
    EXPECT_TRUE(ansi::EndsInLoneLeadByte(kDbcs, "\x95\x95\x95"));  // a character, then alone
    EXPECT_FALSE(ansi::EndsInLoneLeadByte(kDbcs, "\x95\x95"));
    EXPECT_FALSE(ansi::EndsInLoneLeadByte(kDbcs, "C:\\" + kHyou));
    EXPECT_FALSE(ansi::EndsInLoneLeadByte(kDbcs, ""));
    EXPECT_FALSE(ansi::EndsInLoneLeadByte(kSbcs, "C:\\a\x81"));
}

TEST(AnsiText, CollapseDoubledPairsFromTheLeft) {
    struct Case {
        std::string in, out;
    };
    // Each pair gives one separator and the scan goes on behind it, without collapsing its own
    // output again: three in a row leave two, and so do four.
    const Case cases[] = {
        {"C:\\out\\\\page.tif", "C:\\out\\page.tif"},
        {"\\\\server\\share", "\\server\\share"},
        {"a\\\\\\b", "a\\\\b"},
        {"a\\\\\\\\b", "a\\\\b"},
        {"\\", "\\"},
        {"C:\\" + kHyou + "\\page", "C:\\" + kHyou + "\\page"},  // 0x5C trail then "\" stays
    };
    for (const Case& c : cases) EXPECT_EQ(ansi::CollapseDoubled(kDbcs, c.in, '\\'), c.out) << c.in;
}

TEST(AnsiText, CutNeverSplitsACharacter) {
    EXPECT_EQ(ansi::CutToBytes(kDbcs, "abc", 2), "ab");
    // The two-byte character takes bytes 1 and 2, so a cut at 2 would keep its lead byte alone;
    // the whole character is dropped instead.
    EXPECT_EQ(ansi::CutToBytes(kDbcs, "a" + kHyou, 2), "a");
    EXPECT_EQ(ansi::CutToBytes(kDbcs, "a" + kHyou, 3), "a" + kHyou);
    EXPECT_EQ(ansi::CutToBytes(kDbcs, std::string(300, 'x'), 255).size(), 255u);
}

TEST(AnsiText, UpperCaseFallsBackToAsciiLetters) {
    EXPECT_EQ(ansi::ToUpper(kDbcs, "/name=" + kHyou), "/NAME=" + kHyou);
    // A lone lead byte at the end cannot be converted by the code page.
    EXPECT_EQ(ansi::ToUpper(kDbcs, "/config\x95"), "/CONFIG\x95");
    // A lead byte at the end is a character of its own and reads nothing behind it.
    EXPECT_EQ(ansi::CharLength(kDbcs, "\x95", 0), 1u);
}

}  // namespace
