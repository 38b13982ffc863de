// The user's way through the program: the settings dialog chooses folder
// and size, and the next run after a print job makes that thumbnail.

#include <gtest/gtest.h>

#include "tests/support/UiDriver.h"
#include "tests/support/PictureFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"

namespace {

constexpr int kFolderBox = 1001;
constexpr int kSizeBox = 1000;

class JobAfterSettingsDialog : public ::testing::Test, public ThumbnailJobFixture {};

// No WriteSettings call here: the folder and size the job uses can only have come through the
// dialog.
TEST_F(JobAfterSettingsDialog, UsesWhatItStored) {
    RunningProcess dialogRun;
    ASSERT_TRUE(dialogRun.Start("\"" + ThumbrixExePath() + "\" /CONFIG /LANG=EN"));
    const HWND dialog = WaitForTopLevelWindow(dialogRun.ProcessId(), "Thumbrix Test");
    ASSERT_NE(dialog, nullptr);
    // Typed with two trailing backslashes, yet the thumbnail is looked for directly under
    // Thumbs().
    SetDialogItemText(dialog, kFolderBox, Thumbs() + "\\\\");
    // Unequal sides, so that a swap of width and height would fail the checks below.
    SetDialogItemText(dialog, kSizeBox, "60x120");
    PressButton(dialog, IDOK);
    // Starts as a failure, so a code that was never filled in cannot pass for 0.
    DWORD exitCode = 1;
    ASSERT_TRUE(dialogRun.Wait(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);

    ASSERT_TRUE(EncodePng(Picture(300, 200, kRed), Out() + "\\report.png"));
    const ProcessResult job = RunThumbnailJob(Out(), "report.png");
    ASSERT_TRUE(job.finished);
    EXPECT_EQ(job.exitCode, 0u);
    const Picture thumbnail = ReadPicture(Thumbs() + "\\report.jpg");
    // The 300 x 200 picture fits 60 wide as 60 x 40; a height of 120 shows that the file has the
    // canvas's size, not the fitted picture's.
    EXPECT_EQ(thumbnail.width, 60);
    EXPECT_EQ(thumbnail.height, 120);
}

TEST_F(JobAfterSettingsDialog, IsNotRunWhenTheDialogIsAskedFor) {
    // Valid settings and a readable picture leave /CONFIG as the reason no thumbnail is made.
    WriteSettings(Thumbs(), "80x80");
    ASSERT_TRUE(EncodePng(Picture(30, 20, kRed), Out() + "\\page.png"));
    RunningProcess dialogRun;
    ASSERT_TRUE(dialogRun.Start("\"" + ThumbrixExePath() + "\" /CONFIG /LANG=EN /FOLDER=" + Out() +
                                " /FILES=page.png"));
    const HWND dialog = WaitForTopLevelWindow(dialogRun.ProcessId(), "Thumbrix Test");
    ASSERT_NE(dialog, nullptr);
    PressButton(dialog, IDCANCEL);
    DWORD exitCode = 1;
    ASSERT_TRUE(dialogRun.Wait(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);
    // The job would have made the thumbnail folder before anything else.
    EXPECT_FALSE(FolderExists(Thumbs()));
}

}  // namespace
