#pragma once
// The family of failures that the framework raises for file and automation
// trouble. Whoever catches one shows its text to the user.

#include <cstddef>
#include <string>

#include "windows/CodePage.h"

class Failure {
public:
    virtual ~Failure() = default;

    // The text for the user, in the ANSI code page, at most 255 bytes.
    virtual std::string MessageText(const CodePage& codePage) const = 0;
};

// The longest text a failure message may have, in bytes.
constexpr std::size_t kMaxFailureMessageBytes = 255;
