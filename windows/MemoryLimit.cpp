#include "windows/MemoryLimit.h"

#include <windows.h>

#include "windows/Win32Handles.h"

bool LimitProcessMemory(std::size_t bytes) {
    // The job lives as long as a process is in it; the handle may go.
    const UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = bytes;
    return SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits) &&
           AssignProcessToJobObject(job.Get(), GetCurrentProcess());
}
