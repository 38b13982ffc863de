#pragma once
// A failed automation call: the status the call ended with and, when the
// object reported an exception, the object's own description of it.

#include <windows.h>

#include <string>

#include "windows/Failure.h"

class AutomationFailure final : public Failure {
public:
    explicit AutomationFailure(HRESULT status, std::string description = std::string())
        : status_(status), description_(std::move(description)) {}

    HRESULT Status() const { return status_; }
    const std::string& Description() const { return description_; }

    // The object's description when it gave one, else the system's text for the status.
    std::string MessageText(const CodePage& codePage) const override;

private:
    HRESULT status_;
    std::string description_;
};

// The system's message for an error or status code, without the line end it
// comes with; empty when the system has none.
std::string SystemMessageText(DWORD code);
