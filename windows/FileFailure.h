#pragma once
// A failure on a named file: the system's error code sorted into one of a
// few causes, each with its own message about the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "windows/Failure.h"

enum class FileFailureCause {
    Unknown = 1,
    NotFound = 2,
    InvalidPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    CurrentDirectory = 7,
    DirectoryFull = 8,
    SeekFailed = 9,
    HardwareError = 10,
    SharingViolation = 11,
    LockingViolation = 12,
    DiskFull = 13,
    PastEnd = 14,
};

// The cause for a system error code (GetLastError); Unknown for codes not listed.
FileFailureCause FileFailureCauseFromSystemError(std::uint32_t systemError);

// The message of a cause, with "%1" where the file's path goes.
std::string_view FileFailureCauseText(FileFailureCause cause);

// pattern with its first "%1" replaced by insert.
std::string FormatFailureMessage(std::string_view pattern, std::string_view insert);

class FileFailure final : public Failure {
public:
    FileFailure(FileFailureCause cause, std::string fileName)
        : cause_(cause), fileName_(std::move(fileName)) {}

    // The cause chosen by the system's error code.
    static FileFailure FromSystemError(std::uint32_t systemError, std::string fileName) {
        return FileFailure(FileFailureCauseFromSystemError(systemError), std::move(fileName));
    }

    FileFailureCause Cause() const { return cause_; }

    std::string MessageText() const override;

private:
    FileFailureCause cause_;
    std::string fileName_;
};
