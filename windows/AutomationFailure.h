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

    // The object's description when it gave one, else the system's text for the status.
    std::string MessageText() const override;

private:
    HRESULT status_;
    std::string description_;
};
