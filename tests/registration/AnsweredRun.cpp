/*
 * Starts the program, then alternates between waiting up to 50 ms for its end and answering the
 * windows it shows, noting each before pressing OK. If time runs out, the messages gathered so far
 * come back with finished still false, and exitCode means nothing then.
 */
#include "tests/registration/AnsweredRun.h"

#include "tests/registration/StandInControl.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiDriver.h"

AnsweredRun RunAnsweringMessages(const std::string& arguments, const std::string& executable,
                                 DWORD timeoutMs) {
    AnsweredRun run;
    RunningProcess process;
    const std::string exe = executable.empty() ? ThumbrixExePath() : executable;
    run.started = process.Start("\"" + exe + "\" " + arguments);
    if (!run.started) return run;

    const DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    while (GetTickCount() - start < timeoutMs) {
        if (process.Wait(50, run.exitCode)) {
            run.finished = true;
            return run;
        }
        for (HWND window : VisibleTopLevelWindows(process.ProcessId())) {
            const MessageBoxContents contents = ReadMessageBox(window);
            run.messages.push_back(ShownMessage{contents.caption, contents.text, contents.buttons,
                                                ReadStandInUse().released});
            PressButton(window, IDOK);
            // The same window must not be read twice.
            const DWORD pressed = GetTickCount();
            while (IsWindow(window) && GetTickCount() - pressed < 5000) Sleep(20);
        }
    }
    return run;
}
