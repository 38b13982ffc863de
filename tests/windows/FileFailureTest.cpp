/*
 * Checks how a Win32 error code and a file name become a failure cause and a one-sentence message.
 * The table sends its codes through FromSystemError and compares both results; the second test
 * starts from a cause and looks only at how the name enters the text.
 */
#include "windows/FileFailure.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFailure, SystemErrorsFindTheirCauseAndText) {
    struct Case {
        std::uint32_t systemError;
        FileFailureCause cause;
        const char* message;  // for the file "C:\P\x.ini"
    };
    // Different codes may share a cause, as 3 and 206 do. 0x80070005 is error 5 wrapped as an
    // HRESULT, yet it is taken whole and ends as Unknown.
    const Case cases[] = {
        {2, FileFailureCause::NotFound, "C:\\P\\x.ini was not found."},
        {3, FileFailureCause::InvalidPath, "C:\\P\\x.ini contains an invalid path."},
        {206, FileFailureCause::InvalidPath, "C:\\P\\x.ini contains an invalid path."},
        {5, FileFailureCause::AccessDenied, "Access to C:\\P\\x.ini was denied."},
        {183, FileFailureCause::AccessDenied, "Access to C:\\P\\x.ini was denied."},
        {32, FileFailureCause::SharingViolation,
         "A sharing violation occurred while accessing C:\\P\\x.ini."},
        {112, FileFailureCause::DiskFull, "Disk full while accessing C:\\P\\x.ini."},
        {25, FileFailureCause::SeekFailed, "Seek failed on C:\\P\\x.ini"},
        {0, FileFailureCause::Unknown, "An unknown error occurred while accessing C:\\P\\x.ini."},
        {0x80070005, FileFailureCause::Unknown,
         "An unknown error occurred while accessing C:\\P\\x.ini."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemError);
        const FileFailure failure = FileFailure::FromSystemError(c.systemError, "C:\\P\\x.ini");
        EXPECT_EQ(failure.Cause(), c.cause);
        EXPECT_EQ(failure.MessageText(), c.message);
    }
}

TEST(FileFailure, FileNameIsPutInAsItIs) {
    // The name itself holds %1 and %2, which must come out untouched and not be filled in as
    // markers.
    EXPECT_EQ(FileFailure(FileFailureCause::NotFound, "C:\\%1%2\\x.ini").MessageText(),
              "C:\\%1%2\\x.ini was not found.");
    EXPECT_EQ(FileFailure(FileFailureCause::SeekFailed, "").MessageText(), "Seek failed on ");
    EXPECT_EQ(FormatFailureMessage("no marker", "x"), "no marker");
}

}  // namespace
