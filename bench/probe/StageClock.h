#pragma once
// Times the stages of one run and notes the process's peak memory after each,
// then prints them on one line: "stage milliseconds ... peak MiB".

#include <windows.h>
// (after windows.h)
#include <psapi.h>
#include <stdio.h>

#include <string>

class StageClock {
public:
    StageClock() {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&last_);
    }

    // Ends the stage that ran since the previous call.
    void Stage(const char* name) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - last_.QuadPart) /
                          static_cast<double>(frequency_.QuadPart);
        char text[64];
        snprintf(text, sizeof text, "%s %.1f ", name, ms);
        line_ += text;
        last_ = now;
    }

    void Print() const {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        printf("%speak %.1f\n", line_.c_str(),
               static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0);
    }

private:
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER last_{};
    std::string line_;
};
