// Under the Japanese ANSI code page (run with LC_ALL=ja_JP.UTF-8): the
// second byte of a double-byte character can be 0x5C "\" or 0x7C "|".

#include "tests/registration/RegistrationFixture.h"
#include "tests/support/ShiftJis.h"

namespace {

// The bytes 0x95 0x5C: looked at one byte at a time, this character ends in a backslash.
const std::string kHyou = kSjisHyou;
const std::string kSo = kSjisSo;
const std::string kMinus = kSjisWithBar;

class CodePage932 : public Registration {
protected:
    // The code page is checked before anything is set up. A fatal failure in SetUp makes gtest
    // skip the test body, so no test here runs under a code page where its bytes mean something
    // else.
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8";
        Registration::SetUp();
    }
};

// The folder ends in a character whose second byte is 0x5C. Trimming byte by byte would cut that
// character in half and look for a folder that does not exist; checking names byte by byte would
// refuse both names for a sign they do not contain.
TEST_F(CodePage932, TrailBytesAreNeitherTrimmedNorRefused) {
    const std::string printer = kHyou + kSo;
    const std::string folder = root_ / kHyou;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Plugins").c_str(), nullptr));

    for (const char* trail : {"", "\\", "\\\\\\"}) {
        for (const std::string& name : {kSo, "a" + kMinus + "b"}) {
            SCOPED_TRACE(std::string("trail ") + trail + ", name " + name);
            ResetStandIn();
            StandInAnswer answer;
            answer.folder = folder + trail;
            SetPrinterAnswer(printer, answer);

            const std::string arguments = " /NAME=" + name + " /PRINTER=" + printer;
            ExpectSilent(RunAnsweringMessages("/INSTALL" + arguments));
            EXPECT_EQ(ListTree(folder),
                      (std::vector<std::string>{"Plugins", "Plugins\\" + name + ".ini"}));
            EXPECT_EQ(ReadFileBytes(folder + "\\Plugins\\" + name + ".ini"),
                      DescriptorText(ThumbrixExePath()));

            // Remove has to arrive at the same path as install from the same folder answer, or the
            // descriptor would stay behind.
            ExpectSilent(RunAnsweringMessages("/REMOVE" + arguments));
            EXPECT_EQ(ListTree(folder), std::vector<std::string>{"Plugins"});
            const StandInUse use = ReadStandInUse();
            EXPECT_EQ(use.lastPrinter, printer);
            // One port object for the install and one for the remove, counted since the reset at
            // the top of the round.
            EXPECT_EQ(use.created, 2u);
            EXPECT_EQ(use.released, 2u);
        }
    }
}

// The printer name goes to the port object in the code page of the thread's
// locale, which "/LANG=" may change; the folder comes back in the system's.
TEST_F(CodePage932, PrinterNameIsReadInTheThreadsCodePage) {
    const std::string printer = "\x83\x76\x83\x8A\x83\x93\x83\x5E";  // プリンタ
    ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=" + printer));
    EXPECT_EQ(ReadStandInUse().lastPrinterWide, L"\u30D7\u30EA\u30F3\u30BF");
    ExpectSilent(RunAnsweringMessages("/LANG=EN /INSTALL /NAME=Thumbs /PRINTER=" + printer));
    // The same bytes read as Windows-1252: ƒvƒŠƒ“ƒ^
    EXPECT_EQ(ReadStandInUse().lastPrinterWide, L"\u0192v\u0192\u0160\u0192\u201C\u0192^");

    // The second half keeps "/LANG=EN" but puts the double-byte text in the folder and the
    // descriptor name. Only the real trailing backslash may go, and the name must still pass.
    const std::string folder = root_ / kHyou;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Plugins").c_str(), nullptr));
    StandInAnswer answer;
    answer.folder = folder + "\\";
    SetPrinterAnswer("Office", answer);
    ExpectSilent(RunAnsweringMessages("/LANG=EN /INSTALL /NAME=" + kSo + " /PRINTER=Office"));
    EXPECT_EQ(ListTree(folder), (std::vector<std::string>{"Plugins", "Plugins\\" + kSo + ".ini"}));
    ExpectPortReleased();
}

// A folder ending in the lone byte 0x95 would swallow the backslash put before Plugins, since 0x95
// 0x5C is one character. Whether a message appears is left open; what counts is that the program
// ends with code 0 and the tree is as before.
TEST_F(CodePage932, BrokenDoubleByteTextStaysInPlugins) {
    const std::string folder = AddPrinter("Office");
    WriteFileBytes(root_ / "victim.ini", "victim");
    // The listing holds names only, which is why the content of victim.ini is checked separately
    // below.
    const auto outside = ListTree(root_.Path());

    // A lead byte with nothing fitting behind it, in the name and at the folder's end.
    for (const char* folderEnd : {"", "\x95"}) {
        SCOPED_TRACE(folderEnd);
        StandInAnswer answer;
        answer.folder = folder + folderEnd;
        SetPrinterAnswer("Office", answer);
        for (const char* mode : kModes) {
            const AnsweredRun run =
                RunAnsweringMessages(std::string(mode) + " /NAME=a\x95 /PRINTER=Office");
            EXPECT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0u);
            EXPECT_LE(run.messages.size(), 1u);
        }
        std::vector<std::string> after = ListTree(root_.Path());
        EXPECT_EQ(after, outside);
        EXPECT_EQ(ReadFileBytes(root_ / "victim.ini"), "victim");
    }
    ExpectPortReleased();
}

}  // namespace
