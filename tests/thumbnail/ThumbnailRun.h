#pragma once
// Running the real Thumbrix.exe as the host does after a print job, with
// the settings the test has written to the registry.

#include <windows.h>

#include <optional>
#include <string>

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

// Thumbrix.exe /FOLDER=<outputFolder> /FILES=<files>, to its end (or 30 s).
ProcessResult RunThumbnailJob(const std::string& outputFolder, const std::string& files,
                              const std::string& workingFolder = "");

// A run's exit code as the program gives it: 0, or a failed load's
// 0x80000000 | Win32 error. A crash (0xC...) or anything else is neither.
bool IsThumbnailExitCode(DWORD code);

// A test's folders: output folder "out" and thumbnail folder "thumbs" in a
// fresh temporary folder, with a clean settings key around each test.
class ThumbnailJobFixture {
public:
    ThumbnailJobFixture();
    ~ThumbnailJobFixture();
    std::string Root() const { return root_.Path(); }
    std::string Out() const { return root_ / "out"; }
    std::string Thumbs() const { return root_ / "thumbs"; }
    std::string operator/(const std::string& name) const { return root_ / name; }

private:
    TempFolder root_;
};
