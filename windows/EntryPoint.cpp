// The program's entry: hands the run to the global application object.
// Linked into the executable itself so the run-time's start-up code finds it.

#include <windows.h>

#include <new>

#include "windows/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application* application = Application::Current();
    if (application == nullptr) return -1;
    // An exception leaving the entry would end the process through abort,
    // with its message box and no code of ours; the host reads the code.
    try {
        return application->Run();
    } catch (const std::bad_alloc&) {
        return static_cast<int>(kOutOfMemoryExitCode);
    } catch (...) {
        return static_cast<int>(kUnhandledExceptionExitCode);
    }
}
