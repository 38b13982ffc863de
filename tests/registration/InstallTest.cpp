// Install mode end to end: the real program, the stand-in port object and
// real files.

#include "tests/registration/RegistrationFixture.h"

#include "windows/Win32Handles.h"

namespace {

TEST_F(Registration, InstallWritesTheDescriptorAndLetsThePortGo) {
    const std::string folder = AddPrinter("Office");
    const AnsweredRun run = RunAnsweringMessages("/INSTALL /NAME=MyThumbs /PRINTER=Office");
    ExpectSilent(run);
    EXPECT_EQ(ListTree(folder), (std::vector<std::string>{"Plugins", "Plugins\\MyThumbs.ini"}));
    EXPECT_EQ(ReadFileBytes(folder + "\\Plugins\\MyThumbs.ini"), DescriptorText(ThumbrixExePath()));
    ExpectOneQuery("Office");
}

// The old descriptor is far longer than the new one, so writing over it without cutting it off
// would leave a tail of "x". The second round replaces a file that the program itself wrote, and
// Other.ini must come through both.
TEST_F(Registration, InstallReplacesAFormerDescriptorWhole) {
    const std::string folder = AddPrinter("Office");
    const std::string descriptor = folder + "\\Plugins\\Thumbs.ini";
    const std::string other = folder + "\\Plugins\\Other.ini";
    WriteFileBytes(descriptor, "[Params]\r\nDescription=old\r\nPath=C:\\old.exe\r\nExtra=1\r\n" +
                                   std::string(4000, 'x'));
    WriteFileBytes(other, "[Params]\r\nType=exe\r\n");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=Office"));
        EXPECT_EQ(ReadFileBytes(descriptor), DescriptorText(ThumbrixExePath()));
        EXPECT_EQ(ReadFileBytes(other), "[Params]\r\nType=exe\r\n");
        EXPECT_EQ(ListTree(folder + "\\Plugins"),
                  (std::vector<std::string>{"Other.ini", "Thumbs.ini"}));
    }
    ExpectPortReleased();
}

TEST_F(Registration, ExecutablePathWithSpacesIsWrittenUnquoted) {
    const std::string folder = AddPrinter("Office");
    const std::string programs = root_ / "Program Files (x86)";
    const std::string installed = programs + "\\Thumb Rix\\Thumbrix.exe";
    // CreateDirectoryA makes one level at a time, so the parent has to come first.
    CreateDirectoryA(programs.c_str(), nullptr);
    CreateDirectoryA((programs + "\\Thumb Rix").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(ThumbrixExePath().c_str(), installed.c_str(), FALSE));

    // Runs the copy, not the built program: the Path line must name the executable that did the
    // installing.
    ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=Office", installed));
    EXPECT_EQ(ReadFileBytes(folder + "\\Plugins\\Thumbs.ini"), DescriptorText(installed));

    // The caption is the executable's name, whatever it is called.
    const std::string renamed = programs + "\\Thumb Rix\\Thumb Rix.v2.exe";
    ASSERT_TRUE(CopyFileA(ThumbrixExePath().c_str(), renamed.c_str(), FALSE));
    // A run without a printer name is used only to bring up a message box. Just the last extension
    // is dropped from its caption, so "Thumb Rix.v2.exe" keeps ".v2".
    const AnsweredRun run = RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=", renamed);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].caption, "Thumb Rix.v2");
}

TEST_F(Registration, TrailingBackslashesOfTheFolderAreDropped) {
    const std::string folder = AddPrinter("Office");
    for (const char* trail : {"\\", "\\\\\\\\"}) {
        SCOPED_TRACE(trail);
        StandInAnswer answer;
        answer.folder = folder + trail;
        SetPrinterAnswer("Office", answer);
        ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=Office"));
        EXPECT_EQ(ListTree(folder), (std::vector<std::string>{"Plugins", "Plugins\\Thumbs.ini"}));
        // Remove gets the same folder answer, with one trailing backslash and then with four, and
        // must find the file that install wrote.
        ExpectSilent(RunAnsweringMessages("/REMOVE /NAME=Thumbs /PRINTER=Office"));
        EXPECT_EQ(ListTree(folder), (std::vector<std::string>{"Plugins"}));
    }
    ExpectPortReleased();
}

TEST_F(Registration, InstallTouchesNoOtherFileBesideTheDescriptor) {
    const std::string folder = AddPrinter("Office");
    const std::string plugins = folder + "\\Plugins";
    // Names a temporary file beside the descriptor could once have taken.
    WriteFileBytes(plugins + "\\Keep.in~", "not ours");
    CreateDirectoryA((plugins + "\\Dir.in~").c_str(), nullptr);
    // Keep meets a file and Dir a folder under the neighbouring name. A helper file called that
    // would overwrite the one and could not be created over the other, yet both installs must
    // succeed.
    for (const std::string name : {"Keep", "Dir"}) {
        SCOPED_TRACE(name);
        ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=" + name + " /PRINTER=Office"));
        EXPECT_EQ(ReadFileBytes(plugins + "\\" + name + ".ini"), DescriptorText(ThumbrixExePath()));
    }
    EXPECT_EQ(ReadFileBytes(plugins + "\\Keep.in~"), "not ours");
    EXPECT_EQ(ListTree(plugins),
              (std::vector<std::string>{"Dir.ini", "Dir.in~", "Keep.ini", "Keep.in~"}));
    ExpectPortReleased();
}

// Sets up three obstacles at the descriptor's own path: a read-only file, a folder, and a file
// held open. Each must give its own message and leave the tree as it was.
TEST_F(Registration, InstallThatCannotWriteSaysWhy) {
    const std::string folder = AddPrinter("Office");
    const std::string plugins = folder + "\\Plugins";
    const std::string readOnly = plugins + "\\Locked.ini";
    WriteFileBytes(readOnly, "old");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA((plugins + "\\Folder.ini").c_str(), nullptr);
    WriteFileBytes(plugins + "\\Open.ini", "open");
    // Share mode 0 makes every other attempt to open the file fail with a sharing violation for as
    // long as this handle lives.
    UniqueFile held(CreateFileA((plugins + "\\Open.ini").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const auto before = TreeContents(root_.Path());

    struct Case {
        const char* name;
        std::string message;
    };
    // Windows answers "access denied" both for writing to a read-only file and for opening a
    // folder as a file, so the first two cases share their wording.
    const Case cases[] = {
        {"Locked", "Access to " + readOnly + " was denied."},
        {"Folder", "Access to " + plugins + "\\Folder.ini was denied."},
        {"Open", "A sharing violation occurred while accessing " + plugins + "\\Open.ini."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOneMessage(
            RunAnsweringMessages(std::string("/INSTALL /NAME=") + c.name + " /PRINTER=Office"),
            c.message);
        EXPECT_EQ(TreeContents(root_.Path()), before);
    }

    // Without a Plugins folder nothing is made; the message says what remove would say.
    held.Reset();
    // The handle on Open.ini has to be closed before this, since it shares nothing and the file
    // could not be deleted while it is open.
    DeleteTree(plugins);
    ExpectOneMessage(RunAnsweringMessages("/INSTALL /NAME=Thumbs /PRINTER=Office"),
                     plugins + "\\Thumbs.ini contains an invalid path.");
    EXPECT_EQ(ListTree(folder), std::vector<std::string>{});
    ExpectPortReleased();
}

TEST_F(Registration, DescriptorPathsFromTheLimitOnAreRefused) {
    // A printer folder whose descriptor path for "N" is exactly 259 characters.
    const std::size_t fixedPart = root_.Path().size() + 1 + std::string("\\Plugins\\N.ini").size();
    // With a root of 40 characters the fixed part is 40 + 1 + 14 = 55, so the folder gets 204
    // times "f" and the whole path is 40 + 1 + 204 + 14 = 259. That is the longest path that fits
    // MAX_PATH, which is 260 with the closing zero.
    const std::string printerFolder = root_ / std::string(259 - fixedPart, 'f');
    ASSERT_TRUE(CreateDirectoryA(printerFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((printerFolder + "\\Plugins").c_str(), nullptr));
    StandInAnswer answer;
    answer.folder = printerFolder;
    SetPrinterAnswer("Long", answer);

    ExpectSilent(RunAnsweringMessages("/INSTALL /NAME=N /PRINTER=Long"));
    const std::string written = printerFolder + "\\Plugins\\N.ini";
    ASSERT_EQ(written.size(), 259u);
    EXPECT_EQ(ReadFileBytes(written), DescriptorText(ThumbrixExePath()));

    // One letter more makes 260 characters, the first length to be refused. The message is cut at
    // 255, so it ends within the path itself.
    const std::string tooLong = printerFolder + "\\Plugins\\NN.ini";
    ExpectOneMessage(RunAnsweringMessages("/INSTALL /NAME=NN /PRINTER=Long"),
                     (tooLong + " contains an invalid path.").substr(0, 255));
    // The descriptor from the run before must be the only file there: the refused install neither
    // adds one under a shortened name nor disturbs N.ini.
    EXPECT_EQ(ListTree(printerFolder + "\\Plugins"), std::vector<std::string>{"N.ini"});
    ExpectPortReleased();
}

}  // namespace
