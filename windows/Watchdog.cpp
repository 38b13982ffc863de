#include "windows/Watchdog.h"

#include "windows/Win32Handles.h"

namespace {

struct WatchdogState {
    SRWLOCK lock = SRWLOCK_INIT;
    bool heldOff = false;
    DWORD milliseconds = 0;
    DWORD exitCode = 0;
};

WatchdogState& State() {
    static WatchdogState state;
    return state;
}

DWORD WINAPI Watch(void*) {
    WatchdogState& state = State();
    Sleep(state.milliseconds);
    // Under the lock, so that a write cannot begin between the look and the end.
    AcquireSRWLockExclusive(&state.lock);
    // TerminateProcess rather than ExitProcess: the main thread may be deep
    // inside a decoder, holding locks that the DLLs' detach code would wait
    // for. Nothing needs flushing: no file is open for writing.
    if (!state.heldOff) TerminateProcess(GetCurrentProcess(), state.exitCode);
    ReleaseSRWLockExclusive(&state.lock);
    return 0;
}

}  // namespace

bool StartWatchdog(DWORD milliseconds, DWORD exitCode) {
    WatchdogState& state = State();
    state.milliseconds = milliseconds;
    state.exitCode = exitCode;
    // The thread is never waited for; the process's end ends it.
    const UniqueKernelHandle thread(CreateThread(nullptr, 64 * 1024, Watch, nullptr,
                                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    return static_cast<bool>(thread);
}

void HoldOffWatchdog() {
    WatchdogState& state = State();
    AcquireSRWLockExclusive(&state.lock);
    state.heldOff = true;
    ReleaseSRWLockExclusive(&state.lock);
}

void EndRunNow(DWORD exitCode) {
    // TerminateProcess returns only for another process; for this one it
    // does not return, but say so to the compiler.
    TerminateProcess(GetCurrentProcess(), exitCode);
    ExitProcess(exitCode);
}
