// The legal notices as the settings window of an unpacked package offers them
// (check-package.sh puts this test beside its Thumbrix.exe): the item of the
// window's system menu opens a box with the copyright, the licence and the
// name of the source zip, in the dialog's language, and leaves the dialog's
// controls and the settings alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings/ThumbrixDlgResource.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiDriver.h"

namespace {

// The version of the package under test, as check-package.sh reads it from the zip's name.
std::string PackageVersion() {
    char version[64] = {};
    const DWORD length =
        GetEnvironmentVariableA("THUMBRIX_PACKAGE_VERSION", version, sizeof version);
    return length > 0 && length < sizeof version ? version : "";
}

// The first visible window of the process other than the dialog.
HWND WaitForBoxBeside(DWORD processId, HWND dialog) {
    for (int i = 0; i < 200; ++i) {
        for (HWND window : VisibleTopLevelWindows(processId)) {
            if (window != dialog) return window;
        }
        Sleep(50);
    }
    return nullptr;
}

TEST(LegalNotices, TheSystemMenuItemShowsThemInTheDialogsLanguage) {
    const std::string version = PackageVersion();
    ASSERT_FALSE(version.empty()) << "THUMBRIX_PACKAGE_VERSION is not set";
    struct Case {
        const char* arguments;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        {"/CONFIG /LANG=EN",
         {"Thumbrix " + version + "\nCopyright (c) 2026 The Thumbrix authors\n",
          "distributed under the GNU Affero General Public License, version 3 or later",
          "WITHOUT ANY WARRANTY", "Thumbrix-" + version + "-source.zip", "LICENSE-MIT.txt",
          "THIRD-PARTY-NOTICES.txt", "Independent JPEG Group"}},
        {"/CONFIG /LANG=DE",
         {"Thumbrix " + version + "\nCopyright (c) 2026 The Thumbrix authors\n",
          "unter der GNU Affero General Public License, Version 3 oder sp\xE4ter",
          "OHNE JEDE GEW\xC4HRLEISTUNG", "Thumbrix-" + version + "-source.zip",
          "THIRD-PARTY-NOTICES.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        RunningProcess process;
        ASSERT_TRUE(process.Start("\"" + ThumbrixExePath() + "\" " + c.arguments));
        const HWND dialog = WaitForTopLevelWindow(process.ProcessId(), "");
        ASSERT_NE(dialog, nullptr);
        const size_t controls = ChildWindows(dialog).size();

        PostMessageA(dialog, WM_SYSCOMMAND, IDM_LEGAL_NOTICES, 0);
        const HWND box = WaitForBoxBeside(process.ProcessId(), dialog);
        ASSERT_NE(box, nullptr) << "no box with the legal notices";
        const MessageBoxContents contents = ReadMessageBox(box);
        EXPECT_EQ(contents.caption, "Thumbrix");
        for (const std::string& wanted : c.wanted) {
            EXPECT_NE(contents.text.find(wanted), std::string::npos) << wanted << "\n"
                                                                     << contents.text;
        }
        EXPECT_EQ(contents.text.find("%s"), std::string::npos);
        PressEnter(box);

        // Back in the dialog, as it was; Cancel ends the run as ever.
        for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(50);
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(ChildWindows(dialog).size(), controls);
        PressButton(dialog, IDCANCEL);
        DWORD exitCode = 1;
        ASSERT_TRUE(process.Wait(20000, exitCode));
        EXPECT_EQ(exitCode, 0u);
    }
}

}  // namespace
