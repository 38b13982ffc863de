// Remove mode end to end: the descriptor goes whatever it holds; when it
// cannot, the system's reason is shown and the file stays.

#include "tests/registration/RegistrationFixture.h"

#include "windows/Win32Handles.h"

namespace {

TEST_F(Registration, RemoveDeletesOnlyTheDescriptor) {
    const std::string folder = AddPrinter("Office");
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The seven bytes are the zero, 0xFF, the space and "junk".
    WriteFileBytes(folder + "\\Plugins\\Thumbs.ini", std::string("\0\xFF junk", 7));
    WriteFileBytes(folder + "\\Plugins\\Other.ini", "[Params]\r\n");
    ExpectSilent(RunAnsweringMessages("/REMOVE /NAME=Thumbs /PRINTER=Office"));
    // The Plugins folder itself must stay, even though a descriptor was taken out of it.
    EXPECT_EQ(ListTree(folder), (std::vector<std::string>{"Plugins", "Plugins\\Other.ini"}));
    ExpectOneQuery("Office");
}

TEST_F(Registration, RemoveThatCannotDeleteSaysWhy) {
    const std::string folder = AddPrinter("Office");
    const std::string plugins = folder + "\\Plugins";
    WriteFileBytes(plugins + "\\Locked.ini", "locked");
    SetFileAttributesA((plugins + "\\Locked.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(plugins + "\\Open.ini", "open");
    // Share mode 0 refuses every other open, also one for deleting, for as long as this handle
    // lives. It has to stay open until the last case has run.
    const UniqueFile held(CreateFileA((plugins + "\\Open.ini").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // Made without a Plugins folder, so the delete fails on the path and not on the file name,
    // which gives a different message from "Missing".
    const std::string bare = AddPrinter("Bare", false);
    const auto before = TreeContents(root_.Path());

    struct Case {
        const char* name;
        const char* printer;
        std::string message;
    };
    const Case cases[] = {
        {"Missing", "Office", plugins + "\\Missing.ini was not found."},
        {"Locked", "Office", "Access to " + plugins + "\\Locked.ini was denied."},
        {"Open", "Office",
         "A sharing violation occurred while accessing " + plugins + "\\Open.ini."},
        {"Thumbs", "Bare", bare + "\\Plugins\\Thumbs.ini contains an invalid path."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnsweredRun run =
            RunAnsweringMessages(std::string("/REMOVE /NAME=") + c.name + " /PRINTER=" + c.printer);
        ExpectOneMessage(run, c.message);
        ASSERT_EQ(run.messages.size(), 1u);
        // The counts run on over the cases, so the expected number grows: 0 of 1 released in the
        // first case, 2 of 3 in the third. The difference of one is this run's own object, let go
        // only after the box closed.
        EXPECT_EQ(run.messages[0].portsReleasedWhileShown, ReadStandInUse().released - 1);
        EXPECT_EQ(TreeContents(root_.Path()), before);
    }
    ExpectPortReleased();
}

}  // namespace
