// WatchdogChild fire|held: starts a watchdog that ends the process after
// 300 ms with 0x800005B4, then sleeps 5 s and ends 0 ("fire": the watchdog
// ends it first), or holds the watchdog off at once, sleeps 1 s and ends 7
// ("held").

#include <windows.h>

#include <cstring>

#include "windows/Watchdog.h"

int main(int argc, char** argv) {
    if (argc != 2 || !StartWatchdog(300, 0x800005B4)) return 2;
    if (std::strcmp(argv[1], "held") == 0) {
        HoldOffWatchdog();
        Sleep(1000);
        return 7;
    }
    Sleep(5000);
    return 0;
}
