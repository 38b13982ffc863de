#pragma once
// Which DLLs a run of the real Thumbrix.exe loads: the test is its debugger
// and notes every DLL load the system reports, until the process ends.

#include <windows.h>

#include <string>
#include <vector>

struct DllLoads {
    bool finished = false;  // false: could not start, or still running after the time-out
    DWORD exitCode = 0;
    std::vector<std::string> dlls;  // file names, lower case, in load order
};

DllLoads RunThumbrixNotingDlls(const std::string& arguments, const std::string& workingFolder,
                               DWORD timeoutMs = 60000);
