#pragma once
// A time limit on the whole run, for the work that no check of ours can
// foresee (the platform's decoders above all): once it passes, the process
// ends at once with a given exit code, wherever the run stands. A write
// that must not be cut in half holds the watchdog off first.

#include <windows.h>

// Starts the clock on a thread of its own. False when no thread can be had
// (the run then goes unwatched). Called once per process.
bool StartWatchdog(DWORD milliseconds, DWORD exitCode);

// From now on the watchdog never fires: the run is about to write, which
// is short, and a file cut off halfway would be worse than a late end.
void HoldOffWatchdog();

// Ends the process at once with exitCode, as the watchdog does: for a run
// that gave up on work still going on in another thread (a drawing past its
// time limit), whose end steps and static destructors would run into it.
[[noreturn]] void EndRunNow(DWORD exitCode);
