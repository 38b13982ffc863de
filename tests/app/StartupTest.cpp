// The real program, started as the host starts it, for the runs that must
// end at once: nothing shown, nothing touched, exit code 0.

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

namespace {

TEST(Startup, RunsWithNothingToDoTouchNothing) {
    const char* commandLines[] = {
        "",
        "/INSTALL",
        "/REMOVE",
        "/INSTALL /NAME= /PRINTER=p",
        "/REMOVE /NAME=\"\" /PRINTER=p",
        "/INSTALL /REMOVE /PRINTER=p",
        "/FOLDER=C:\\Out",
        "/FOLDER=C:\\Out /PARENTHWND=1A2B /JOBID=7 /LANG=DE",
        "CONFIG -CONFIG /unknown",
    };
    for (const char* arguments : commandLines) {
        SCOPED_TRACE(arguments);
        DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath);
        TempFolder workingFolder;

        // A message box or window would keep the process alive past the time-out.
        const ProcessResult result = RunThumbrix(arguments, workingFolder.Path(), 20000);
        ASSERT_TRUE(result.started);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKeyPath));
        EXPECT_TRUE(ListTree(workingFolder.Path()).empty());
    }
}

TEST(Startup, ExecutableIsAGuiProgramWithVersionAndManifest) {
    const std::string exe = ThumbrixExePath();
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)),
              nullptr);  // manifest
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)),
              nullptr);  // version
    FreeLibrary(module);

    const std::string bytes = ReadFileBytes(exe);
    ASSERT_GT(bytes.size(), 0x100u);
    const auto peOffset = *reinterpret_cast<const DWORD*>(bytes.data() + 0x3C);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes.data() + peOffset);
    EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
