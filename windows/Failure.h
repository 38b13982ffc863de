#pragma once
// The family of failures that the framework raises for file and automation
// trouble. Whoever catches one shows its text to the user.

#include <string>

class Failure {
public:
    virtual ~Failure() = default;

    // The text for the user, in the ANSI code page; the message box cuts it.
    virtual std::string MessageText() const = 0;
};
