#pragma once
// Starting the real Thumbrix.exe from a test and reading its full 32-bit
// exit code (Wine's own launcher passes on only the low byte).

#include <windows.h>

#include <string>

#include "windows/Win32Handles.h"

// The folder of the running test executable; Thumbrix.exe lies beside it.
std::string TestExecutableFolder();
std::string ThumbrixExePath();

class RunningProcess {
public:
    // workingFolder empty: the test's own. Returns false when it cannot start.
    bool Start(const std::string& commandLine, const std::string& workingFolder = "");
    // True when the process ended within the time; exitCode then holds its code.
    bool Wait(DWORD timeoutMs, DWORD& exitCode);
    DWORD ProcessId() const { return processId_; }
    ~RunningProcess();

private:
    UniqueKernelHandle process_;
    DWORD processId_ = 0;
};

struct ProcessResult {
    bool started = false;
    bool finished = false;  // false: still running after the time-out, then killed
    DWORD exitCode = 0;
};

// Runs Thumbrix.exe with the arguments (written as on a command line) to its end.
ProcessResult RunThumbrix(const std::string& arguments, const std::string& workingFolder = "",
                          DWORD timeoutMs = 60000);
