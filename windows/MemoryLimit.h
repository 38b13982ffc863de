#pragma once
// A limit on the memory the process may commit, for what no check of ours
// foresees: past it an allocation fails (the run then ends as out of
// memory) instead of the system paging for minutes.

#include <cstddef>

// Puts the process into a job object of its own that limits each process's
// committed memory to bytes. A process that the host already runs in a job
// gets a nested one (Windows 8 and later; earlier versions refuse, and the
// run goes unlimited). False when no limit could be set.
bool LimitProcessMemory(std::size_t bytes);
