/*
 * Runs the program under the Win32 debugging API and turns its debug events into DLL names, an
 * exit code and a finished flag. One loop waits for an event, records or answers it, then
 * continues the debuggee, which stands still in between. The waiting must stay on the thread that
 * created the process, as debug events go there. A time-out ends the program and returns the names
 * gathered so far, with finished still false.
 */
#include "tests/support/LoadedDlls.h"

#include <algorithm>
#include <cctype>

#include "tests/support/TestProcess.h"

namespace {

// C:\Windows\System32\KERNEL32.DLL becomes kernel32.dll; a name without a slash is kept whole.
std::string FileNameLowerCase(std::string path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

// The loaded file's path from its handle; failing that, from the name the
// event points to in the debuggee, which the system may leave out.
std::string LoadedDllName(HANDLE process, const LOAD_DLL_DEBUG_INFO& load) {
    char path[MAX_PATH] = {};
    if (load.hFile != nullptr) {
        const DWORD length =
            GetFinalPathNameByHandleA(load.hFile, path, MAX_PATH, FILE_NAME_NORMALIZED);
        // A result of MAX_PATH or more is the size needed, not a length written, so the event's
        // own name is tried instead.
        if (length > 0 && length < MAX_PATH) return FileNameLowerCase(path);
    }
    // lpImageName is the debuggee's address of a pointer to the name, hence two reads: the
    // pointer, then the text.
    void* namePointer = nullptr;
    if (load.lpImageName == nullptr ||
        !ReadProcessMemory(process, load.lpImageName, &namePointer, sizeof namePointer, nullptr) ||
        namePointer == nullptr) {
        return "?";
    }
    if (load.fUnicode) {
        wchar_t wide[MAX_PATH] = {};
        // One character less than the buffer is read, so the zero at its end still terminates a
        // name that fills it.
        ReadProcessMemory(process, namePointer, wide, sizeof wide - sizeof(wchar_t), nullptr);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, path, MAX_PATH, nullptr, nullptr);
    } else {
        ReadProcessMemory(process, namePointer, path, MAX_PATH - 1, nullptr);
    }
    return FileNameLowerCase(path);
}

}  // namespace

DllLoads RunThumbrixNotingDlls(const std::string& arguments, const std::string& workingFolder,
                               DWORD timeoutMs) {
    DllLoads result;
    std::string commandLine = "\"" + ThumbrixExePath() + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                        nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                        &info)) {
        return result;
    }
    UniqueKernelHandle process(info.hProcess);
    UniqueKernelHandle thread(info.hThread);

    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        const DWORD now = GetTickCount();
        DEBUG_EVENT event = {};
        // The signed difference survives the tick counter's wrap: deadline 0x10 and now 0xFFFFFFF0
        // leave 32 ms.
        if (static_cast<LONG>(deadline - now) <= 0 || !WaitForDebugEvent(&event, deadline - now)) {
            TerminateProcess(process.Get(), 0xDEAD);
            DebugActiveProcessStop(info.dwProcessId);
            return result;
        }
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                result.dlls.push_back(LoadedDllName(process.Get(), event.u.LoadDll));
                // The handle is the debugger's to close, but only after LoadedDllName has read the
                // path from it.
                if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // The system's breakpoint at start is ours to pass; any other
                // exception goes to the program as it would without us.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    continueStatus = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                result.finished = true;
                result.exitCode = event.u.ExitProcess.dwExitCode;
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                // The process can finish exiting only once its last event is continued, so the
                // wait comes second.
                WaitForSingleObject(process.Get(), 5000);
                return result;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    }
}
