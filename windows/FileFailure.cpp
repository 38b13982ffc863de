/*
 * Sorts system error codes into causes and words each cause as a message about a file. A code is
 * looked up in kCauseTable when a FileFailure is made from it; the text is put together only when
 * MessageText is called, from the cause's pattern and the stored file name. The three free
 * functions keep no state and can be used separately.
 */
#include "windows/FileFailure.h"

#include <algorithm>
#include <initializer_list>

namespace {

// One row of the lookup: a cause and the codes that lead to it. No code stands in two rows, so the
// order of the rows does not matter; a code added twice would go to the earlier row.
struct CauseCodes {
    FileFailureCause cause;
    std::initializer_list<std::uint32_t> systemErrors;
};

// Which system error codes (winerror.h, decimal) mean which cause.
const CauseCodes kCauseTable[] = {
    {FileFailureCause::NotFound, {2, 6, 18, 107}},
    {FileFailureCause::InvalidPath,
     {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267}},
    {FileFailureCause::TooManyOpenFiles, {4, 36, 68, 113}},
    {FileFailureCause::AccessDenied,
     {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
    {FileFailureCause::InvalidHandle, {11, 26, 60, 66, 114, 182, 191, 193}},
    {FileFailureCause::CurrentDirectory, {16, 145}},
    {FileFailureCause::DirectoryFull, {62}},
    {FileFailureCause::SeekFailed, {24, 25, 27, 30, 131, 132}},
    {FileFailureCause::HardwareError, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
    {FileFailureCause::SharingViolation, {32}},
    {FileFailureCause::LockingViolation, {33, 108, 167}},
    {FileFailureCause::DiskFull, {39, 112}},
    {FileFailureCause::PastEnd, {38}},
};

}  // namespace

// Searches row by row and stops at the first hit: 32 passes the rows before it and gives
// SharingViolation, while 0 is in no row and gives Unknown.
FileFailureCause FileFailureCauseFromSystemError(std::uint32_t systemError) {
    for (const CauseCodes& entry : kCauseTable) {
        const auto& codes = entry.systemErrors;
        if (std::find(codes.begin(), codes.end(), systemError) != codes.end()) return entry.cause;
    }
    return FileFailureCause::Unknown;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view FileFailureCauseText(FileFailureCause cause) {
    switch (cause) {
        // Leaves the switch for the general text at the end, which also serves a value outside the
        // enumeration. Without a default label, compilers can warn when a new cause has no case
        // here.
        case FileFailureCause::Unknown:
            break;
        case FileFailureCause::NotFound:
            return "%1 was not found.";
        case FileFailureCause::InvalidPath:
            return "%1 contains an invalid path.";
        case FileFailureCause::TooManyOpenFiles:
            return "%1 could not be opened because there are too many open files.";
        case FileFailureCause::AccessDenied:
            return "Access to %1 was denied.";
        case FileFailureCause::InvalidHandle:
            return "An invalid file handle was associated with %1.";
        case FileFailureCause::CurrentDirectory:
            return "%1 could not be removed because it is the current directory.";
        case FileFailureCause::DirectoryFull:
            return "%1 could not be created because the directory is full.";
        case FileFailureCause::SeekFailed:
            return "Seek failed on %1";
        case FileFailureCause::HardwareError:
            return "A hardware I/O error was reported while accessing %1.";
        case FileFailureCause::SharingViolation:
            return "A sharing violation occurred while accessing %1.";
        case FileFailureCause::LockingViolation:
            return "A locking violation occurred while accessing %1.";
        case FileFailureCause::DiskFull:
            return "Disk full while accessing %1.";
        case FileFailureCause::PastEnd:
            return "An attempt was made to access %1 past its end.";
    }
    return "An unknown error occurred while accessing %1.";
}

std::string FormatFailureMessage(std::string_view pattern, std::string_view insert) {
    // The pattern is ours and plain ASCII; the insert is taken as it is, so a
    // "%1" inside a file name stays as typed.
    std::string message(pattern);
    // Searched before the insert goes in, and only once. A pattern without the marker comes back
    // unchanged, without the file name.
    const std::size_t marker = message.find("%1");
    if (marker != std::string::npos) message.replace(marker, 2, insert);
    return message;
}

std::string FileFailure::MessageText() const {
    return FormatFailureMessage(FileFailureCauseText(cause_), fileName_);
}
