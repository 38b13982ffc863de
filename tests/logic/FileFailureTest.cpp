/*
 * Checks how system error codes become failure causes and how the messages for them are built. One
 * table of causes, codes and expected texts drives the first two tests: one goes through the
 * listed codes, the other through a whole range to catch codes that are missing or doubled. The
 * remaining tests cover the length limit and unusual file names or templates.
 */
#include "windows/FileFailure.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/logic/FakeCodePage.h"

namespace {

const FakeDoubleByteCodePage kDbcs;
const FakeSingleByteCodePage kSbcs;

// One cause as a number, the system errors that must lead to it, and the full message expected.
struct CauseRow {
    int cause;
    std::vector<std::uint32_t> systemErrors;
    std::string message;  // for the file "C:\P\x.ini"
};

// The last row, cause 1, holds samples of codes that must stay unknown. Among them is 0x80070005,
// which is not treated as the plain code 5.
const CauseRow kCauses[] = {
    {2, {2, 6, 18, 107}, "C:\\P\\x.ini was not found."},
    {3,
     {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267},
     "C:\\P\\x.ini contains an invalid path."},
    {4,
     {4, 36, 68, 113},
     "C:\\P\\x.ini could not be opened because there are too many open files."},
    {5,
     {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999},
     "Access to C:\\P\\x.ini was denied."},
    {6,
     {11, 26, 60, 66, 114, 182, 191, 193},
     "An invalid file handle was associated with C:\\P\\x.ini."},
    {7, {16, 145}, "C:\\P\\x.ini could not be removed because it is the current directory."},
    {8, {62}, "C:\\P\\x.ini could not be created because the directory is full."},
    {9, {24, 25, 27, 30, 131, 132}, "Seek failed on C:\\P\\x.ini"},
    {10,
     {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997},
     "A hardware I/O error was reported while accessing C:\\P\\x.ini."},
    {11, {32}, "A sharing violation occurred while accessing C:\\P\\x.ini."},
    {12, {33, 108, 167}, "A locking violation occurred while accessing C:\\P\\x.ini."},
    {13, {39, 112}, "Disk full while accessing C:\\P\\x.ini."},
    {14, {38}, "An attempt was made to access C:\\P\\x.ini past its end."},
    {1,
     {0, 1, 7, 8, 31, 37, 87, 122, 1000, 0x80070005, 0xFFFFFFFF},
     "An unknown error occurred while accessing C:\\P\\x.ini."},
};

TEST(FileFailure, EverySystemErrorFindsItsCauseAndText) {
    for (const CauseRow& row : kCauses) {
        for (std::uint32_t code : row.systemErrors) {
            // Names the code in a failure report, since many codes share these checks.
            SCOPED_TRACE(code);
            const FileFailure failure = FileFailure::FromSystemError(code, "C:\\P\\x.ini");
            EXPECT_EQ(static_cast<int>(failure.Cause()), row.cause);
            EXPECT_EQ(failure.SystemError(), code);
            EXPECT_EQ(failure.MessageText(kSbcs), row.message);
        }
    }
}

TEST(FileFailure, NoCodeIsListedTwice) {
    for (std::uint32_t code = 0; code < 1200; ++code) {
        int rows = 0;
        for (const CauseRow& row : kCauses) {
            // Codes in the unknown row don't count as listed, so they too must give Unknown below.
            // Each match adds 1.
            for (std::uint32_t listed : row.systemErrors) rows += listed == code && row.cause != 1;
        }
        SCOPED_TRACE(code);
        if (rows == 0) {
            EXPECT_EQ(FileFailureCauseFromSystemError(code), FileFailureCause::Unknown);
        }
        EXPECT_LE(rows, 1);
    }
}

TEST(FileFailure, MessageIsCutTo255BytesOnACharacterBoundary) {
    const std::string longPath = "C:\\" + std::string(300, 'a');
    // The path alone is 303 bytes long, so the cut falls inside it and nothing of the closing
    // words is left.
    const std::string cut = FileFailure(FileFailureCause::NotFound, 2, longPath).MessageText(kSbcs);
    EXPECT_EQ(cut, longPath.substr(0, 255));

    // A double-byte character whose second byte would be the 256th of the message.
    const std::string dbcsPath = "C:\\" + std::string(241, 'b') + kSjisHyou + "x";
    const std::string access =
        FileFailure(FileFailureCause::AccessDenied, 5, dbcsPath).MessageText(kDbcs);
    // "Access to " takes 10 bytes, "C:\" 3 and the letters 241, 254 in all. The double-byte
    // character would fill bytes 255 and 256, so it is dropped whole.
    EXPECT_EQ(access.size(), 254u);
    EXPECT_EQ(access, ("Access to " + dbcsPath).substr(0, 254));
    // With single bytes there is no character to split, so the same message keeps all 255.
    EXPECT_EQ(FileFailure(FileFailureCause::AccessDenied, 5, dbcsPath).MessageText(kSbcs).size(),
              255u);
}

TEST(FileFailure, FileNameIsPutInAsItIs) {
    // Percent signs and digits in a file name must come through unchanged and not be taken for
    // places to fill in.
    EXPECT_EQ(FileFailure(FileFailureCause::NotFound, 2, "C:\\%1%2\\x.ini").MessageText(kSbcs),
              "C:\\%1%2\\x.ini was not found.");
    EXPECT_EQ(FileFailure(FileFailureCause::SeekFailed, 25, "").MessageText(kSbcs),
              "Seek failed on ");
    // A template without a place for the name comes back as it is, and the name is left out.
    EXPECT_EQ(FormatFailureMessage(kSbcs, "no marker", "x"), "no marker");
}

}  // namespace
