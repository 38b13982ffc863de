// With several mode flags on one command line exactly one mode runs:
// install before remove before the settings dialog.

#include "tests/registration/RegistrationFixture.h"

namespace {

TEST_F(Registration, OneModeRunsWhateverFlagsAreGiven) {
    const std::string folder = AddPrinter("Office");
    const std::string descriptor = folder + "\\Plugins\\Thumbs.ini";

    // Install wins over remove: the descriptor is there afterwards.
    ExpectSilent(RunAnsweringMessages("/REMOVE /INSTALL /CONFIG /NAME=Thumbs /PRINTER=Office"));
    EXPECT_EQ(ReadFileBytes(descriptor), DescriptorText(ThumbrixExePath()));

    // Remove wins over the dialog: no window shows, the descriptor goes.
    ExpectSilent(RunAnsweringMessages("/CONFIG /REMOVE /NAME=Thumbs /PRINTER=Office"));
    EXPECT_FALSE(FileExists(descriptor));
    ExpectPortReleased();
}

}  // namespace
