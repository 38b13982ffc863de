// The endings that install and remove share, before any file is touched.

#include "tests/registration/RegistrationFixture.h"

namespace {

// The eight runs cover both registrations, both modes and a given or empty printer. With the
// component unregistered, a mode that went as far as making the port object would show the "Cannot
// load KorvPort" box, so silence there means the plug-in name is looked at first.
TEST_F(Registration, EmptyPluginNameDoesNothingAtAll) {
    AddPrinter("Office");
    const auto before = TreeContents(root_.Path());
    for (bool registered : {true, false}) {
        ASSERT_TRUE(RegisterStandIn(registered));
        for (const char* mode : kModes) {
            SCOPED_TRACE(mode);
            ExpectSilent(RunAnsweringMessages(std::string(mode) + " /NAME= /PRINTER=Office"));
            ExpectSilent(RunAnsweringMessages(std::string(mode) + " /NAME= /PRINTER="));
        }
    }
    EXPECT_EQ(TreeContents(root_.Path()), before);
    // Nothing resets the counts between the runs, so zero here speaks for all eight of them.
    EXPECT_EQ(ReadStandInUse().created, 0u);
}

TEST_F(Registration, MissingPortComponentComesBeforeTheEmptyPrinterName) {
    AddPrinter("Office");
    ASSERT_TRUE(RegisterStandIn(false));
    const auto before = TreeContents(root_.Path());
    for (const char* mode : kModes) {
        // Both printer names must give the same message. If the empty name were checked first, its
        // run would say "Invalid printer name" instead.
        for (const char* printer : {"", "Office"}) {
            SCOPED_TRACE(std::string(mode) + " " + printer);
            ExpectOneMessage(
                RunAnsweringMessages(std::string(mode) + " /NAME=Thumbs /PRINTER=" + printer),
                "Cannot load KorvPort");
        }
    }
    EXPECT_EQ(TreeContents(root_.Path()), before);
}

TEST_F(Registration, EmptyPrinterNameIsShownThenThePortIsLetGo) {
    AddPrinter("Office");
    const auto before = TreeContents(root_.Path());
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        // Starts the counts from zero so that each mode can be held to exactly one object. This
        // also forgets the answer for Office, which does not matter because the port is never
        // asked here.
        ResetStandIn();
        const AnsweredRun run = RunAnsweringMessages(std::string(mode) + " /NAME=Thumbs /PRINTER=");
        ExpectOneMessage(run, "Invalid printer name");
        // A failed ASSERT inside ExpectOneMessage only leaves that helper, so the size is checked
        // again before the first message is indexed.
        ASSERT_EQ(run.messages.size(), 1u);
        // The object was made before the name was looked at, and let go after the box closed.
        EXPECT_EQ(run.messages[0].portsReleasedWhileShown, 0u);
        const StandInUse use = ReadStandInUse();
        EXPECT_EQ(use.created, 1u);
        EXPECT_EQ(use.released, 1u);
        // No call means the empty name ended the run before the folder was asked for.
        EXPECT_EQ(use.calls, 0u);
    }
    EXPECT_EQ(TreeContents(root_.Path()), before);
}

// Each name would leave the Plugins folder or is no plain file name. For example, "..\..\victim"
// with ".ini" added, taken from Office\Plugins, climbs two levels and lands on victim.ini in the
// root, which the snapshot would show as changed or gone.
TEST_F(Registration, PluginNamesThatReachOutOfPluginsAreRefused) {
    const std::string folder = AddPrinter("Office");
    // What a name with a path in it would hit.
    WriteFileBytes(root_ / "victim.ini", "victim");
    WriteFileBytes(folder + "\\victim.ini", "victim");
    WriteFileBytes(folder + "\\Plugins\\a.ini", "a");
    const auto before = TreeContents(root_.Path());

    // One of each kind; the pure rules' test has the whole table.
    const char* const names[] = {"..\\..\\victim", "..", "a/b", "C:victim", "a|b"};
    for (const char* mode : kModes) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(mode) + " " + name);
            ExpectOneMessage(
                RunAnsweringMessages(std::string(mode) + " /NAME=" + name + " /PRINTER=Office"),
                "Invalid plug-in name");
        }
    }
    EXPECT_EQ(TreeContents(root_.Path()), before);
    // The name is refused before the port object is made, so the printer is never looked up.
    EXPECT_EQ(ReadStandInUse().created, 0u);
}

TEST_F(Registration, NoFolderToUseEndsSilently) {
    const std::string folder = AddPrinter("Office");
    // A descriptor under the very name used below: a remove that went on would delete it and an
    // install would rewrite it, and either would change the snapshot.
    WriteFileBytes(folder + "\\Plugins\\Thumbs.ini", "old");
    const auto before = TreeContents(root_.Path());

    struct Case {
        const char* what;
        const char* printer;
        StandInAnswer answer;
    };
    // The first four cases change what Office answers. The last leaves that answer alone and asks
    // for a printer that has none.
    const Case cases[] = {
        {"empty text", "Office", {"text", "", "", S_OK}},
        {"null text", "Office", {"null", "", "", S_OK}},
        {"only backslashes", "Office", {"text", "\\\\\\", "", S_OK}},
        {"one backslash", "Office", {"text", "\\", "", S_OK}},
        {"unknown printer", "Elsewhere", {"text", "", "", S_OK}},
    };
    for (const char* mode : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.what);
            // Must come before SetPrinterAnswer, because it deletes the answers along with the
            // counts. ExpectOneQuery also needs counts that start from zero in each pass.
            ResetStandIn();
            SetPrinterAnswer("Office", c.answer);
            ExpectSilent(
                RunAnsweringMessages(std::string(mode) + " /NAME=Thumbs /PRINTER=" + c.printer));
            ExpectOneQuery(c.printer);
        }
    }
    EXPECT_EQ(TreeContents(root_.Path()), before);
}

}  // namespace
