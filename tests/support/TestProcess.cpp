/*
 * Starts programs from a test, waits for them with a time limit and ends those still running.
 * RunThumbrix builds the command line from the test executable's folder and passes it through
 * Start and Wait of a local RunningProcess. That object holds the process handle from a successful
 * Start until Wait sees the end; if it still holds one when destroyed, it kills the process.
 */
#include "tests/support/TestProcess.h"

#include <cstdio>
#include <vector>

std::string TestExecutableFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Cut before the last backslash, so callers add their own.
    return folder.substr(0, folder.find_last_of('\\'));
}

std::string ThumbrixExePath() { return TestExecutableFolder() + "\\Thumbrix.exe"; }

bool RunningProcess::Start(const std::string& commandLine, const std::string& workingFolder) {
    // CreateProcessA takes a writable, zero-terminated buffer, which a const string cannot give.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // Under Wine a start now and then fails while the machine is loaded;
    // that says nothing about the program, so try again before giving up.
    bool started = false;
    // At most three attempts, with a pause before the second and third. Failed ones are printed
    // even when a later one succeeds.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(500);
        started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                                 &info) != FALSE;
        if (!started) {
            std::fprintf(stderr, "CreateProcess failed with error %lu: %s\n", GetLastError(),
                         commandLine.c_str());
        }
    }
    if (!started) return false;
    // Only the process handle is needed from here on; closing the thread's handle does not stop
    // the thread.
    CloseHandle(info.hThread);
    process_.Reset(info.hProcess);
    processId_ = info.dwProcessId;
    return true;
}

// After a time-out the handle is kept and exitCode left untouched, so the caller may wait again or
// leave the process to the destructor.
bool RunningProcess::Wait(DWORD timeoutMs, DWORD& exitCode) {
    if (!process_ || WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_.Get(), &exitCode);
    // Giving up the handle keeps the destructor from terminating a process that has already ended.
    process_.Reset();
    return true;
}

RunningProcess::~RunningProcess() {
    if (process_) {
        TerminateProcess(process_.Get(), 0xDEAD);
        // TerminateProcess returns before the process is gone; waiting gives it time to release
        // its files, so that a test's folder can be deleted afterwards.
        WaitForSingleObject(process_.Get(), 5000);
    }
}

ProcessResult RunThumbrix(const std::string& arguments, const std::string& workingFolder,
                          DWORD timeoutMs) {
    ProcessResult result;
    RunningProcess process;
    // The quotes keep a path with spaces together as the program's name.
    result.started = process.Start("\"" + ThumbrixExePath() + "\" " + arguments, workingFolder);
    // On a time-out exitCode stays 0, the same as success, so check finished first. The local
    // process is then killed on return.
    if (result.started) result.finished = process.Wait(timeoutMs, result.exitCode);
    return result;
}
