/*
 * Runs the program on one folder and file list, tells its own exit codes from others, and deletes
 * the settings both before and after a fixture's test.
 */
#include "tests/thumbnail/ThumbnailRun.h"

ProcessResult RunThumbnailJob(const std::string& outputFolder, const std::string& files,
                              const std::string& workingFolder) {
    return RunThumbrix("/FOLDER=" + outputFolder + " /FILES=" + files, workingFolder, 30000);
}

bool IsThumbnailExitCode(DWORD code) { return code == 0 || (code & 0xFFFF0000u) == 0x80000000u; }

ThumbnailJobFixture::ThumbnailJobFixture() {
    DeleteSettings();
    CreateDirectoryA(Out().c_str(), nullptr);
}

ThumbnailJobFixture::~ThumbnailJobFixture() { DeleteSettings(); }
