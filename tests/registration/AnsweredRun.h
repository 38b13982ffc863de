#pragma once
// Runs Thumbrix.exe as the host would and closes every message box it shows
// with OK, the way the user would, noting what each box said.

#include <windows.h>

#include <string>
#include <vector>

struct ShownMessage {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    DWORD portsReleasedWhileShown = 0;  // the stand-in's count while the box was open
};

struct AnsweredRun {
    bool started = false;
    bool finished = false;
    DWORD exitCode = 0;
    std::vector<ShownMessage> messages;
};

AnsweredRun RunAnsweringMessages(const std::string& arguments,
                                 const std::string& executable = std::string(),
                                 DWORD timeoutMs = 30000);
