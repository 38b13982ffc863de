// The run's time limit, in a process of its own: it ends the process with
// its code once the time has passed, and never once it has been held off.

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/TestProcess.h"

namespace {

DWORD RunChild(const char* mode, DWORD& elapsedMs) {
    RunningProcess child;
    const DWORD start = GetTickCount();
    EXPECT_TRUE(child.Start("\"" + TestExecutableFolder() + "\\WatchdogChild.exe\" " + mode));
    DWORD code = 0;
    EXPECT_TRUE(child.Wait(20000, code));
    elapsedMs = GetTickCount() - start;
    return code;
}

TEST(Watchdog, EndsTheProcessWithItsCodeOnceTheTimeHasPassed) {
    DWORD elapsed = 0;
    EXPECT_EQ(RunChild("fire", elapsed), 0x800005B4u);
    EXPECT_LT(elapsed, 4500u);  // well before the child's own end
}

TEST(Watchdog, HeldOffItNeverFires) {
    DWORD elapsed = 0;
    EXPECT_EQ(RunChild("held", elapsed), 7u);
}

}  // namespace
