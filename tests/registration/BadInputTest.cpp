// Input no host should send: each run still ends by itself, at most with
// one message, releasing the port object and touching nothing.

#include "tests/registration/RegistrationFixture.h"

namespace {

TEST_F(Registration, VeryLongPrinterNameReachesThePortWhole) {
    const std::string printer(5000, 'p');
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        // Clears the record of the run before, so the counts and the printer name read below
        // belong to this mode alone.
        ResetStandIn();
        // The stand-in knows no such printer and answers empty text.
        ExpectSilent(RunAnsweringMessages(std::string(mode) + " /NAME=Thumbs /PRINTER=" + printer));
        const StandInUse use = ReadStandInUse();
        // The size is compared first and the text through EXPECT_TRUE, so a failure does not print
        // 5000 characters twice.
        EXPECT_EQ(use.lastPrinter.size(), printer.size());
        EXPECT_TRUE(use.lastPrinter == printer);
        EXPECT_EQ(use.created, use.released);
    }
}

TEST_F(Registration, OverlongPathsAreReportedCut) {
    const std::string folder = AddPrinter("Office");
    WriteFileBytes(root_ / "victim.ini", "victim");
    const auto before = TreeContents(root_.Path());

    const std::string longName(1000, 'n');
    const std::string longFolder = root_ / std::string(3000, 'f');
    struct Case {
        const char* what;
        std::string folderAnswer;
        std::string name;
        std::string path;
    };
    // The length 16 is needed because the literal would otherwise end at its zero. The expected
    // path stops there: "victim.ini" is kept, "..\.." is gone, and since victim.ini is a file, no
    // Plugins folder can lie beneath it.
    const Case cases[] = {
        {"long name", folder, longName, folder + "\\Plugins\\" + longName + ".ini"},
        {"long folder", longFolder, "Thumbs", longFolder + "\\Plugins\\Thumbs.ini"},
        {"folder with a zero inside", root_ / std::string("victim.ini\0..\\..", 16), "Thumbs",
         root_ / "victim.ini\\Plugins\\Thumbs.ini"},
    };
    for (const char* mode : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.what);
            ResetStandIn();
            SetPrinterFolderBytes("Office", c.folderAnswer);
            // Messages are held to 255 characters. Both long cases lose their ending "contains an
            // invalid path." to the cut, while substr leaves a shorter message whole.
            ExpectOneMessage(
                RunAnsweringMessages(std::string(mode) + " /NAME=" + c.name + " /PRINTER=Office"),
                (c.path + " contains an invalid path.").substr(0, 255));
            EXPECT_EQ(TreeContents(root_.Path()), before);
            ExpectPortReleased();
        }
    }
}

}  // namespace
